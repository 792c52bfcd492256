#include "views/center/overview/CenterProcessRow.h"

#include "common/ProcessNameText.h"
#include "views/kit/AccessibleElement.h"
#include "views/kit/ProcessRow.h"
#include "views/kit/SymbolCatalog.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>

namespace {
QFont rankFont()
{
    return ViewTheme::font(10, QFont::DemiBold, ViewTheme::FontDesign::monospaced);
}
QFont nameFont()
{
    return ViewTheme::font(12, QFont::Medium);
}
QFont valueFont()
{
    return ViewTheme::font(11, QFont::DemiBold, ViewTheme::FontDesign::monospaced);
}
constexpr qreal kChevron = 8;
} // namespace

CenterProcessRow::CenterProcessRow(QWidget* parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("centerProcesses.row"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void CenterProcessRow::setRow(const CenterCardsPresenter::ProcessRow& row)
{
    if (row == m_row)
        return;
    // A press whose process is replaced chooses nothing, also when the
    // pointer has left the row and comes back before it is let go.
    if (row.pid != m_row.pid) {
        m_pressVoided = true;
        if (isDown())
            setDown(false);
    }
    m_row = row;
    // Read as its texts in order, as the dashboard's process rows are.
    AccessibleElements::setName(this, ProcessRow::accessibilityLabel(row.rank.toInt(), row.name, row.value));
    update();
}

void CenterProcessRow::mousePressEvent(QMouseEvent* event)
{
    m_pressVoided = false;
    QAbstractButton::mousePressEvent(event);
}

void CenterProcessRow::mouseMoveEvent(QMouseEvent* event)
{
    // Moving back over the row would press it again.
    if (m_pressVoided)
        return;
    QAbstractButton::mouseMoveEvent(event);
}

bool CenterProcessRow::nameIsCut() const
{
    return QFontMetricsF(nameFont()).horizontalAdvance(ProcessNameText::oneLine(m_row.name)) > m_nameRoom;
}

bool CenterProcessRow::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        // Asked for when the pointer rests: the name whole where it is cut.
        // No tool tip of its own, else readers would take it as the row's
        // description and hear the name twice.
        if (nameIsCut()) {
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), ProcessNameText::toolTip(m_row.name),
                               this);
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    return QAbstractButton::event(event);
}

QSize CenterProcessRow::sizeHint() const
{
    const int line = std::max({ QFontMetrics(rankFont()).height(), QFontMetrics(nameFont()).height(),
                                QFontMetrics(valueFont()).height() });
    return { 220, line + 2 * kVerticalPadding };
}

QSize CenterProcessRow::minimumSizeHint() const
{
    return { kRankWidth + 4 * kSpacing + 60, sizeHint().height() };
}

void CenterProcessRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = ViewTheme::isDark(this);
    // A plain button shows it is pressed by fading its content.
    p.setOpacity(isDown() ? 0.6 : 1.0);
    const QRectF line = QRectF(rect()).adjusted(0, kVerticalPadding, 0, -kVerticalPadding);

    p.setFont(rankFont());
    p.setPen(ViewTheme::color(NamedColor::Secondary, dark));
    p.drawText(QRectF(line.left(), line.top(), kRankWidth, line.height()), Qt::AlignCenter, m_row.rank);

    const QRectF chevron(line.right() - kChevron, line.center().y() - kChevron / 2, kChevron, kChevron);
    SymbolCatalog::paint(p, QStringLiteral("chevron.right"), chevron,
                         ViewTheme::color(NamedColor::Secondary, dark, 0.7));

    const QFontMetricsF valueMetrics(valueFont());
    const qreal valueWidth = valueMetrics.horizontalAdvance(m_row.value);
    // Every share up to "999.9%" keeps one room: the names of both panels
    // get the same room, and keep it while the shares change.
    const qreal valueRoom = std::max(valueWidth, valueMetrics.horizontalAdvance(QStringLiteral("100.0%")));
    const qreal valueRight = chevron.left() - kSpacing;
    p.setFont(valueFont());
    p.drawText(QRectF(valueRight - valueWidth, line.top(), valueWidth, line.height()),
               Qt::AlignRight | Qt::AlignVCenter, m_row.value);

    const qreal nameLeft = line.left() + kRankWidth + kSpacing;
    m_nameRoom = std::max<qreal>(0, valueRight - valueRoom - kSpacing - nameLeft);
    p.setFont(nameFont());
    p.setPen(ViewTheme::color(NamedColor::Primary, dark));
    const QString name = ProcessNameText::elided(m_row.name, QFontMetricsF(nameFont()), m_nameRoom);
    p.drawText(QRectF(nameLeft, line.top(), m_nameRoom, line.height()),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name);

    if (hasFocus()) {
        p.setOpacity(1);
        p.setPen(QPen(ViewTheme::color(NamedColor::Accent, dark, 0.5), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    }
}
