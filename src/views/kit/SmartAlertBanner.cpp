/*
 * Builds the alert banner as a row of an icon, a column of title and message, and three buttons,
 * and keeps them in step with one Content value. setContent() pushes texts, tool tips and button
 * visibility out to the children. The click handlers read m_content when the click happens, so
 * they run the actions of the content last set. run() and leave() together decide whether an
 * action may run, and paintEvent keeps the rounded surface in a pixmap that is redrawn only when
 * the size, pixel ratio or colours change.
 */
#include "views/kit/SmartAlertBanner.h"

#include "views/kit/AccessibleElement.h"
#include "views/kit/SymbolCatalog.h"
#include "views/kit/LineRaster.h"
#include "views/kit/PillButton.h"
#include "views/kit/ShrinkToFitLabel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The banner's icon: the symbol in the banner's colour, 15 points in a 22-point frame.
class BannerIcon final : public QWidget, public DecorativeElement {
public:
    // Only the banner pointer is kept, so each paint reads the current content; adding the icon to
    // the banner's layout gives it its parent.
    explicit BannerIcon(const SmartAlertBanner* banner) : m_banner(banner) { setFixedSize(22, 22); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const auto& content = m_banner->content();
        // The 15-point symbol sits centred in the 22-point frame: (22 - 15) / 2 = 3.5 on each
        // side.
        SymbolCatalog::paint(p, content.systemImage, QRectF(3.5, 3.5, 15, 15),
                             content.color.resolve(ViewTheme::isDark(this)));
    }

private:
    const SmartAlertBanner* m_banner;
};

} // namespace

// An empty Content has no stop or view action, so only the dismiss button shows until real content
// arrives.
SmartAlertBanner::SmartAlertBanner(QWidget* parent) : SmartAlertBanner(Content(), parent) { }

SmartAlertBanner::SmartAlertBanner(const Content& content, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("smartAlertBanner"));
    // Not Fixed: a fixed height would be the one-line size hint, and a
    // two-line message needs the height for the width.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(11, 9, 11, 9);
    row->setSpacing(10);

    m_icon = new BannerIcon(this);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    // The labels get no parent here; adding them to the layout installed on the banner makes them
    // its children.
    m_title = new ShrinkToFitLabel;
    m_title->setObjectName(QStringLiteral("smartAlertBanner.title"));
    m_title->setFont(ViewTheme::font(11, QFont::DemiBold));
    m_title->setColor(NamedColor::Primary);
    m_message = new ShrinkToFitLabel;
    m_message->setObjectName(QStringLiteral("smartAlertBanner.message"));
    m_message->setFont(ViewTheme::font(10));
    m_message->setColor(NamedColor::Secondary);
    m_message->setMaximumLines(2);
    // Top alignment keeps a one-line message just under the title instead of centring it in any
    // extra height.
    m_message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    texts->addWidget(m_title);
    texts->addWidget(m_message);
    row->addLayout(texts, 1);

    m_stop = new PillButton(QStringLiteral("stop.fill"), QStringLiteral("Stop"));
    m_stop->setObjectName(QStringLiteral("smartAlertBanner.stop"));
    m_stop->setForeground(NamedColor::White);
    m_stop->setFill(ViewColor(NamedColor::Red, 0.78));
    m_stop->setSymbolPoints(9);
    m_stop->setPadding(8, 4);
    m_stop->setCornerRadius(6);
    row->addWidget(m_stop, 0, Qt::AlignVCenter);

    m_view = new PillButton;
    m_view->setObjectName(QStringLiteral("smartAlertBanner.detail"));
    m_view->setForeground(NamedColor::Accent);
    row->addWidget(m_view, 0, Qt::AlignVCenter);

    m_dismiss = new PillButton(QStringLiteral("xmark.circle.fill"));
    m_dismiss->setObjectName(QStringLiteral("smartAlertBanner.dismiss"));
    m_dismiss->setForeground(NamedColor::Secondary);
    m_dismiss->setSymbolPoints(13);
    m_dismiss->setToolTip(QStringLiteral("Dismiss alert"));
    // The dismiss button shows only a symbol, so it gets a name for readers as well as a tool tip.
    AccessibleElements::setName(m_dismiss, QStringLiteral("Dismiss alert"));
    row->addWidget(m_dismiss, 0, Qt::AlignVCenter);

    // Each click runs the action of the content shown, once.
    connect(m_stop, &QAbstractButton::clicked, this, [this] { run(m_content.onStop); });
    connect(m_view, &QAbstractButton::clicked, this, [this] { run(m_content.onView); });
    connect(m_dismiss, &QAbstractButton::clicked, this, [this] { run(m_content.onDismiss); });
    setContent(content);
}

void SmartAlertBanner::run(const std::function<void()>& action)
{
    // A leaving banner ignores clicks, and an absent action, such as a dismiss with no onDismiss,
    // does nothing.
    if (m_leaving || !action)
        return;
    // A copy: the action may give the banner new content while it runs.
    const std::function<void()> once = action;
    once();
}

void SmartAlertBanner::leave()
{
    // The flag also stops clicks that arrive without the mouse, from the keyboard for example,
    // which the attribute below does not cover.
    m_leaving = true;
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
}

void SmartAlertBanner::setContent(const Content& content)
{
    m_leaving = false;
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    m_content = content;
    m_title->setText(content.title);
    m_message->setText(content.message);
    // Without a stopHelp the Stop button gets a general tool tip, and viewHelp works the same way
    // for the detail button.
    ViewTheme::setPlainToolTip(m_stop, content.stopHelp.value_or(QStringLiteral("Stop process")));
    m_view->setText(content.detailTitle);
    ViewTheme::setPlainToolTip(m_view, content.viewHelp.value_or(QStringLiteral("View details")));
    // Shown after their texts are set: showing lays the row out at once.
    m_stop->setVisible(bool(content.onStop));
    m_view->setVisible(bool(content.onView));
    // The banner's accessible name follows the title, the same text accessibleText() gives.
    AccessibleElements::setName(this, content.title);
    // The icon paints from the content by itself, so it has to be told to repaint; the banner's
    // own repaint picks up the new colour.
    m_icon->update();
    update();
}

QSize SmartAlertBanner::sizeHint() const
{
    // The banner asks for at least 300 wide, whatever its children ask; the height is the
    // layout's.
    return QWidget::sizeHint().expandedTo(QSize(300, 0));
}

void SmartAlertBanner::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const bool dark = ViewTheme::isDark(this);
    const QColor fill = m_content.color.resolve(dark, 0.10);
    const QColor border = m_content.color.resolve(dark, 0.30);
    const qreal ratio = LineRaster::pixelRatio(p, this);
    // The surface is drawn once per size, ratio and colours and kept: a
    // rounded fill this tall is slow to rasterise on every refresh.
    if (m_surface.isNull() || m_surface.deviceIndependentSize() != QSizeF(size()) || m_surface.devicePixelRatio() != ratio
        || m_surfaceFill != fill || m_surfaceBorder != border) {
        // The pixmap is sized in device pixels and tagged with the ratio so it draws at the
        // widget's size: a 400×60 banner at ratio 2 gets an 800×120 pixmap.
        m_surface = QPixmap((QSizeF(size()) * ratio).toSize());
        m_surface.setDevicePixelRatio(ratio);
        // Clearing to transparent lets what is behind show through at the corners outside the
        // rounded rectangle.
        m_surface.fill(Qt::transparent);
        QPainter sp(&m_surface);
        sp.setRenderHint(QPainter::Antialiasing);
        sp.setBrush(fill);
        sp.setPen(QPen(border, 1));
        // The half-pixel inset keeps the 1-wide border inside the pixmap, so its outer half is not
        // cut off at the edges.
        sp.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 9, 9);
        // The colours are remembered so that a change of theme or content colour is noticed at the
        // next paint.
        m_surfaceFill = fill;
        m_surfaceBorder = border;
    }
    p.drawPixmap(0, 0, m_surface);
}
