/*
 * Checks that SegmentedStyle sets the selected segment plainly apart from the others. buttonPicker
 * builds a fixed-width row of checkable buttons in a QButtonGroup and applies the style to it. The
 * first test renders each kind of picker in light and dark and compares lightness sampled inside
 * each segment. The second builds a picker first, places it in a window afterwards, and then flips
 * the window's theme dark, light, dark. After each flip it compares pixels with the colours the
 * style itself reports.
 */
#include "views/kit/SegmentedStyle.h"
#include "views/settings/SegmentedControl.h"

#include "support/ViewPictures.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A picker of checkable buttons, the way the views build theirs.
template <typename Button>
std::unique_ptr<QWidget> buttonPicker(const QStringList& texts, int selected, int width)
{
    // The unique_ptr owns the picker; the layout, group and buttons are all parented to it and go
    // with it.
    auto picker = std::make_unique<QWidget>();
    picker->setFixedWidth(width);
    auto* row = new QHBoxLayout(picker.get());
    row->setContentsMargins(0, 0, 0, 0);
    // Zero margins and spacing make the segments touch, as one control.
    row->setSpacing(0);
    auto* group = new QButtonGroup(picker.get());
    for (const QString& text : texts) {
        auto* button = new Button(picker.get());
        button->setText(text);
        button->setCheckable(true);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        group->addButton(button);
        row->addWidget(button);
    }
    // selected must be a valid index into the group's buttons, or at() fails.
    group->buttons().at(selected)->setChecked(true);
    SegmentedStyle::apply(picker.get(), group->buttons());
    return picker;
}

QList<QRect> buttonRects(QWidget* picker)
{
    QList<QRect> rects;
    // Geometries are in picker coordinates, the same frame as the image rendered from the picker.
    for (QAbstractButton* button : picker->findChildren<QAbstractButton*>())
        rects << button->geometry();
    return rects;
}

} // namespace

// Every segmented picker of the program: the selected segment stands
// plainly apart from the others in light and in dark.
TEST(SegmentedStyleTest, TheSelectedSegmentIsPlainlyVisibleInBothAppearances)
{
    for (const bool dark : { false, true }) {
        struct Case {
            const char* what;
            std::unique_ptr<QWidget> picker;
            std::function<QList<QRect>(QWidget*)> segments;
            int selected;
        };
        // SegmentedControl draws its segments itself instead of using child buttons, so its rects
        // come from segmentRect in the lambda below.
        auto settings = std::make_unique<SegmentedControl>(QStringList { "System", "Light", "Dark" });
        settings->setCurrentIndex(2);
        settings->resize(180, settings->sizeHint().height());
        std::vector<Case> cases;
        cases.push_back({ "push buttons (processes)",
                          buttonPicker<QPushButton>({ "Individual", "Combined" }, 0, 200), buttonRects, 0 });
        cases.push_back({ "tool buttons (history)", buttonPicker<QToolButton>({ "1h", "24h", "7d", "30d" }, 1, 160),
                          buttonRects, 1 });
        cases.push_back({ "settings", std::move(settings),
                          [](QWidget* w) {
                              auto* control = static_cast<SegmentedControl*>(w);
                              return QList<QRect> { control->segmentRect(0), control->segmentRect(1),
                                                    control->segmentRect(2) };
                          },
                          2 });
        for (Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (dark ? " dark" : " light"));
            c.picker->adjustSize();
            const QImage image = testsupport::renderWidget(c.picker.get(), dark, c.picker->size());
            const QList<QRect> segments = c.segments(c.picker.get());
            ASSERT_GE(segments.size(), 2);
            // The fill beside each segment's text, clear of its border.
            const auto fill = [&](int index) {
                const QRect r = segments[index];
                // Sampled 5 px in from the left edge at mid-height, inside the fill but clear of
                // the border and of the centred text.
                return QColor(image.pixel(r.left() + 5, r.center().y())).lightness();
            };
            const int selected = fill(c.selected);
            for (int i = 0; i < segments.size(); ++i) {
                if (i != c.selected) {
                    // The selected fill must be at least 30 lightness units (on Qt's 0 to 255
                    // scale) lighter than every other segment, in dark as well as in light.
                    EXPECT_GE(selected - fill(i), 30) << "segment " << i;
                }
            }
        }
    }
}

// A picker is built first and placed in its window afterwards, and the
// window's theme then changes while it is open: the segments take each
// theme's colours, with the selected one apart, both ways round.
TEST(SegmentedStyleTest, APickerInAWindowTakesEachThemeOfItsWindow)
{
    auto picker = buttonPicker<QToolButton>({ "1h", "24h", "7d", "30d" }, 0, 160);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(10, 10, 10, 10);
    // Ownership passes to the window through the layout, so the picker is reparented after it was
    // built, as the test intends.
    QWidget* placed = picker.release();
    layout->addWidget(placed);
    const QList<QAbstractButton*> segments = placed->findChildren<QAbstractButton*>();
    ASSERT_EQ(segments.size(), 4);

    // A tolerance of 3 per channel absorbs small rounding and blending differences in the rendered
    // fill.
    const auto near = [](QColor seen, QColor wanted) {
        return std::abs(seen.red() - wanted.red()) <= 3 && std::abs(seen.green() - wanted.green()) <= 3
            && std::abs(seen.blue() - wanted.blue()) <= 3;
    };
    // Dark, light, dark covers a theme change in both directions on the same open window.
    for (const bool dark : { true, false, true }) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const QImage image = testsupport::renderWidget(&window, dark, QSize(200, 60));
        const auto fill = [&](int index) {
            const QAbstractButton* segment = segments[index];
            // The image is of the whole window, so each sample point is mapped from button to
            // window coordinates.
            const QPoint at = segment->mapTo(&window, QPoint(5, segment->height() / 2));
            return QColor(image.pixel(at));
        };
        // The expected colours come from the style itself: segment 0 is checked and must show the
        // selected colour, the other three the track colour.
        const SegmentedStyle::Colors wanted = SegmentedStyle::colors(dark);
        EXPECT_TRUE(near(fill(0), wanted.selected)) << fill(0).name().toStdString();
        for (int i = 1; i < 4; ++i)
            EXPECT_TRUE(near(fill(i), wanted.track)) << "segment " << i << " " << fill(i).name().toStdString();
    }
}
