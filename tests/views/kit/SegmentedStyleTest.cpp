#include "views/kit/SegmentedStyle.h"
#include "views/settings/SegmentedControl.h"

#include "support/ViewPictures.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A picker of checkable buttons, the way the views build theirs.
template <typename Button>
std::unique_ptr<QWidget> buttonPicker(const QStringList& texts, int selected, int width)
{
    auto picker = std::make_unique<QWidget>();
    picker->setFixedWidth(width);
    auto* row = new QHBoxLayout(picker.get());
    row->setContentsMargins(0, 0, 0, 0);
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
    group->buttons().at(selected)->setChecked(true);
    SegmentedStyle::apply(picker.get(), group->buttons());
    return picker;
}

QList<QRect> buttonRects(QWidget* picker)
{
    QList<QRect> rects;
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
                return QColor(image.pixel(r.left() + 5, r.center().y())).lightness();
            };
            const int selected = fill(c.selected);
            for (int i = 0; i < segments.size(); ++i) {
                if (i != c.selected)
                    EXPECT_GE(selected - fill(i), 30) << "segment " << i;
            }
        }
    }
}
