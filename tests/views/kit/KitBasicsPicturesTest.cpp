// Pictures of the small kit pieces, light and dark, under <build>/pictures/.
#include "app/AppAppearance.h"
#include "support/ViewPictures.h"
#include "views/kit/AdaptiveGridLayout.h"
#include "views/kit/CapsuleBadge.h"
#include "views/kit/CardFrame.h"
#include "views/kit/LoaderDots.h"
#include "views/kit/ShrinkToFitLabel.h"

#include <QLabel>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A card frame holding a centred, demi-bold shrink-to-fit label. The bottom margin adds
// CardFrame::kShadowSpace so that the label stays clear of the band below the surface.
QWidget* card(const QString& text, int radius = 12)
{
    auto* frame = new CardFrame(radius);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(10, 9, 10, 9 + CardFrame::kShadowSpace);
    auto* label = new ShrinkToFitLabel(text);
    label->setFont(ViewTheme::font(11, QFont::DemiBold));
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    return frame;
}

// Builds a badge from a spec. A radius gives rounded corners of that size; nullopt gives a
// capsule, as the sheet's row titles name them.
CapsuleBadge* badge(const QString& symbol, const QString& text, NamedColor color, std::optional<qreal> radius)
{
    CapsuleBadge::Spec spec;
    spec.symbol = symbol;
    spec.text = text;
    spec.color = color;
    spec.font = ViewTheme::font(11, QFont::Bold);
    spec.symbolPoints = 11;
    spec.cornerRadius = radius;
    return new CapsuleBadge(spec);
}

// A bold, rounded-design blue label that may shrink its font down to the minimum scale, wrap to
// the given number of lines and elide in the given mode.
ShrinkToFitLabel* shrinking(const QString& text, double minimum, int lines, Qt::TextElideMode elide = Qt::ElideRight)
{
    auto* label = new ShrinkToFitLabel(text);
    label->setFont(ViewTheme::font(12, QFont::Bold, ViewTheme::FontDesign::rounded));
    label->setMinimumScale(minimum);
    label->setMaximumLines(lines);
    label->setElideMode(elide);
    label->setColor(NamedColor::Blue);
    return label;
}

} // namespace

TEST(KitPicturesTest, CardFrame)
{
    testsupport::PictureSheet sheet;
    sheet.addRow(QStringLiteral("Cards of radius 12 and 6"), { card(QStringLiteral("Disk")), card(QStringLiteral("Battery"), 6) },
                 QSize(110, 70));
    const auto pictures = sheet.render(QStringLiteral("kit-card-frame"));

    // The surface differs from the window behind it; its rounded corner does not.
    CardFrame frame;
    for (const bool dark : { false, true }) {
        const QImage image = testsupport::renderWidget(&frame, dark, QSize(100, 60));
        // Pixel (0, 0) lies in the rounded corner, outside the surface, so it must show the
        // palette's window colour.
        const QColor window = image.pixelColor(0, 0);
        EXPECT_EQ(window, AppAppearance::palette(dark).color(QPalette::Window)) << dark; // cut corner
        EXPECT_NE(image.pixelColor(50, 30), window) << dark;
        if (dark) {
            // In dark appearance the surface is lighter than the window behind it.
            EXPECT_GT(image.pixelColor(50, 30).lightness(), window.lightness());
        }
        // The kept surface picture is the one of this size and appearance:
        // after the smaller card, a wider one reaches its own right edge.
        const QImage wider = testsupport::renderWidget(&frame, dark, QSize(140, 60));
        EXPECT_NE(wider.pixelColor(130, 30), window) << dark;
        // The centre pixel is the same at both widths.
        EXPECT_EQ(wider.pixelColor(50, 30), image.pixelColor(50, 30)) << dark;
    }

    // With the colour behind it given, a card paints its whole rectangle and
    // looks as it does over that colour; without, it lets it show.
    CardFrame opaque;
    // The backdrop function gives the colour behind the card, here its own window colour; with it
    // set, the card is expected to mark itself opaque.
    opaque.setBackdrop([](const QWidget& card) { return card.palette().color(QPalette::Window); });
    EXPECT_TRUE(opaque.testAttribute(Qt::WA_OpaquePaintEvent));
    EXPECT_FALSE(frame.testAttribute(Qt::WA_OpaquePaintEvent));
    for (const bool dark : { false, true }) {
        for (const QSize size : { QSize(100, 60), QSize(64, 30) }) {
            const QImage over = testsupport::renderWidget(&frame, dark, size);
            const QImage painted = testsupport::renderWidget(&opaque, dark, size);
            // For both sizes and both appearances, the opaque card must match the transparent card
            // over the window pixel for pixel.
            EXPECT_EQ(painted, over) << dark << " " << size.width();
        }
    }
    // Rendered into a fully transparent image with no window behind, so any opaque pixel was
    // painted by the card itself.
    QImage bare(100, 60, QImage::Format_ARGB32_Premultiplied);
    bare.fill(Qt::transparent);
    opaque.resize(bare.size());
    opaque.render(&bare);
    EXPECT_EQ(bare.pixelColor(0, 0), opaque.palette().color(QPalette::Window)); // the corner, painted by the card
    EXPECT_EQ(bare.pixelColor(50, 59).alpha(), 255); // the band under the surface too
}

TEST(KitPicturesTest, CapsuleBadge)
{
    testsupport::PictureSheet sheet;
    sheet.addRow(QStringLiteral("Rounded 4 with symbol"),
                 { badge(QStringLiteral("exclamationmark.triangle.fill"), QStringLiteral("CRITICAL"), NamedColor::Red, 4),
                   badge(QString(), QStringLiteral("NOTICE"), NamedColor::Blue, 4) });
    sheet.addRow(QStringLiteral("Capsules"), { badge(QString(), QStringLiteral("Free"), NamedColor::Green, std::nullopt),
                                              badge(QStringLiteral("bolt.fill"), QString(), NamedColor::Orange, std::nullopt) });
    sheet.render(QStringLiteral("kit-capsule-badge"));

    CapsuleBadge::Spec spec;
    spec.font = ViewTheme::font(11, QFont::Bold);
    spec.text = QStringLiteral("A");
    // sizeFor measures a spec without a widget; a longer text and an added symbol must each make
    // it wider.
    const QSizeF small = CapsuleBadge::sizeFor(spec);
    spec.text = QStringLiteral("A much longer text");
    EXPECT_GT(CapsuleBadge::sizeFor(spec).width(), small.width());
    spec.symbol = QStringLiteral("bolt.fill");
    CapsuleBadge::Spec textOnly = spec;
    textOnly.symbol.clear();
    EXPECT_GT(CapsuleBadge::sizeFor(spec).width(), CapsuleBadge::sizeFor(textOnly).width());
}

TEST(KitPicturesTest, ShrinkToFitLabel)
{
    testsupport::PictureSheet sheet;
    sheet.addRow(QStringLiteral("Fits, shrinks to 72 %, cut at 72 %"),
                 { shrinking(QStringLiteral("8.3 GB"), 0.72, 1), shrinking(QStringLiteral("128.35 GB"), 0.72, 1),
                   shrinking(QStringLiteral("1,234.56 GB free"), 0.72, 1) },
                 QSize(70, 18));
    sheet.addRow(QStringLiteral("Two lines at 65 %, middle elision"),
                 { shrinking(QStringLiteral("Charging from the power adapter"), 0.65, 2),
                   shrinking(QStringLiteral("com.example.HelperProcess.Renderer"), 1, 1, Qt::ElideMiddle) },
                 QSize(110, 34));
    sheet.render(QStringLiteral("kit-shrink-label"));
}

TEST(KitPicturesTest, AdaptiveGridAndLoaderDots)
{
    auto* host = new QWidget;
    // Columns from 140 to 200 wide, 16 apart. In 500, three need 3 × 140 + 2 × 16 = 452 and four
    // need 608, so three fit.
    auto* grid = new AdaptiveGridLayout(140, 16, 200.0, host);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setCellAlignment(Qt::AlignLeading);
    for (const char* name : { "Model", "Chip", "Memory", "Cores", "System", "Uptime" })
        grid->addWidget(card(QString::fromLatin1(name)));
    // One fixed height of 48 for every card gives the rows an even height.
    for (int i = 0; i < grid->count(); ++i)
        grid->itemAt(i)->widget()->setFixedHeight(48);

    auto* dots = new LoaderDots(NamedColor::Purple);
    // A fixed elapsed time puts the dots' animation in the same phase on every run.
    dots->setElapsedForTesting(0.3);
    testsupport::PictureSheet sheet;
    sheet.addRow(QStringLiteral("Adaptive grid, 500 wide: columns of 140 to 200, 16 apart"), { host }, QSize(500, 112));
    sheet.addRow(QStringLiteral("Loader dots at 0.3 s"), { dots });
    sheet.render(QStringLiteral("kit-grid-and-loader"));
    // Three columns of (500 - 2 × 16) / 3 = 156, between the minimum of 140 and the maximum of
    // 200.
    EXPECT_EQ(grid->columns(), 3);
}
