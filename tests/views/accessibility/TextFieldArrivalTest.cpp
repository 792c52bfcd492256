// A screen reader hears a text field as the keyboard arrives in it, the
// first time too: readers take the field's caret and selection news for the
// focus having moved there without a word, so the field tells them that the
// focus came before any of its text news.
#include "app/CorvantaCenterWindowManager.h"
#include "app/DashboardServices.h"
#include "app/StandaloneWindowActivationCoordinator.h"
#include "support/ReaderListening.h"
#include "views/center/CenterSectionWait.h"
#include "views/center/CenterSidebar.h"
#include "views/center/CenterTestSupport.h"
#include "views/center/CorvantaCenterView.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

// Apart from the other test files of the folder, which are compiled together with this one.
namespace textfieldarrivaltest {

namespace {

using testsupport::ReaderListening;

class DeclinedSave final : public SaveFileDialog {
public:
    void ask(QWidget*, const Request&, std::function<void(const QString&)> done) override { done({}); }
};

// What the reader was told of `field`, in order.
std::vector<QAccessible::Event> toldOf(const ReaderListening& reader, const QObject* field)
{
    std::vector<QAccessible::Event> told;
    for (const ReaderListening::Event& event : reader.events())
        if (event.object == field)
            told.push_back(event.type);
    return told;
}

// The field was told of as the focus, before anything else of it.
void expectFocusFirst(const ReaderListening& reader, const QWidget* field)
{
    const std::vector<QAccessible::Event> told = toldOf(reader, field);
    ASSERT_FALSE(told.empty()) << reader.describe().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(told.front(), QAccessible::Focus) << reader.describe().join(QLatin1Char('\n')).toStdString();
}

// The widget that Tab leaves for `field`.
QWidget* beforeInTabOrder(QWidget* field)
{
    for (QWidget* w = field->previousInFocusChain(); w && w != field; w = w->previousInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled() && !w->focusProxy())
            return w;
    return nullptr;
}

// Tabs into each text field of `window` shown, from the control before it,
// and checks that the reader heard of the focus first. Returns the names
// of the fields tried.
QStringList tabIntoEachField(QWidget* window, ReaderListening& reader)
{
    QStringList tried;
    for (QLineEdit* field : window->findChildren<QLineEdit*>()) {
        if (!field->isVisibleTo(window) || !(field->focusPolicy() & Qt::TabFocus))
            continue;
        SCOPED_TRACE(field->accessibleName().toStdString());
        QWidget* before = beforeInTabOrder(field);
        if (!before) {
            ADD_FAILURE() << "no control before the field";
            continue;
        }
        before->setFocus(Qt::TabFocusReason);
        reader.clear();
        QTest::keyClick(before, Qt::Key_Tab);
        if (!field->hasFocus()) {
            ADD_FAILURE() << "Tab from " << before->metaObject()->className() << " "
                          << before->objectName().toStdString() << " did not reach the field";
            continue;
        }
        expectFocusFirst(reader, field);
        tried << field->accessibleName();
    }
    return tried;
}

} // namespace

// A plain field, empty or holding text, reached by Tab, by Shift+Tab or by a
// shortcut, the first time and again.
TEST(TextFieldArrivalTest, AFieldIsToldOfAsTheFocusBeforeItsCaretAndSelection)
{
    struct Case {
        const char* name;
        QString text;
        Qt::FocusReason reason;
    };
    const std::vector<Case> cases {
        { "empty, by Tab", {}, Qt::TabFocusReason },
        { "empty, by Shift+Tab", {}, Qt::BacktabFocusReason },
        { "empty, by a shortcut", {}, Qt::ShortcutFocusReason },
        { "holding text, by Tab", QStringLiteral("dbus"), Qt::TabFocusReason },
        { "holding text, by Shift+Tab", QStringLiteral("dbus"), Qt::BacktabFocusReason },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* before = new QPushButton(QStringLiteral("Refresh"));
        auto* field = new QLineEdit;
        field->setAccessibleName(QStringLiteral("Search incidents or processes"));
        if (!c.text.isEmpty())
            field->setText(c.text); // else as a view makes it, never set
        auto* after = new QPushButton(QStringLiteral("Export"));
        layout->addWidget(before);
        layout->addWidget(field);
        layout->addWidget(after);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

        ReaderListening reader;
        ASSERT_TRUE(reader.isListening());
        for (int arrival = 0; arrival < 2; ++arrival) {
            SCOPED_TRACE(arrival == 0 ? "the first time" : "again");
            (c.reason == Qt::BacktabFocusReason ? after : before)->setFocus(Qt::TabFocusReason);
            reader.clear();
            if (c.reason == Qt::TabFocusReason)
                QTest::keyClick(before, Qt::Key_Tab);
            else if (c.reason == Qt::BacktabFocusReason)
                QTest::keyClick(after, Qt::Key_Backtab);
            else
                field->setFocus(c.reason);
            ASSERT_TRUE(field->hasFocus());
            expectFocusFirst(reader, field);
            // What the field did with its text still reaches the reader, after.
            const std::vector<QAccessible::Event> told = toldOf(reader, field);
            EXPECT_NE(std::find(told.begin(), told.end(), QAccessible::TextSelectionChanged), told.end())
                << reader.describe().join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(field->selectedText(), c.text) << "the field's own way with the text stays";
        }
    }
}

class TextFieldArrivalCenterTest : public centertest::CenterWindowFixture {};

// Each search field of the Center's sections, reached by Tab for the first
// time in a view just made.
TEST_F(TextFieldArrivalCenterTest, EverySearchFieldOfTheCenterIsToldOfFirstTheFirstTime)
{
    center.show(monitor);
    centertest::settle();
    CorvantaCenterView* root = center.rootView();
    QWidget* window = root->window();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));

    ReaderListening reader;
    ASSERT_TRUE(reader.isListening());
    QStringList tried;
    for (CorvantaCenterSection section : CorvantaCenterSections::allCases) {
        root->sidebar()->setSelection(section);
        center.navigation().selection = section;
        centertest::settle();
        centertest::waitForSection(root->detailView());
        tried += tabIntoEachField(root->detailView(), reader);
    }
    for (const char* expected : { "Search incidents or processes", "Search Processes" })
        EXPECT_TRUE(tried.contains(QString::fromLatin1(expected)))
            << expected << " in " << tried.join(QStringLiteral(", ")).toStdString();
}

class TextFieldArrivalDashboardTest : public ::testing::Test, protected DashboardServices {
protected:
    ~TextFieldArrivalDashboardTest() override
    {
        view.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QuietNavigator navigator;
    DeclinedSave saveDialog;
    std::unique_ptr<DashboardView> view;
};

TEST_F(TextFieldArrivalDashboardTest, TheSessionNameIsToldOfFirstTheFirstTime)
{
    for (const DashboardStyle style : DashboardStyles::allCases) {
        SCOPED_TRACE(DashboardStyles::rawValue(style).toStdString());
        view = showDashboard(style, navigator, saveDialog);
        QApplication::setActiveWindow(view.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
        ReaderListening reader;
        ASSERT_TRUE(reader.isListening());
        EXPECT_EQ(tabIntoEachField(view.get(), reader), QStringList { QStringLiteral("Session name (optional)") });
    }
}

} // namespace textfieldarrivaltest
