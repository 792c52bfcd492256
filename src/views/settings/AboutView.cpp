/*
 * Builds the About settings page: a centred column with the application's icon, name, version
 * line, description, feature list and a closing line. The static helpers produce the page's texts
 * and the constructor calls them while assembling everything once. Two local widgets paint part of
 * their own content: AppIconView draws the application's window icon or, lacking one, the drawn
 * mark, and FeatureLineView paints a symbol beside its label.
 */
#include "views/settings/AboutView.h"

#include "views/kit/AppIconPainter.h"
#include "views/kit/SymbolCatalog.h"
#include "platform/RunningSystem.h"
#include "views/settings/SettingsLabel.h"
#include "views/settings/SettingsStyle.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Side of the square icon, and the size the mark is scaled up to.
constexpr int kIconSize = 96;

// The application's icon: the desktop's when the application has one, else
// the product mark drawn large.
class AppIconView final : public QWidget {
public:
    explicit AppIconView(QWidget* parent = nullptr) : QWidget(parent)
    {
        setFixedSize(kIconSize, kIconSize);
        setObjectName(QStringLiteral("settings.about.icon"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A window icon set on the application takes precedence; without one the mark is drawn.
        const QIcon icon = QApplication::windowIcon();
        if (!icon.isNull()) {
            icon.paint(&painter, rect());
            return;
        }
        // The mark is drawn on an 18-pixel square.
        painter.scale(kIconSize / 18.0, kIconSize / 18.0);
        // Scaled by 96 / 18 ≈ 5.33, the mark's 18-unit square fills the 96-pixel widget; its
        // colour is white at alpha 56 of 255, about 22 %.
        AppIconPainter::paint(painter, QColor(255, 255, 255, 56));
    }
};

// A symbol in the accent colour followed by a text.
class FeatureLineView final : public QWidget {
public:
    FeatureLineView(const AboutView::FeatureLine& line, QWidget* parent = nullptr) : QWidget(parent), m_icon(line.icon)
    {
        auto* layout = new QHBoxLayout(this);
        // A left margin of 18 + 8 = 26 leaves the space where paintEvent draws the symbol, so the
        // text starts after it.
        layout->setContentsMargins(18 + 8, 0, 0, 0);
        layout->setSpacing(0);
        auto* text = new SettingsLabel(line.text, 12, QFont::Normal, NamedColor::Primary, this);
        text->setObjectName(QStringLiteral("settings.about.featureText"));
        layout->addWidget(text);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF glyph(3, height() / 2.0 - 6, 12, 12);
        SymbolCatalog::paint(painter, m_icon, glyph, SettingsStyle::color(this, NamedColor::Accent));
    }

private:
    QString m_icon;
};

} // namespace

QString AboutView::versionLine(const QString& version)
{
    // For example "2.3" gives "v2.3", and an empty version gives "v1.0".
    return QStringLiteral("v") + (version.isEmpty() ? QStringLiteral("1.0") : version);
}

QString AboutView::buildVersion()
{
    // QStringLiteral accepts only a string literal, so the build must define the macro as a quoted
    // string; the version is fixed at compile time.
    return QStringLiteral(CORVANTA_VERSION);
}

QString AboutView::description()
{
    // The running system's name is read at each call.
    return QStringLiteral("A lightweight, premium ") + RunningSystem::name()
        + QStringLiteral(" utility to monitor your system resources in real-time.");
}

std::vector<AboutView::FeatureLine> AboutView::featureLines()
{
    // Shown in this order; each icon is a symbol name that FeatureLineView hands to
    // SymbolCatalog::paint.
    return {
        { QStringLiteral("cpu"), QStringLiteral("Real-time CPU, RAM, Network & Battery") },
        { QStringLiteral("square.on.square"), QStringLiteral("Glassmorphic animated dashboard") },
        { QStringLiteral("drop.fill"), QStringLiteral("Smart Colors & thermal state monitoring") },
        { QStringLiteral("bolt.fill"), QStringLiteral("Ultra-efficient render caching") },
        { QStringLiteral("arrow.triangle.2.circlepath"), QStringLiteral("Updates come with your system's package manager") },
        { QStringLiteral("paintbrush.fill"), QStringLiteral("Light, Dark & System theme support") },
        { QStringLiteral("bell.badge.fill"), QStringLiteral("Notification alerts for pressure & battery") },
        { QStringLiteral("sparkles"), QStringLiteral("AI Process Explainer, powered by advanced AI") },
        { QStringLiteral("eye.slash"), QStringLiteral("No special system permissions required") },
    };
}

AboutView::AboutView(QWidget* parent) : SettingsPage(parent)
{
    setObjectName(QStringLiteral("settings.page.about"));
    // The content layout's last item must be the page's stretch for the removal below: takeAt
    // hands that item back and delete frees it.
    QVBoxLayout* layout = contentLayout();
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    // Drop the page's closing stretch: this page centres its own items.
    delete layout->takeAt(layout->count() - 1);

    layout->addSpacing(20);
    layout->addWidget(new AppIconView, 0, Qt::AlignHCenter);

    auto* titles = new QWidget;
    auto* titlesLayout = new QVBoxLayout(titles);
    titlesLayout->setContentsMargins(0, 0, 0, 0);
    titlesLayout->setSpacing(4);
    auto* name = new SettingsLabel(QStringLiteral("Corvanta"), 22, QFont::Bold, NamedColor::Primary);
    name->setObjectName(QStringLiteral("settings.about.name"));
    auto* version = new SettingsLabel(versionLine(buildVersion()), SettingsStyle::kSubheadline, QFont::Normal,
                                      NamedColor::Secondary);
    version->setObjectName(QStringLiteral("settings.about.version"));
    titlesLayout->addWidget(name, 0, Qt::AlignHCenter);
    titlesLayout->addWidget(version, 0, Qt::AlignHCenter);
    // Name and version share one widget so the 4-pixel spacing, not the page's 16, lies between
    // them.
    layout->addWidget(titles, 0, Qt::AlignHCenter);

    auto* about = new SettingsLabel(description(), SettingsStyle::kBody, QFont::Normal, NamedColor::Primary);
    about->setObjectName(QStringLiteral("settings.about.description"));
    about->setWordWrap(true);
    about->setAlignment(Qt::AlignHCenter);
    // 40 on each side keeps the wrapped description narrower than the page.
    about->setContentsMargins(40, 0, 40, 0);
    layout->addWidget(about);

    auto* features = new QWidget;
    features->setObjectName(QStringLiteral("settings.about.features"));
    auto* featuresLayout = new QVBoxLayout(features);
    featuresLayout->setContentsMargins(40, 4, 40, 0);
    featuresLayout->setSpacing(6);
    for (const FeatureLine& line : featureLines())
        featuresLayout->addWidget(new FeatureLineView(line));
    // The feature block is centred as a whole at its own width, so its lines share one left edge.
    layout->addWidget(features, 0, Qt::AlignHCenter);

    layout->addSpacing(8);
    auto* closing = new SettingsLabel(QStringLiteral("Designed for performance and aesthetics."), SettingsStyle::kCallout,
                                      QFont::Normal, NamedColor::Secondary);
    closing->setObjectName(QStringLiteral("settings.about.closing"));
    layout->addWidget(closing, 0, Qt::AlignHCenter);
    // 20 below the closing line, then a stretch in place of the removed one, so extra height
    // collects at the bottom.
    layout->addSpacing(20);
    layout->addStretch(1);
}
