#include "views/center/overview/CenterIncidentRow.h"

#include "views/incidents/TintedLabel.h"
#include "views/kit/AccessibleElement.h"
#include "views/kit/FlowRowLayout.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// The least width of the label and start beside the status.
constexpr int kLeastTextsWidth = 90;
} // namespace

CenterIncidentRow::CenterIncidentRow(QWidget* parent)
    : QAbstractButton(parent)
    , m_symbol(new SymbolView({}, 14))
    , m_label(new TintedLabel({}, 12, QFont::DemiBold, NamedColor::Primary))
    , m_startedAt(new TintedLabel({}, 10, QFont::Normal, NamedColor::Secondary))
    , m_status(new TintedLabel({}, 10, QFont::DemiBold, NamedColor::Secondary))
{
    setObjectName(QStringLiteral("centerIncidents.row"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // On a narrow card the label and the start wrap, and the row grows down
    // to hold their lines.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // A button's children would take the button's text colour role; the
    // labels keep the window's, which carries their own colours.
    setBackgroundRole(QPalette::Window);
    setForegroundRole(QPalette::WindowText);
    m_symbol->setObjectName(QStringLiteral("centerIncidents.rowSymbol"));
    m_symbol->setBoxWidth(18);
    m_label->setObjectName(QStringLiteral("centerIncidents.rowLabel"));
    m_startedAt->setObjectName(QStringLiteral("centerIncidents.rowStartedAt"));
    m_status->setObjectName(QStringLiteral("centerIncidents.rowStatus"));
    m_label->setWordWrap(true);
    m_startedAt->setWordWrap(true);
    auto* chevron = new SymbolView(QStringLiteral("chevron.right"), 9, NamedColor::Secondary);

    auto* textsBox = new QWidget;
    textsBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    textsBox->setMinimumWidth(kLeastTextsWidth);
    auto* texts = new QVBoxLayout(textsBox);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    texts->addWidget(m_label);
    texts->addWidget(m_startedAt);

    // The status at the row's end, or under the texts on a row too narrow
    // for both. It keeps the room of its longest word, so that where it
    // stands follows from the row's width, alike for every row and status.
    const QFontMetrics metrics(m_status->font());
    int widest = 0;
    for (const CenterCardsPresenter::IncidentStatus& status : CenterCardsPresenter::incidentStatuses())
        widest = std::max({ widest, metrics.horizontalAdvance(status.word), metrics.boundingRect(status.word).width() });
    m_status->setMinimumWidth(widest + 1);
    auto* middle = new FlowRowLayout(10, 2);
    middle->setContentsMargins(0, 0, 0, 0);
    middle->addWidget(textsBox);
    middle->addWidget(m_status);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(m_symbol, 0, Qt::AlignVCenter);
    layout->addLayout(middle, 1);
    layout->addWidget(chevron, 0, Qt::AlignVCenter);
    // Clicks anywhere on the row, the empty middle included, reach the button.
    for (QWidget* child : { static_cast<QWidget*>(m_symbol), textsBox, static_cast<QWidget*>(m_label),
                            static_cast<QWidget*>(m_startedAt), static_cast<QWidget*>(m_status),
                            static_cast<QWidget*>(chevron) })
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CenterIncidentRow::setRow(const CenterCardsPresenter::IncidentRow& row)
{
    if (row == m_row)
        return;
    m_row = row;
    m_symbol->setSymbol(row.symbol);
    m_symbol->setColor(row.symbolColor);
    m_label->setText(row.label);
    m_startedAt->setText(row.startedAt);
    m_status->setText(row.status.word);
    m_status->setColor(row.status.color);
    AccessibleElements::setName(this, row.accessibleName);
}

QSize CenterIncidentRow::sizeHint() const
{
    return layout()->sizeHint();
}

QSize CenterIncidentRow::minimumSizeHint() const
{
    return layout()->minimumSize();
}

void CenterIncidentRow::paintEvent(QPaintEvent*)
{
    // The children draw the row; a plain button has no look of its own but
    // the focus ring, drawn as the process rows draw theirs.
    if (!hasFocus())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ViewTheme::color(NamedColor::Accent, ViewTheme::isDark(this), 0.5), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
}

void CenterIncidentRow::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}
