#include "views/settings/SettingRow.h"

#include "views/kit/AccessibleElement.h"
#include "views/kit/AccessibleText.h"
#include "views/kit/SymbolCatalog.h"
#include "views/settings/SettingsLabel.h"
#include "views/settings/SettingsStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
constexpr int kDividerHeight = 1;

// The slot of the row's control: its full width wherever the row has room,
// narrower down to the control's own width on a narrow row (a small screen
// at a high scale), so that the texts beside it keep room to wrap in.
class ControlSlot final : public QWidget {
public:
    using QWidget::QWidget;
    QSize sizeHint() const override { return { SettingRow::kControlSlotWidth, QWidget::sizeHint().height() }; }
};
} // namespace

SettingRow::SettingRow(const QString& title, const std::optional<QString>& subtitle, const QString& icon,
                       bool addDivider, QWidget* control, QWidget* parent)
    : SettingRow(title, subtitle, icon, NamedColor::Accent, addDivider, control, parent)
{
}

SettingRow::SettingRow(const QString& title, const std::optional<QString>& subtitle, const QString& icon,
                       NamedColor color, bool addDivider, QWidget* control, QWidget* parent)
    : QWidget(parent)
    , m_icon(icon)
    , m_color(color)
    , m_addDivider(addDivider)
    , m_title(new SettingsLabel(title, SettingsStyle::kBody, QFont::Normal, NamedColor::Primary, this))
    , m_control(control)
    , m_tileSpace(new QWidget(this))
{
    m_tileSpace->setFixedSize(kTileSize, kTileSize);
    m_tileSpace->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_title->setObjectName(QStringLiteral("settingRow.title"));

    // Texts vertically centred on the tile when they are shorter than it.
    // Stretches above and below centre them rather than an alignment of the
    // column: an aligned column is held to its size hint, which clips a
    // subtitle that wraps to more lines than the hint assumed.
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->addStretch(1);
    texts->addWidget(m_title);
    if (subtitle) {
        // A name such as "Debian GNU/Linux" stays on one line.
        QString shown = *subtitle;
        shown.replace(QLatin1Char('/'), QStringLiteral("/\u2060"));
        m_subtitleText = *subtitle;
        m_subtitle = new SettingsLabel(shown, SettingsStyle::kCaption, QFont::Normal, NamedColor::Secondary, this);
        m_subtitle->setObjectName(QStringLiteral("settingRow.subtitle"));
        // The joiner only steers line breaking; a screen reader reads the name.
        AccessibleElements::setName(m_subtitle, accessibleText(shown));
        m_subtitle->setWordWrap(true);
        texts->addWidget(m_subtitle);
    }
    texts->addStretch(1);

    // The control sits at the trailing edge of its slot.
    auto* slot = new ControlSlot(this);
    slot->setObjectName(QStringLiteral("settingRow.controlSlot"));
    slot->setMaximumWidth(kControlSlotWidth);
    auto* slotLayout = new QHBoxLayout(slot);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    slotLayout->setSpacing(0);
    slotLayout->addStretch(1);
    if (m_control) {
        m_control->setParent(slot);
        slotLayout->addWidget(m_control, 0, Qt::AlignRight | Qt::AlignVCenter);
        // The row's title names its control. A control made of another (a
        // picker around its pop-up menu) passes the focus to that one, and
        // the name goes with it: that one is what assistive technologies
        // read as the control. The wrapper stays unnamed, or the title would
        // be read twice on the way in.
        QWidget* named = m_control->focusProxy() ? m_control->focusProxy() : m_control;
        if (named->accessibleName().isEmpty())
            AccessibleElements::setName(named, title);
    }

    auto* line = new QHBoxLayout;
    line->setSpacing(kSpacing);
    line->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    line->addWidget(m_tileSpace, 0, Qt::AlignVCenter);
    line->addLayout(texts, 1);
    line->addWidget(slot, 0, Qt::AlignVCenter);

    auto* column = new QVBoxLayout(this);
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, m_addDivider ? kDividerHeight : 0);
    column->addLayout(line);
}

QString SettingRow::title() const
{
    return m_title->text();
}

std::optional<QString> SettingRow::subtitle() const
{
    if (!m_subtitle)
        return std::nullopt;
    return m_subtitleText;
}

QRect SettingRow::tileRect() const
{
    return m_tileSpace->geometry();
}

void SettingRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const QRectF tile = QRectF(tileRect());
    QPainterPath shape;
    shape.addRoundedRect(tile, 6, 6);
    painter.fillPath(shape, SettingsStyle::color(this, m_color));
    const QRectF glyph(tile.center().x() - 8, tile.center().y() - 8, 16, 16);
    SymbolCatalog::paint(painter, m_icon, glyph, Qt::white);

    if (m_addDivider) {
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.fillRect(QRect(kDividerIndent, height() - kDividerHeight, width() - kDividerIndent, kDividerHeight),
                         SettingsStyle::color(this, NamedColor::Separator));
    }
}
