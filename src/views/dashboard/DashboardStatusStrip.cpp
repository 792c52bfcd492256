/*
 * Builds the dashboard's status strip, a pressable row made of a blue info tile, a message label
 * of at most two lines and a chevron, on a tinted rounded background. The constructor sets up the
 * row, setMessage keeps the label text and the accessible name in step, and paintEvent draws the
 * background, which darkens while the button is held down. When the label reports that its text is
 * cut, event() replaces the plain tool tip with the full sentence followed by the button's own
 * tip. Size and height-for-width come from the layout, so the strip grows when the message wraps.
 */
#include "views/dashboard/DashboardStatusStrip.h"

#include "views/kit/AccessibleElement.h"
#include "views/kit/SymbolCatalog.h"
#include "views/dashboard/DashboardSymbol.h"
#include "views/kit/ShrinkToFitLabel.h"

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

namespace {

// The blue tile behind the info symbol.
class InfoTile final : public QWidget, public DecorativeElement {
public:
    // The fixed 23 by 23 tile ignores the mouse, so clicks on it reach the strip button behind it.
    InfoTile() { setFixedSize(23, 23); setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath tile;
        tile.addRoundedRect(QRectF(rect()), 7, 7);
        painter.fillPath(tile, ViewTheme::color(this, NamedColor::Blue, 0.1));
        // The symbol's side is 12 points times 1.2, which is 14.4 px. Centred in 23 px, it starts
        // 4.3 px in on each axis.
        const double side = 12 * 1.2;
        SymbolCatalog::paint(painter, QStringLiteral("info.circle.fill"),
                             QRectF((width() - side) / 2.0, (height() - side) / 2.0, side, side),
                             ViewTheme::color(this, NamedColor::Blue));
    }
};

} // namespace

DashboardStatusStrip::DashboardStatusStrip(QWidget* parent) : ContentButton(parent)
{
    setObjectName(QStringLiteral("dashboard.statusStrip"));
    setToolTip(QStringLiteral("Open Corvanta Center"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(9);
    row->addWidget(new InfoTile);
    m_message = new ShrinkToFitLabel;
    m_message->setObjectName(QStringLiteral("dashboard.statusStrip.message"));
    m_message->setFont(ViewTheme::font(10.5, QFont::Medium));
    m_message->setColor(ViewColor(NamedColor::Primary, 0.86));
    m_message->setMaximumLines(2);
    // The label also ignores the mouse, so a press anywhere on the row goes to the button.
    m_message->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_message->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // A stretch of 1 gives the message all the spare width, while the tile and the chevron keep
    // their fixed sizes.
    row->addWidget(m_message, 1);
    row->addWidget(new DashboardSymbol(QStringLiteral("chevron.right"), 9, NamedColor::Secondary));
}

void DashboardStatusStrip::setMessage(const QString& message)
{
    // Returning early on unchanged text avoids a needless relayout and accessibility update.
    if (message == m_message->text())
        return;
    m_message->setText(message);
    AccessibleElements::setName(this, message);
    // New text can change how many lines the message needs, and so the strip's height.
    updateGeometry();
}

bool DashboardStatusStrip::event(QEvent* event)
{
    // Only a truncated message gets the combined tip. Otherwise the event falls through to
    // ContentButton's normal tool tip handling.
    if (event->type() == QEvent::ToolTip && m_message->currentFit().truncated) {
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(),
                           ViewTheme::plainToolTip(m_message->text() + QLatin1Char('\n') + toolTip()), this);
        return true;
    }
    return ContentButton::event(event);
}

QString DashboardStatusStrip::message() const
{
    return m_message->text();
}

QSize DashboardStatusStrip::sizeHint() const
{
    return layout()->sizeHint();
}

int DashboardStatusStrip::heightForWidth(int width) const
{
    // The height follows the layout, which grows from one to two lines of message at narrow
    // widths.
    return layout()->totalHeightForWidth(width);
}

void DashboardStatusStrip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half-pixel inset keeps the 1 px outline inside the widget's bounds, so it is not clipped
    // at the edges.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    // While the button is pressed, the fill opacity rises from 0.055 to 0.1.
    QColor fill = ViewTheme::color(this, NamedColor::Blue, isDown() ? 0.1 : 0.055);
    painter.fillPath(shape, fill);
    painter.setPen(QPen(ViewTheme::color(this, NamedColor::Blue, 0.18), 1));
    painter.drawPath(shape);
}
