// What assistive technologies read from Qt's own widgets: plain texts,
// pickers named by their label, buttons drawn by their content, windows,
// and the ring that shows where the keyboard focus is.
#include "views/kit/AccessibleText.h"
#include "views/kit/ContentButton.h"
#include "views/kit/FocusRing.h"
#include "views/kit/PillButton.h"
#include "views/kit/PopUpPicker.h"
#include "views/kit/SegmentedStyle.h"
#include "views/kit/StandardAccessibility.h"
#include "views/kit/ViewTheme.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <cmath>

namespace {

QAccessibleInterface* accessible(QObject* object)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    EXPECT_TRUE(iface && iface->isValid());
    return iface;
}

// A window of the program's own: a widget class with a title.
class TitledWindow final : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};

// A button drawn by two labels, as the dashboard's buttons are.
class CardButton final : public ContentButton {
    Q_OBJECT
public:
    CardButton()
    {
        auto* column = new QVBoxLayout(this);
        auto* title = new QLabel(QStringLiteral("Battery"));
        auto* value = new QLabel(QStringLiteral("82%"));
        column->addWidget(title);
        column->addWidget(value);
        setToolTip(QStringLiteral("Explain battery state"));
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override { }
};

} // namespace

TEST(StandardAccessibilityTest, InvisibleFormatCharactersLeaveNamesAndAmpersandsStayText)
{
    const std::pair<QString, QString> plain[] = {
        { QStringLiteral("RAM/\u2060Disk"), QStringLiteral("RAM/Disk") },
        { QStringLiteral("Debian GNU/\u2060Linux 12"), QStringLiteral("Debian GNU/Linux 12") },
        { QStringLiteral("10\u200B%\u00AD"), QStringLiteral("10%") },
        { QStringLiteral("\u200Eabc\u2069"), QStringLiteral("abc") },
        // The joiners change how a script or an emoji reads: they stay.
        { QStringLiteral("a\u200Db\u200Cc"), QStringLiteral("a\u200Db\u200Cc") },
        { QStringLiteral("Stop & Export"), QStringLiteral("Stop & Export") },
    };
    for (const auto& [shown, read] : plain)
        EXPECT_EQ(accessibleText(shown), read) << shown.toStdString();

    // Doubled for a button, it shows and reads as it is and grabs no mnemonic.
    QPushButton button(literalMnemonicText(QStringLiteral("Stop & Export")));
    EXPECT_EQ(button.text(), QStringLiteral("Stop && Export"));
    EXPECT_EQ(accessible(&button)->text(QAccessible::Name), QStringLiteral("Stop & Export"));
    EXPECT_EQ(literalMnemonicText(QStringLiteral("a&&b&")), QStringLiteral("a&&&&b&&"));
}

TEST(StandardAccessibilityTest, PickerIsNamedByItsLabelWithItsChoiceAsValue)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* label = new QLabel(QStringLiteral("Threshold"));
    auto* buddied = new PopUpPicker;
    buddied->addItems({ QStringLiteral("10%"), QStringLiteral("20%") });
    label->setBuddy(buddied);
    auto* named = new PopUpPicker;
    named->addItems({ QStringLiteral("24 hours"), QStringLiteral("7 days") });
    named->setAccessibleName(QStringLiteral("Incident time range"));
    layout->addWidget(label);
    layout->addWidget(buddied);
    layout->addWidget(named);

    named->setCurrentIndex(1);
    buddied->setCurrentIndex(1);
    QAccessibleInterface* picker = accessible(named);
    EXPECT_EQ(picker->role(), QAccessible::ComboBox);
    EXPECT_EQ(picker->text(QAccessible::Name), QStringLiteral("Incident time range"));
    EXPECT_EQ(picker->text(QAccessible::Value), QStringLiteral("7 days"));
    named->setCurrentIndex(0);
    EXPECT_EQ(picker->text(QAccessible::Value), QStringLiteral("24 hours"));
    EXPECT_EQ(accessible(buddied)->text(QAccessible::Name), QStringLiteral("Threshold"));
    EXPECT_EQ(accessible(buddied)->text(QAccessible::Value), QStringLiteral("20%"));

    // Readers on Linux take a closed picker's choice from its text, so that
    // it is spoken with the name on arrival; no choice reads as no text.
    for (const auto& [index, shown] : { std::pair { 1, QStringLiteral("7 days") }, std::pair { -1, QString() },
                                        std::pair { 0, QStringLiteral("24 hours") } }) {
        named->setCurrentIndex(index);
        QAccessibleTextInterface* text = picker->textInterface();
        ASSERT_TRUE(text);
        EXPECT_EQ(text->characterCount(), shown.size());
        EXPECT_EQ(text->text(0, text->characterCount()), shown);
        EXPECT_EQ(text->text(1, 3), shown.mid(1, 2));
    }

    // Its one child is the list it opens; ShowMenu opens it.
    ASSERT_EQ(picker->childCount(), 1);
    EXPECT_EQ(picker->child(0)->object(), named->view());
    EXPECT_EQ(picker->indexOfChild(picker->child(0)), 0);
    QAccessibleActionInterface* actions = picker->actionInterface();
    ASSERT_TRUE(actions);
    EXPECT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
    window.show();
    actions->doAction(QAccessibleActionInterface::showMenuAction());
    EXPECT_TRUE(named->view()->isVisible());
    EXPECT_TRUE(picker->state().expanded);
    named->hidePopup();
}

TEST(StandardAccessibilityTest, ContentButtonIsOnePushButtonNamedByItsContent)
{
    CardButton button;
    QAccessibleInterface* iface = accessible(&button);
    EXPECT_EQ(iface->role(), QAccessible::Button);
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("Battery, 82%"));
    EXPECT_EQ(iface->text(QAccessible::Description), QStringLiteral("Explain battery state"));
    // The labels speak through the button, not beside it.
    EXPECT_EQ(iface->childCount(), 0);

    QSignalSpy clicked(&button, &QAbstractButton::clicked);
    ASSERT_TRUE(iface->actionInterface());
    EXPECT_TRUE(iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicked.count(), 1);

    // A name of its own wins, and a word joiner never reaches it.
    button.setAccessibleName(QStringLiteral("RAM/\u2060Disk"));
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("RAM/Disk"));
}

TEST(StandardAccessibilityTest, OwnWindowsAreWindowsNamedByTheirTitle)
{
    const std::pair<Qt::WindowType, QAccessible::Role> cases[] = {
        { Qt::Window, QAccessible::Window },
        { Qt::Tool, QAccessible::Window },
        { Qt::Dialog, QAccessible::Dialog },
    };
    for (const auto& [type, role] : cases) {
        TitledWindow window(nullptr, type);
        window.setWindowTitle(QStringLiteral("Corvanta Settings"));
        QAccessibleInterface* iface = accessible(&window);
        EXPECT_EQ(iface->role(), role) << int(type);
        EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("Corvanta Settings"));
    }
    // Inside a window it is an ordinary part of it.
    TitledWindow outer;
    auto* inner = new TitledWindow(&outer);
    EXPECT_EQ(accessible(inner)->role(), QAccessible::Client);

    // Also when it was read while still on its own (a screen reader hears of
    // a row's name as the row is built) and put into the window afterwards.
    auto* row = new TitledWindow;
    row->setAccessibleName(QStringLiteral("Compile run"));
    EXPECT_EQ(accessible(row)->role(), QAccessible::Window);
    auto* column = new QVBoxLayout(&outer);
    column->addWidget(row);
    QAccessibleInterface* placed = accessible(row);
    EXPECT_EQ(placed->role(), QAccessible::Client);
    EXPECT_EQ(placed->text(QAccessible::Name), QStringLiteral("Compile run"));
    EXPECT_EQ(placed->parent()->object(), &outer);
}

TEST(StandardAccessibilityTest, FocusRingFollowsTheFocusInsideItsScope)
{
    QWidget window;
    window.setStyleSheet(QStringLiteral("QWidget { background: white; }"));
    auto* layout = new QVBoxLayout(&window);
    auto* scope = new QWidget;
    auto* column = new QVBoxLayout(scope);
    column->setContentsMargins(10, 10, 10, 10);
    auto* first = new CardButton;
    auto* second = new CardButton;
    auto* pill = new PillButton({}, QStringLiteral("Explain"));
    column->addWidget(first);
    column->addWidget(second);
    column->addWidget(pill);
    auto* outside = new QPushButton(QStringLiteral("Outside"));
    layout->addWidget(scope);
    layout->addWidget(outside);
    FocusRing ring(scope);
    window.resize(240, 240);
    window.show();
    QApplication::setActiveWindow(&window);
    if (QWidget* focus = QApplication::focusWidget())
        focus->clearFocus();
    EXPECT_FALSE(ring.ring() && ring.ring()->isVisible());

    const QImage before = window.grab().toImage();
    first->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(ring.target(), first);
    ASSERT_TRUE(ring.ring() && ring.ring()->isVisible());
    const QRect around = first->geometry().adjusted(-FocusRing::kMargin, -FocusRing::kMargin, FocusRing::kMargin,
                                                    FocusRing::kMargin);
    EXPECT_EQ(ring.ring()->geometry(), around);
    // The ring is drawn: the pixels on the button's edge change.
    const QImage focused = window.grab().toImage();
    const QPoint edge = first->mapTo(&window, QPoint(first->width() / 2, -1));
    EXPECT_NE(before.pixel(edge), focused.pixel(edge));
    // It is no element of the accessible tree.
    QAccessibleInterface* parent = accessible(scope);
    for (int i = 0; i < parent->childCount(); ++i)
        EXPECT_NE(parent->child(i)->object(), ring.ring());

    QTest::keyClick(first, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), second);
    EXPECT_EQ(ring.target(), second);
    EXPECT_EQ(ring.ring()->geometry().center(), second->geometry().center());

    // A kit pill draws its own ring; outside the scope there is none.
    pill->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(ring.target(), nullptr);
    EXPECT_FALSE(ring.ring()->isVisible());
    outside->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(ring.target(), nullptr);
    EXPECT_FALSE(ring.ring()->isVisible());
    second->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(ring.ring()->isVisible());
    second->hide();
    EXPECT_FALSE(ring.ring()->isVisible());
}

#include "StandardAccessibilityTest.moc"

TEST(StandardAccessibilityTest, SegmentsOfASegmentedPickerAreRadioButtons)
{
    QWidget window;
    auto* picker = new QWidget(&window);
    picker->setAccessibleName(QStringLiteral("View"));
    auto* row = new QHBoxLayout(picker);
    QButtonGroup group;
    QList<QAbstractButton*> segments;
    for (const char* text : { "Individual", "&Combined", "R&&D" }) {
        auto* segment = new QPushButton(QString::fromLatin1(text), picker);
        segment->setCheckable(true);
        segment->setChecked(segments.isEmpty());
        group.addButton(segment);
        row->addWidget(segment);
        segments << segment;
    }
    // Read while it was built (a screen reader hears of the check as it
    // happens), and read again once it is a picker.
    QAccessibleInterface* individual = accessible(segments[0]);
    EXPECT_EQ(individual->role(), QAccessible::CheckBox);
    SegmentedStyle::apply(picker, segments);

    const QStringList names { "Individual", "Combined", "R&D" };
    for (int i = 0; i < segments.size(); ++i) {
        QAccessibleInterface* option = accessible(segments[i]);
        EXPECT_EQ(option->role(), QAccessible::RadioButton);
        EXPECT_EQ(option->text(QAccessible::Name), names[i]);
        EXPECT_EQ(bool(option->state().checked), i == 0);
        EXPECT_EQ(option->parent()->text(QAccessible::Name), QStringLiteral("View"));
        // Labelled by its picker: readers say "View" with the choice.
        const auto labels = option->relations(QAccessible::Label);
        ASSERT_EQ(labels.size(), 1);
        EXPECT_EQ(labels.first().first->object(), picker);
        EXPECT_EQ(labels.first().first->text(QAccessible::Name), QStringLiteral("View"));
    }
    // The keyboard moves the choice from one segment to the next.
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    segments[0]->setFocus(Qt::TabFocusReason);
    QTest::keyClick(segments[0], Qt::Key_Right);
    ASSERT_TRUE(segments[1]->hasFocus());
    QTest::keyClick(segments[1], Qt::Key_Space);
    EXPECT_TRUE(segments[1]->isChecked());
    EXPECT_FALSE(segments[0]->isChecked());
    EXPECT_TRUE(accessible(segments[1])->state().checked);
}

TEST(StandardAccessibilityTest, AScrollAreaThatTakesTheFocusShowsItAndIsNamed)
{
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* before = new QPushButton(QStringLiteral("Before"));
    auto* area = new QScrollArea;
    auto* page = new QWidget;
    page->setMinimumSize(200, 900);
    area->setWidget(page);
    column->addWidget(before);
    column->addWidget(area);
    auto* ring = new ScrollAreaFocusRing(area, QStringLiteral("Weekly Health Report"));
    window.resize(260, 300);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(accessible(area)->text(QAccessible::Name), QStringLiteral("Weekly Health Report"));
    EXPECT_FALSE(ring->ring()->isVisible());

    // Tab gives the area the focus: the ring lies over its visible content.
    before->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_TRUE(area->hasFocus());
    EXPECT_TRUE(ring->ring()->isVisible());
    EXPECT_EQ(ring->ring()->geometry(), area->viewport()->geometry());
    // It is drawn: the content's top edge changes colour under it.
    const QPoint edge = area->viewport()->mapTo(&window, QPoint(area->viewport()->width() / 2, 1));
    const QColor ringed = window.grab().toImage().pixelColor(edge);

    // Leaving hides it; a click that gives the area the focus shows none.
    QTest::keyClick(area, Qt::Key_Backtab);
    EXPECT_FALSE(ring->ring()->isVisible());
    EXPECT_NE(window.grab().toImage().pixelColor(edge), ringed);
    QTest::mouseClick(area->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    area->setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(ring->ring()->isVisible());

    // The focus coming back with its window, or handed on by a page that
    // changed, shows the ring as the last that brought it: after a click
    // none, after the keyboard the ring.
    for (const bool byKeyboard : { false, true }) {
        if (byKeyboard) {
            before->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(before, Qt::Key_Tab);
            ASSERT_TRUE(area->hasFocus());
        }
        for (const Qt::FocusReason again : { Qt::ActiveWindowFocusReason, Qt::OtherFocusReason, Qt::PopupFocusReason }) {
            before->setFocus(Qt::OtherFocusReason);
            area->setFocus(again);
            EXPECT_EQ(ring->ring()->isVisible(), byKeyboard) << "reason " << int(again);
        }
    }
}

TEST(StandardAccessibilityTest, APickerWithTheKeyboardFocusShowsTheRingOfTheOtherControls)
{
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* before = new QPushButton(QStringLiteral("Before"));
    auto* picker = new PopUpPicker;
    picker->addItems({ QStringLiteral("Low (Every 3s)"), QStringLiteral("Normal (Every 2s)") });
    picker->setFixedWidth(200);
    column->addWidget(before);
    column->addWidget(picker);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    const auto distance = [](const QColor& a, const QColor& b) {
        return std::hypot(a.red() - b.red(), a.green() - b.green(), a.blue() - b.blue());
    };
    const QColor accent = ViewTheme::color(picker, NamedColor::Accent);
    // Along the top and the left edge, two pixels deep: the ring's line.
    const QPoint edges[] = { QPoint(picker->width() / 2, 1), QPoint(1, picker->height() / 2) };
    before->setFocus(Qt::OtherFocusReason);
    const QImage plain = picker->grab().toImage();
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_TRUE(picker->hasFocus());
    const QImage ringed = picker->grab().toImage();
    for (const QPoint& at : edges) {
        EXPECT_LT(distance(ringed.pixelColor(at), accent), 100) << at.x() << "," << at.y();
        EXPECT_GT(distance(plain.pixelColor(at), accent), 100) << at.x() << "," << at.y();
    }
}
