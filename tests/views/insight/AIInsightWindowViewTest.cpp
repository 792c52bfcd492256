/*
 * Drives AIInsightWindowView end to end against a local HTTP server whose scripted replies are
 * queued, in order, before the request that takes them. A view asks the service when first shown,
 * and again from Diagnose now, Try Again or model().diagnose(). The fixture builds each view,
 * waits with settle until the model leaves loading, and finds child widgets by object name, so the
 * tests depend on those names. The fixture's monitor figures and stored allowance are shared state
 * that each test sets or clears before making a view. The checks cover the rendered Markdown
 * answer and its cut, the allowance taken from each reply, layout at several widths, what the
 * keyboard and screen readers get, and that nothing in an answer is fetched or opened.
 */
#include "AIServiceFixture.h"
#include "support/AccessibleEventLog.h"
#include "support/SettledPlaces.h"
#include "support/ViewPictures.h"
#include "support/WrappedTexts.h"
#include "views/insight/AIInsightWindowView.h"
#include "views/insight/InsightWidgets.h"
#include "views/kit/AIQuotaMeterView.h"
#include "views/kit/CapsuleBadge.h"
#include "views/kit/LoaderDots.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QScrollArea>
#include <QSet>
#include <QTextBlock>
#include <QTextTable>
#include <QTest>
#include <QTextDocument>
#include <QTextFragment>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

// Apart from the other test files of the folder, which are compiled together with this one.
namespace aiinsightwindowviewtest {

using testsupport::LocalHttpServer;
using testsupport::ScriptedResponse;
using Kind = AIExplainState::Kind;

namespace {

// Fixture shared by every test below: a view factory, a wait for the model to leave loading, and
// lookups by object name. The server, monitor and quotaStore it uses come from AIServiceFixture,
// and each test sets them up before making a view.
class AIInsightWindowViewTest : public ::testing::Test, public AIServiceFixture {
protected:
    // Builds a view for one insight at 900 by 700. The view asks nothing until it is shown, as the
    // idle state checked right after make() in the first test proves.
    std::unique_ptr<AIInsightWindowView> make(const SelectedInsight& insight)
    {
        auto view = std::make_unique<AIInsightWindowView>(monitor, insight, insightDependencies(3600));
        view->resize(900, 700);
        return view;
    }

    // Returns true once the model's state is anything but loading within waitUntil's timeout, then
    // runs pending events so the widgets reflect that state. Idle also counts as done, so call it
    // only after show() or a diagnose request has moved the state to loading; otherwise it returns
    // at once.
    bool settle(AIInsightWindowView& view)
    {
        const bool done = LocalHttpServer::waitUntil([&] { return view.model().state().kind != Kind::loading; });
        QCoreApplication::processEvents();
        return done;
    }

    // Finds a child by object name anywhere below view. It returns null when no child of type T
    // has that name, which the tests catch with ASSERT_TRUE before using the result.
    template <typename T = QWidget>
    static T* find(QWidget& view, const char* name)
    {
        return view.findChild<T*>(QString::fromLatin1(name));
    }

    // A shown window whose diagnosis came back with `detailed` as its text,
    // and the view of that text (none when the answer never came).
    struct ShownAnswer {
        std::unique_ptr<AIInsightWindowView> view;
        MarkdownBlocksView* blocks = nullptr;
    };
    // Queues one 200 reply with `detailed` as its text and severity notice, then shows a live
    // thermal window, which takes that reply on show. blocks stays null if the wait times out, so
    // callers assert it first.
    ShownAnswer showAnswer(const QString& detailed)
    {
        server.enqueue(ScriptedResponse::json(200, answer("S.", detailed.toUtf8().constData(), "notice")));
        ShownAnswer shown { make(SelectedInsight(InsightMetricType::systemThermal(QStringLiteral("Serious")),
                                                 QStringLiteral("42.0%"), InsightContextMode::live, std::nullopt)) };
        shown.view->show();
        if (settle(*shown.view))
            shown.blocks = find<MarkdownBlocksView>(*shown.view, "aiInsight.paragraphs");
        return shown;
    }

    // Reads the paragraphs of the first AnswerTextView named answer.text under within, as the
    // block texts of its document, or an empty list when there is none. Tests compare these with
    // exact lists, so order and count matter.
    static QStringList paragraphs(QWidget* within)
    {
        auto* answer = within->findChild<AnswerTextView*>(QStringLiteral("answer.text"));
        return answer ? answer->answer().blockTexts() : QStringList();
    }
};

// Wraps a metric as a live insight with no historical label. usage defaults to 42.0%, and
// system-wide tests pass std::nullopt for none.
SelectedInsight live(InsightMetricType type, std::optional<QString> usage = QStringLiteral("42.0%"))
{
    return SelectedInsight(std::move(type), std::move(usage), InsightContextMode::live, std::nullopt);
}

// Adds two actions to a reply, with priority 1 and then 2. The first test expects their labels and
// reasons in that same order under the Recommended Actions heading.
QJsonObject withActions(QJsonObject reply)
{
    reply.insert("actions", QJsonArray { QJsonObject { { "label", "Quit the indexer" },
                                                       { "rationale", "It holds most of the CPU." },
                                                       { "priority", 1 } },
                                         QJsonObject { { "label", "Wait" },
                                                       { "rationale", "Indexing ends on its own." },
                                                       { "priority", 2 } } });
    return reply;
}

// The character format of the first fragment that reads `text`.
std::optional<QTextCharFormat> formatOf(const QTextDocument& document, const QString& text)
{
    // Walks every block and each fragment within it. A match needs the whole fragment to equal
    // text, so a word matches only when its formatting sets it apart as a fragment of its own. The
    // first match in document order wins, and std::nullopt means none.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().text() == text)
                return it.fragment().charFormat();
        }
    }
    return std::nullopt;
}

bool isMonospace(const QTextBlock& block)
{
    // Judges a block by its first fragment only: true when that fragment's font resolves to a
    // fixed-pitch face. An empty block has no fragment and counts as not monospace.
    return block.begin() != block.end() && QFontInfo(block.begin().fragment().charFormat().font()).fixedPitch();
}

} // namespace

TEST_F(AIInsightWindowViewTest, AskOnFirstShowThenIdentityPanelThenResult)
{
    // Two replies, taken in order: first the identity answer that the process window asks for on
    // show, then the diagnosis that the button asks for.
    server.enqueue(ScriptedResponse::json(
        200, answer("A text editor.", "Edits *plain* text.\n\nKeeps **backups**.", "nominal", 3, 20)));
    // The whitespace-only paragraph between the blank lines must vanish, and the mixed-case
    // severity Warning must show as WARNING.
    server.enqueue(ScriptedResponse::json(
        200, withActions(answer("Busy.", "It is indexing.\n\n   \n\nIt will settle.", "Warning", 4, 20))));
    auto view = make(live(InsightMetricType::processCPU(QStringLiteral("editor"))));
    // Nothing has been asked before show, so the state stays idle.
    EXPECT_EQ(view->model().state().kind, Kind::idle);
    EXPECT_EQ(find<QLabel>(*view, "aiInsight.title")->text(), QStringLiteral("Top CPU"));
    view->show();
    // Showing starts the request, so the loading view is there before the reply arrives.
    EXPECT_TRUE(find(*view, "aiInsight.loading"));
    ASSERT_TRUE(settle(*view));

    QWidget* panel = find(*view, "aiInsight.identity");
    ASSERT_TRUE(panel);
    EXPECT_EQ(find<QLabel>(*view, "aiInsight.identitySummary")->text(), QStringLiteral("A text editor."));
    // Markdown emphasis becomes formatting, so the plain block texts carry no asterisks, and the
    // blank line splits the text into two paragraphs.
    EXPECT_EQ(paragraphs(find(*view, "aiInsight.identityText")),
              (QStringList { QStringLiteral("Edits plain text."), QStringLiteral("Keeps backups.") }));
    EXPECT_FALSE(find(*view, "aiInsight.freePill"));
    auto* diagnose = find<QPushButton>(*view, "aiInsight.diagnoseButton");
    ASSERT_TRUE(diagnose);
    // The figure comes from the identity reply: a limit of 20 minus 3 used gives 17.
    EXPECT_EQ(diagnose->text(), QStringLiteral("Diagnose now (1 of 17 left)"));
    EXPECT_TRUE(diagnose->isEnabled());
    EXPECT_TRUE(find(*view, "aiInsight.usedUpNote")->isHidden());
    auto* meter = find<AIQuotaMeterView>(*view, "aiQuotaMeter.compact");
    ASSERT_TRUE(meter);
    EXPECT_TRUE(meter->isVisible());

    // Clicking sends the diagnose request, which takes the second queued reply. Its 4 of 20 sets
    // the meter's remaining count to 20 - 4 = 16.
    QTest::mouseClick(diagnose, Qt::LeftButton);
    ASSERT_TRUE(settle(*view));
    QWidget* result = find(*view, "aiInsight.result");
    ASSERT_TRUE(result);
    EXPECT_EQ(find<CapsuleBadge>(*view, "aiInsight.severity")->spec().text, QStringLiteral("WARNING"));
    EXPECT_EQ(paragraphs(find(*view, "aiInsight.paragraphs")),
              (QStringList { QStringLiteral("It is indexing."), QStringLiteral("It will settle.") }));
    QWidget* actions = find(*view, "aiInsight.actions");
    ASSERT_TRUE(actions);
    QStringList texts;
    // Every label under the actions area, in child order: the heading first, then each action's
    // label and its reason.
    for (QLabel* label : actions->findChildren<QLabel*>())
        texts.append(label->text());
    EXPECT_EQ(texts, (QStringList { "Recommended Actions", "Quit the indexer", "It holds most of the CPU.", "Wait",
                                    "Indexing ends on its own." }));
    // The allowance shown follows the latest reply.
    EXPECT_EQ(meter->shownQuota()->remaining, 16);
}

TEST_F(AIInsightWindowViewTest, UsedUpAllowanceDisablesDiagnoseAndFailuresOfferTryAgain)
{
    // 5 used of a limit of 5 leaves 0, so the button reads 1 of 0 left and is disabled while the
    // used-up note shows.
    server.enqueue(ScriptedResponse::json(200, answer("A text editor.", "Edits.", "nominal", 5, 5)));
    auto view = make(live(InsightMetricType::processRAM(QStringLiteral("editor"))));
    view->show();
    ASSERT_TRUE(settle(*view));
    auto* diagnose = find<QPushButton>(*view, "aiInsight.diagnoseButton");
    ASSERT_TRUE(diagnose);
    EXPECT_EQ(diagnose->text(), QStringLiteral("Diagnose now (1 of 0 left)"));
    EXPECT_FALSE(diagnose->isEnabled());
    EXPECT_FALSE(find(*view, "aiInsight.usedUpNote")->isHidden());
    EXPECT_FALSE(find(*view, "aiInsight.manageProcess")->isHidden());

    quotaStore.storedQuota = std::optional<AIQuota>(); // a fresh month for the next window
    // The system window asks on show and takes the 503, so it shows the failure. The 200 waits for
    // Try Again.
    server.enqueue(ScriptedResponse::json(503, QJsonObject { { "error", "Busy right now" } }));
    server.enqueue(ScriptedResponse::json(200, answer("Fine.", "All quiet.", "notice")));
    // A system-wide insight has no usage figure and no process, so Manage Process stays hidden.
    auto system = make(live(InsightMetricType::systemDiagnosis(), std::nullopt));
    system->show();
    ASSERT_TRUE(settle(*system));
    ASSERT_TRUE(find(*system, "aiInsight.error"));
    EXPECT_EQ(find<QLabel>(*system, "aiInsight.message")->text(), QStringLiteral("Busy right now"));
    EXPECT_TRUE(find(*system, "aiInsight.manageProcess")->isHidden());
    // The keyboard reaches only the button: it carries the reason with it.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(find<QPushButton>(*system, "aiInsight.tryAgain"))
                  ->text(QAccessible::Description),
              QStringLiteral("Analysis Unavailable. Busy right now"));
    // Try Again sends a new request, which takes the queued 200 and replaces the failure with a
    // result.
    QTest::mouseClick(find<QPushButton>(*system, "aiInsight.tryAgain"), Qt::LeftButton);
    ASSERT_TRUE(settle(*system));
    EXPECT_TRUE(find(*system, "aiInsight.result"));
    EXPECT_EQ(find<CapsuleBadge>(*system, "aiInsight.severity")->spec().text, QStringLiteral("NOTICE"));
}

TEST_F(AIInsightWindowViewTest, RawHtmlAndImagesInAReplyStayInertText)
{
    // The image address points at the local test server, so any fetch of it would show up in
    // server.requests().
    const QByteArray image = "http://127.0.0.1:" + QByteArray::number(server.port()) + "/tracker.png";
    // One reply mixing raw HTML, a script tag, a Markdown picture and a link. The blank line
    // splits it into two paragraphs.
    const QString detailed = QStringLiteral("<img src=\"") + QString::fromLatin1(image)
        + QStringLiteral("\"> and <b>bold</b> <script>x()</script>\n\n![pic](") + QString::fromLatin1(image)
        + QStringLiteral(") [link](https://example.invalid/)");
    server.enqueue(ScriptedResponse::json(200, answer("S.", detailed.toUtf8().constData(), "critical")));
    auto view = make(live(InsightMetricType::systemThermal(QStringLiteral("Serious"))));
    view->show();
    ASSERT_TRUE(settle(*view));
    const QStringList texts = paragraphs(find(*view, "aiInsight.paragraphs"));
    ASSERT_EQ(texts.size(), 2);
    // The tags must survive as literal characters, which shows they were not interpreted as HTML.
    EXPECT_TRUE(texts[0].contains(QStringLiteral("<b>bold</b>"))) << texts[0].toStdString();
    EXPECT_TRUE(texts[0].contains(QStringLiteral("<img src="))) << texts[0].toStdString();
    view->grab(); // paint it: nothing may be fetched
    // A predicate that is never true waits out the whole 200 timeout. This gives any fetch started
    // by painting time to reach the server.
    LocalHttpServer::waitUntil([] { return false; }, 200);
    for (const auto& request : server.requests())
        EXPECT_FALSE(request.target.contains("tracker")) << request.target.toStdString();
    EXPECT_EQ(find<CapsuleBadge>(*view, "aiInsight.severity")->spec().text, QStringLiteral("CRITICAL"));
}

// Every wrapped text is as tall as its text at the width it is drawn at, and
// the page ends with the allowance meter.
void expectTextsFitTheirWidth(QWidget& view)
{
    // Only visible word-wrapping labels are checked, since a label that does not wrap has no
    // height-for-width to match.
    for (QLabel* label : view.findChildren<QLabel*>()) {
        if (!label->wordWrap() || !label->isVisible())
            continue;
        EXPECT_EQ(label->height(), label->heightForWidth(label->width())) << label->text().left(40).toStdString();
    }
    // Each shown answer view must be exactly as tall as its text needs at its width, and never
    // collapsed to zero.
    for (AnswerTextView* answer : view.findChildren<AnswerTextView*>()) {
        if (!answer->isVisible())
            continue;
        EXPECT_EQ(answer->height(), answer->heightForWidth(answer->width()));
        EXPECT_GT(answer->height(), 0);
    }
    auto* scroll = view.findChild<QScrollArea*>(QStringLiteral("aiInsight.scroll"));
    auto* meter = view.findChild<QWidget*>(QStringLiteral("aiQuotaMeter.compact"));
    ASSERT_TRUE(scroll && meter);
    QWidget* page = scroll->widget();
    // The meter's bottom edge in page coordinates.
    const int meterBottom = meter->mapTo(page, QPoint(0, meter->height())).y();
    // The page fills the viewport when its content is short, and otherwise ends 32 pixels below
    // the meter. With a 650 viewport and a meter bottom of 900 the page is 932 tall; with a meter
    // bottom of 300 it is 650.
    EXPECT_EQ(page->height(), std::max(scroll->viewport()->height(), meterBottom + 32));
}

TEST_F(AIInsightWindowViewTest, EveryWrappedTextIsAsTallAsItsTextAndThePageEndsWithTheMeter)
{
    // Twenty copies of the sentence make an error message long enough to wrap over several lines.
    const QString longMessage = QStringLiteral("The service could not answer. ").repeated(20);
    struct Case {
        const char* name;
        SelectedInsight insight;
        ScriptedResponse reply;
    };
    // One case per content state: a result with actions, an identity panel with a wrapping
    // summary, a failure with a long message and a usage count, and a very long answer.
    const Case cases[] = {
        { "result with actions", live(InsightMetricType::systemDiagnosis(), std::nullopt),
          ScriptedResponse::json(200, withActions(answer("Busy.", "One screen of text.\nA second line.", "warning"))) },
        { "identity", live(InsightMetricType::processCPU(QStringLiteral("editor"))),
          ScriptedResponse::json(200, answer("An editor that keeps your notes, with a summary long enough to wrap "
                                             "over more than one line of the window.",
                                             "Edits text.")) },
        { "long error", live(InsightMetricType::systemThermal(QStringLiteral("Serious"))),
          ScriptedResponse::json(500, QJsonObject { { "error", longMessage },
                                                    { "ai_usage", QJsonObject { { "used", 3 }, { "limit", 20 } } } }) },
        { "1,200 lines", live(InsightMetricType::systemThermal(QStringLiteral("Serious"))),
          ScriptedResponse::json(200, answer("Long.", QStringLiteral("A line of the answer.\n").repeated(1200)
                                                          .toUtf8().constData())) },
    };
    for (const Case& c : cases) {
        // Each case is checked at a narrow and a wide width, with a fresh view each time so that
        // the reply queued for it is the one taken.
        for (int width : { 700, 1600 }) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(width));
            // Cleared before each view so that usage stored by an earlier case does not carry
            // over.
            quotaStore.storedQuota = std::optional<AIQuota>();
            server.enqueue(c.reply);
            auto view = make(c.insight);
            view->resize(width, 700);
            view->show();
            ASSERT_TRUE(settle(*view));
            // One more round of events lets layouts that react to the first round settle before
            // heights are compared.
            QCoreApplication::processEvents();
            expectTextsFitTheirWidth(*view);
        }
    }
}

TEST_F(AIInsightWindowViewTest, MarkdownStructureSurvivesAndNothingIsLoaded)
{
    // Again a picture address on the local server. The final loop checks that it was never
    // requested.
    const QByteArray image = "http://127.0.0.1:" + QByteArray::number(server.port()) + "/tracker.png";
    struct Case {
        const char* name;
        QString detailed;
        std::function<void(const AnswerDocument&, MarkdownBlocksView&)> check;
    };
    // As long as the client accepts: the whole reply, escapes included, stays under its 1 MiB cap.
    const QString mebibyte = QStringLiteral("Line of a very long answer.\n").repeated(960 * 1024 / 29);
    // Each case pairs an answer text with checks on the document it renders to and on the blocks
    // view that holds it.
    const Case cases[] = {
        { "numbered list", QStringLiteral("Do this:\n1. Open the terminal\n2. Run the command\n3. Restart"),
          [](const AnswerDocument& d, MarkdownBlocksView&) {
              // Ordered-list numbers stay in the text, and each item is its own block.
              EXPECT_EQ(d.blockTexts(), (QStringList { "Do this:", "1. Open the terminal", "2. Run the command",
                                                      "3. Restart" }));
          } },
        { "list broken by a code block keeps counting",
          QStringLiteral("1. Open:\n```\ntop -o cpu\n```\n2. Run it\n3. Wait"),
          [](const AnswerDocument& d, MarkdownBlocksView&) {
              // The fenced block between items does not restart the count: the items after it keep
              // 2 and 3.
              EXPECT_EQ(d.blockTexts(), (QStringList { "1. Open:", "top -o cpu", "2. Run it", "3. Wait" }));
          } },
        { "fenced code", QStringLiteral("Run:\n```sh\ntop -o cpu\n\nkill 12\n```\nDone."),
          [](const AnswerDocument& d, MarkdownBlocksView&) {
              const QStringList texts = d.blockTexts();
              // The blank line inside the fence stays as an empty block, while the fence markers
              // and the sh tag leave no text.
              EXPECT_EQ(texts, (QStringList { "Run:", "top -o cpu", "", "kill 12", "Done." }));
              for (QTextBlock block = d.begin(); block.isValid(); block = block.next()) {
                  if (!block.text().isEmpty()) {
                      const bool code = block.text() == "top -o cpu" || block.text() == "kill 12";
                      // Only the two code lines use a fixed-pitch font; the prose blocks around
                      // them do not.
                      EXPECT_EQ(QFontInfo(block.begin().fragment().charFormat().font()).fixedPitch(), code)
                          << block.text().toStdString();
                  }
                  // A margin of 12 goes below Run: and below kill 12, the last code line. There is
                  // none below top -o cpu or the blank line, which join the rest of the code, and
                  // none below Done., the last block.
                  EXPECT_EQ(block.blockFormat().bottomMargin(), block.text() == "top -o cpu" || block.text().isEmpty()
                                    || block.text() == "Done." ? 0 : 12)
                      << block.text().toStdString();
              }
          } },
        { "table", QStringLiteral("| Process | CPU |\n|---|--:|\n| indexer | 38 % |\n| editor | 2 % |"),
          [](const AnswerDocument& d, MarkdownBlocksView&) {
              // The table is the root frame's first child frame. value(0) gives null when there is
              // none, which the next assertion catches.
              auto* table = qobject_cast<QTextTable*>(d.rootFrame()->childFrames().value(0));
              ASSERT_TRUE(table);
              // Three rows: the header and two data rows, since the separator line is not a row.
              EXPECT_EQ(table->rows(), 3);
              EXPECT_EQ(table->columns(), 2);
              EXPECT_EQ(table->cellAt(1, 0).firstCursorPosition().block().text(), QStringLiteral("indexer"));
              // No pipe characters survive into the text.
              EXPECT_FALSE(d.toPlainText().contains(QLatin1Char('|')));
          } },
        { "underscores mark emphasis and strong text as asterisks do",
          QStringLiteral("A __firm__ and _soft_ word, **bold** and *slanted*."),
          [](const AnswerDocument& d, MarkdownBlocksView&) {
              // Double underscores and double asterisks both give bold, with no italic and no
              // underline.
              for (const char* strong : { "firm", "bold" }) {
                  const auto format = formatOf(d, QString::fromLatin1(strong));
                  ASSERT_TRUE(format) << strong;
                  EXPECT_EQ(format->fontWeight(), QFont::Bold) << strong;
                  EXPECT_FALSE(format->fontItalic()) << strong;
                  EXPECT_FALSE(format->fontUnderline()) << strong;
              }
              // Single underscores and single asterisks both give italic without bold, and
              // underscores never turn into underline.
              for (const char* emphasis : { "soft", "slanted" }) {
                  const auto format = formatOf(d, QString::fromLatin1(emphasis));
                  ASSERT_TRUE(format) << emphasis;
                  EXPECT_TRUE(format->fontItalic()) << emphasis;
                  EXPECT_NE(format->fontWeight(), QFont::Bold) << emphasis;
                  EXPECT_FALSE(format->fontUnderline()) << emphasis;
              }
          } },
        { "table right after a fenced block",
          QStringLiteral("Code:\n```\nx = 1\n```\n| Name | CPU |\n|---|---|\n| indexer | 38 % |"),
          [](const AnswerDocument& d, MarkdownBlocksView&) {
              // The fenced block ends cleanly and the table after it is parsed. The trailing empty
              // string is the block that follows the table frame.
              EXPECT_EQ(d.blockTexts(), (QStringList { "Code:", "x = 1", "Name", "CPU", "indexer", "38 %", "" }));
              auto* table = qobject_cast<QTextTable*>(d.rootFrame()->childFrames().value(0));
              ASSERT_TRUE(table);
              ASSERT_EQ(table->rows(), 2);
              // Each header cell holds one bold block that is not in the code font, so the code
              // block before the table leaves no monospace formatting behind.
              for (int column = 0; column < 2; ++column) {
                  const QTextTableCell header = table->cellAt(0, column);
                  EXPECT_EQ(header.firstCursorPosition().block(), header.lastCursorPosition().block()) << column;
                  const QTextBlock block = header.firstCursorPosition().block();
                  ASSERT_NE(block.begin(), block.end()) << column;
                  EXPECT_EQ(block.begin().fragment().charFormat().fontWeight(), QFont::Bold) << column;
                  EXPECT_FALSE(isMonospace(block)) << column;
              }
          } },
        { "raw HTML and a picture", QStringLiteral("<b>bold</b> <script>x()</script>\n![a chart](") + QString::fromLatin1(image)
              + QStringLiteral(") [site](https://example.invalid/)"),
          [](const AnswerDocument& d, MarkdownBlocksView&) {
              // The tags stay literal text, the picture leaves only its alt text, and the link
              // leaves only its label.
              EXPECT_EQ(d.blockTexts(), (QStringList { "<b>bold</b> <script>x()</script>", "a chart site" }));
          } },
        { "1 MiB", mebibyte,
          [](const AnswerDocument& d, MarkdownBlocksView& view) {
              // The cut note exists, carries the presenter's wording and is shown, and the
              // document holds exactly kMaxParagraphs blocks.
              ASSERT_TRUE(view.cutNote());
              EXPECT_EQ(view.cutNote()->text(), AIInsightPresenter::cutAnswerNote());
              EXPECT_FALSE(view.cutNote()->isHidden());
              EXPECT_EQ(d.blockTexts().size(), MarkdownBlocksView::kMaxParagraphs);
          } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The view lives until the end of this iteration, so the checks and the grab below still
        // see it.
        const auto [view, blocks] = showAnswer(c.detailed);
        ASSERT_TRUE(blocks);
        c.check(blocks->textView()->answer(), *blocks);
        // Only the 1 MiB case is past the cut, so every other case must have no note at all.
        if (QString::fromLatin1(c.name) != QLatin1String("1 MiB")) {
            EXPECT_FALSE(blocks->cutNote());
        }
        view->grab(); // painted: nothing may be fetched
    }
    // Checked after all cases, so a fetch from any of them would show here.
    for (const auto& request : server.requests())
        EXPECT_FALSE(request.target.contains("tracker")) << request.target.toStdString();
}

TEST_F(AIInsightWindowViewTest, AnAnswerPastTheCutKeepsItsBeginningCleanly)
{
    // A code line of 24 characters, repeated 8000 times below, makes a fenced block far past the
    // cut.
    const QString codeLine = QStringLiteral("let value = compute(42);");
    const QString word = QStringLiteral("answer ");
    struct Case {
        const char* name;
        QString detailed;
        std::function<void(const AnswerDocument&)> check;
    };
    const Case cases[] = {
        { "a fenced block keeps its first lines and stays code",
          QStringLiteral("Code follows:\n```js\n") + (codeLine + QLatin1Char('\n')).repeated(8000)
              + QStringLiteral("```\nAfter the code."),
          [&](const AnswerDocument& d) {
              const QStringList texts = d.blockTexts();
              // More than 1000 blocks remain, so the cut keeps a large beginning rather than
              // dropping the block.
              ASSERT_GT(texts.size(), 1000);
              EXPECT_EQ(texts.first(), QStringLiteral("Code follows:"));
              // Every block after the first is a whole copy of the code line. No line is cut in
              // half and no After the code. paragraph appears, since the cut falls inside the
              // fence.
              EXPECT_EQ(texts.mid(1), QStringList(texts.size() - 1, codeLine)) << "whole lines of code, nothing after";
              // From the second block on, each kept line must still be in the code font.
              for (QTextBlock block = d.begin().next(); block.isValid(); block = block.next())
                  ASSERT_TRUE(isMonospace(block)) << block.blockNumber();
          } },
        { "one long paragraph ends with a whole word", word.repeated(30000),
          [&](const AnswerDocument& d) {
              // The 30000 words form one paragraph of 210000 characters, and after the cut it is
              // still one block.
              const QStringList texts = d.blockTexts();
              ASSERT_EQ(texts.size(), 1);
              EXPECT_GT(texts.first().size(), 1000);
              // Ending in " answer" shows that the cut fell between words and that the trailing
              // space was dropped.
              EXPECT_TRUE(texts.first().endsWith(QStringLiteral(" answer"))) << texts.first().right(20).toStdString();
          } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [view, blocks] = showAnswer(c.detailed);
        ASSERT_TRUE(blocks);
        c.check(blocks->textView()->answer());
        // Both cases are past the cut, so each must show the note.
        ASSERT_TRUE(blocks->cutNote());
        EXPECT_TRUE(blocks->cutNote()->isVisible());
        EXPECT_GE(blocks->cutNote()->y(), blocks->textView()->geometry().bottom()) << "the note follows the text";
    }
}

TEST_F(AIInsightWindowViewTest, LongLinesWrapAndTheAnswerNeverScrollsSideways)
{
    // Texts wider than the window: an unbroken run of 400 letters, a command of 30 options of 18
    // characters each, a long web address, a table cell holding the unbroken run, and a 40-column
    // table.
    const QString unbroken = QString(400, QLatin1Char('a'));
    const QString command = QStringLiteral("run --with-option ").repeated(30);
    const QString address = QStringLiteral("https://example.invalid/") + QString(300, QLatin1Char('p'));
    const QString detailed = QStringLiteral("Run:\n```sh\n") + unbroken + QLatin1Char('\n') + command
        + QStringLiteral("\n```\nSee ") + address + QStringLiteral("\n| A | B |\n|---|---|\n| ") + unbroken
        + QStringLiteral(" | b |\n\n") + QStringLiteral("| column ").repeated(40) + QStringLiteral("|\n")
        + QStringLiteral("|---").repeated(40) + QStringLiteral("|\n") + QStringLiteral("| 12345 ").repeated(40)
        + QStringLiteral("|");
    const auto [view, blocks] = showAnswer(detailed);
    ASSERT_TRUE(blocks);
    // Shrunk after the answer is shown, so wrapping must follow a change of width.
    view->resize(700, 600);
    auto* text = find<AnswerTextView>(*view, "answer.text");
    auto* scroll = find<QScrollArea>(*view, "aiInsight.scroll");
    ASSERT_TRUE(text && scroll);
    QCoreApplication::processEvents();

    const QTextDocument& document = *text->document();
    // Each long line is found by its first 30 characters, and trimmed drops the command's trailing
    // space. More than one layout line means the text wrapped instead of running off to the side.
    for (const QString& line : { unbroken, command.trimmed(), QStringLiteral("See ") + address }) {
        const QTextBlock block = document.find(line.left(30)).block();
        ASSERT_TRUE(block.isValid()) << line.left(30).toStdString();
        EXPECT_GT(block.layout()->lineCount(), 1) << line.left(30).toStdString();
    }
    // The first match for the unbroken run lies in the code block, so it must keep the code font
    // while it wraps.
    EXPECT_TRUE(isMonospace(document.find(unbroken.left(30)).block()));
    // A maximum of 0 means neither the answer nor the page has any sideways range, even with the
    // 40-column table.
    EXPECT_EQ(text->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);

    // Keys that move to the end of a line or of the text leave the answer where it is.
    text->setFocus();
    // The cursor starts on the unbroken code line, the widest text.
    QTextCursor cursor(document.find(unbroken.left(30)).block());
    text->setTextCursor(cursor);
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
        { Qt::Key_End, Qt::NoModifier }, { Qt::Key_End, Qt::ShiftModifier }, { Qt::Key_End, Qt::ControlModifier } };
    // End, Shift+End and Ctrl+End each move the cursor to a far end, and both scroll bars must
    // stay at 0 after each key.
    for (const auto& [key, modifiers] : keys) {
        QTest::keyClick(text, key, modifiers);
        EXPECT_EQ(text->horizontalScrollBar()->value(), 0) << key;
        EXPECT_EQ(scroll->horizontalScrollBar()->value(), 0) << key;
    }
}

TEST_F(AIInsightWindowViewTest, AnswerTextCanBeCopiedAndOnlyWebLinksOpenOnAClick)
{
    // One code span and two links, one to a web address and one to a file address.
    server.enqueue(ScriptedResponse::json(
        200, answer("S.", "Try `top -o cpu` first.\n[guide](https://example.invalid/guide) [file](file:///etc/passwd)",
                    "notice")));
    auto view = make(live(InsightMetricType::systemThermal(QStringLiteral("Serious"))));
    view->show();
    ASSERT_TRUE(settle(*view));
    auto* text = find<AnswerTextView>(*view, "answer.text");
    ASSERT_TRUE(text);
    QList<QUrl> opened;
    // Clicked links are recorded instead of opened.
    text->setLinkOpener([&](const QUrl& url) { opened.append(url); });

    // Select all and copy with the keyboard.
    text->setFocus();
    QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(text, Qt::Key_C, Qt::ControlModifier);
    // The copy drops the backticks and the link targets. Only the code text and the link labels
    // remain, and the line break is kept.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Try top -o cpu first.\nguide file"));
    // Shift and arrows extend a selection too.
    QTest::keyClick(text, Qt::Key_Home, Qt::ControlModifier);
    // From the start of the text, three Shift+Right steps select the first three characters.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(text, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(text->textCursor().selectedText(), QStringLiteral("Try"));

    // Clicks on links: the web address is handed on, the file address is not.
    const auto clickOn = [&](const QString& word) {
        // Finds the word's first occurrence. Both words appear in the text only as link labels.
        QTextCursor cursor = text->document()->find(word);
        ASSERT_FALSE(cursor.isNull());
        // One character into the word, so the click point lies inside the link label rather than
        // on its edge.
        cursor.setPosition(cursor.selectionStart() + 1);
        const QPoint at = text->cursorRect(cursor).center();
        QTest::mouseClick(text->viewport(), Qt::LeftButton, {}, at);
    };
    clickOn(QStringLiteral("guide"));
    clickOn(QStringLiteral("file"));
    // Only the https link reaches the opener; the click on the file link passes nothing on.
    EXPECT_EQ(opened, (QList<QUrl> { QUrl(QStringLiteral("https://example.invalid/guide")) }));
}

// An answer is read, selected and copied, never edited: with the keyboard on
// it, it shows no text cursor (before its first heading or anywhere else).
TEST_F(AIInsightWindowViewTest, ReadOnlyAnswerTextShowsNoTextCursor)
{
    // A heading starts the answer, and the actions add more selectable labels.
    server.enqueue(ScriptedResponse::json(200, withActions(answer("Busy.", "# First heading\n\nIt is indexing.", "warning"))));
    auto view = make(live(InsightMetricType::systemThermal(QStringLiteral("Serious"))));
    view->show();
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    ASSERT_TRUE(settle(*view));
    // A steady cursor, where there is one: no blink to miss it.
    const int flashTime = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0);

    // Collects each answer view and each visible label that the keyboard can select text in.
    QList<QWidget*> texts;
    for (AnswerTextView* answer : view->findChildren<AnswerTextView*>())
        texts << answer;
    for (QLabel* label : view->findChildren<QLabel*>())
        if (label->isVisible() && (label->textInteractionFlags() & Qt::TextSelectableByKeyboard))
            texts << label;
    ASSERT_GE(texts.size(), 3); // the answer, an action and its reason
    for (QWidget* text : texts) {
        SCOPED_TRACE(text->objectName().toStdString());
        // Focus moves to the window first, so the grab taken without focus serves as the baseline.
        view->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !text->hasFocus(); }));
        const QImage without = text->grab().toImage();
        // Focus arrives as it would from the Tab key, the way a keyboard user reaches the text.
        text->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([&] { return text->hasFocus(); }));
        const QImage with = text->grab().toImage();
        ASSERT_EQ(with.size(), without.size());
        // Counts the pixels that differ between the two grabs; any difference is something drawn
        // because of focus.
        int changed = 0;
        for (int y = 0; y < with.height(); ++y)
            for (int x = 0; x < with.width(); ++x)
                changed += with.pixel(x, y) != without.pixel(x, y) ? 1 : 0;
        EXPECT_EQ(changed, 0) << "pixels drawn with the keyboard on it";
    }
    // Restores the flash time so later tests keep the platform's blink.
    QApplication::setCursorFlashTime(flashTime);
}

// The header's badges wrap onto further lines, and the title and badges go
// under the tile, on a page narrower than they are on one line (the window
// on a small screen, at a high scale): nothing lies past the page, which
// cannot scroll sideways. On a wide page they stand on one line.
TEST_F(AIInsightWindowViewTest, TheHeadersBadgesWrapWithinANarrowPage)
{
    // Figures the header shows as badges; with these the system window shows three.
    monitor.cpuUsage = 87.0;
    monitor.batteryPercentage = std::optional<int>(76);
    server.enqueue(ScriptedResponse::json(200, answer("Busy.", "It is indexing.")));
    auto view = make(live(InsightMetricType::systemDiagnosis(), std::nullopt));
    // Its window holds it at the size the screen has room for.
    view->setMinimumSize(0, 0);
    // 320 is narrower than the header laid out on one line.
    view->resize(320, 700);
    view->show();
    ASSERT_TRUE(settle(*view));
    auto* scroll = find<QScrollArea>(*view, "aiInsight.scroll");
    ASSERT_NE(scroll, nullptr);
    const QWidget* viewport = scroll->viewport();
    const QWidget* page = scroll->widget();
    const QWidget* tile = find(*view, "aiInsight.tile");
    const QWidget* title = find(*view, "aiInsight.title");
    const QList<CapsuleBadge*> badges = view->findChildren<CapsuleBadge*>(QStringLiteral("aiInsight.badge"));
    ASSERT_EQ(badges.size(), 3);
    // A widget's rectangle in viewport coordinates, so that every place is compared in one frame.
    const auto at = [viewport](const QWidget* widget) { return QRect(widget->mapTo(viewport, QPoint(0, 0)), widget->size()); };
    // Narrow, middle and wide widths, resizing the same view each time.
    for (const int width : { 320, 508, 1000 }) {
        SCOPED_TRACE(width);
        view->resize(width, 700);
        // Posted layout requests are handled on each poll until the page fits inside the viewport,
        // within 2000.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            return page->width() <= viewport->width();
        }, 2000));
        // The page can shrink to the viewport, so no minimum width forces sideways scrolling.
        EXPECT_LE(page->minimumSizeHint().width(), viewport->width());
        EXPECT_EQ(testsupport::textsWrappedWithRoomToSpare(page), QStringList());
        QSet<int> lines;
        for (qsizetype i = 0; i < badges.size(); ++i) {
            const QRect badge = at(badges[i]);
            EXPECT_GE(badge.left(), 0) << badges[i]->spec().text.toStdString();
            EXPECT_LE(badge.right(), viewport->rect().right()) << badges[i]->spec().text.toStdString();
            for (qsizetype j = i + 1; j < badges.size(); ++j)
                EXPECT_FALSE(badge.intersects(at(badges[j]))) << i << " and " << j;
            // Badges that share a top edge sit on one line, so the size of the set counts lines.
            lines.insert(badge.top());
        }
        EXPECT_LE(at(title).right(), viewport->rect().right());
        // At 320 the badges take more than one line and the title sits below the tile.
        if (width == 320) {
            EXPECT_GT(lines.size(), 1);
            EXPECT_GE(at(title).top(), at(tile).bottom());
        }
        // At 1000 all badges share one line and the title sits to the right of the tile.
        if (width == 1000) {
            EXPECT_EQ(lines.size(), 1);
            EXPECT_GT(at(title).left(), at(tile).right());
        }
    }
}

// The header's live figures change with every publication: at any width the
// badges and Manage Process keep their places, so the header keeps its
// height and the content below its place, and nothing lies past the page.
TEST_F(AIInsightWindowViewTest, TheContentBelowTheBadgesStaysPutAsTheFiguresChange)
{
    struct Figures {
        double cpu;
        double ram; // bytes in use
    };
    struct Subject {
        const char* what;
        SelectedInsight insight;
        QList<Figures> figures;
    };
    // 2^30 bytes.
    const double gigabyte = 1073741824.0;
    // Each subject goes through small, extreme and middle figures, such as 812.4 percent CPU for a
    // process, so the widest badge texts are tried.
    const Subject subjects[] = {
        { "the whole system", live(InsightMetricType::systemDiagnosis(), std::nullopt),
          { { 3, 0 }, { 100, 999.4 * gigabyte }, { 47, 0.5 * gigabyte } } },
        { "a process's CPU", live(InsightMetricType::processCPU("compiler")), { { 0, 0 }, { 812.4, 0 }, { 38.2, 0 } } },
    };
    monitor.batteryPercentage = std::optional<int>(76);
    // A total of 1024 gigabytes makes 999.4 gigabytes in use a valid figure.
    monitor.ramTotal = 1024 * gigabyte;
    monitor.ramWired = 0.0;
    monitor.ramCompressed = 0.0;
    for (const Subject& subject : subjects) {
        SCOPED_TRACE(subject.what);
        server.enqueue(ScriptedResponse::json(200, answer("Busy.", "It is indexing.")));
        auto view = make(subject.insight);
        view->setMinimumSize(0, 0);
        view->show();
        ASSERT_TRUE(settle(*view));
        auto* scroll = find<QScrollArea>(*view, "aiInsight.scroll");
        ASSERT_NE(scroll, nullptr);
        const QWidget* viewport = scroll->viewport();
        const QWidget* header = find(*view, "aiInsight.header");
        const QWidget* content = find(*view, "aiInsight.content");
        ASSERT_NE(header, nullptr);
        ASSERT_NE(content, nullptr);
        // The places watched: the header first, the content second, then every badge and Manage
        // Process where it is shown.
        QList<const QWidget*> watched { header, content };
        const QList<CapsuleBadge*> badges = view->findChildren<CapsuleBadge*>(QStringLiteral("aiInsight.badge"));
        ASSERT_FALSE(badges.isEmpty());
        for (const CapsuleBadge* badge : badges)
            watched.append(badge);
        if (QWidget* manage = find(*view, "aiInsight.manageProcess"); manage && !manage->isHidden())
            watched.append(manage);
        for (const int width : { 320, 508, 1000 }) {
            SCOPED_TRACE(width);
            view->resize(width, 700);
            // The places under the first figures, which every later set of figures must match.
            std::optional<QList<QRect>> first;
            for (const Figures& f : subject.figures) {
                SCOPED_TRACE(f.cpu);
                monitor.cpuUsage = f.cpu;
                monitor.ramActive = f.ram;
                // A single process named compiler that carries the CPU figure.
                QList<ProcessDetail> processes { monitortest::process(301, "compiler", f.cpu, 2) };
                monitor.allProcesses = processes;
                // The text the first badge should show for these figures, taken from the
                // presenter.
                const QString expected = AIInsightPresenter::headerBadges(subject.insight, monitor).first().text;
                // Places of the watched widgets in viewport coordinates, taken once the first
                // badge shows the new text, or std::nullopt when it never does.
                const auto places = testsupport::settledPlaces(viewport, watched,
                                                               [&] { return badges.first()->spec().text == expected; });
                ASSERT_TRUE(places.has_value());
                // From index 2 on are the badges and Manage Process, which must lie wholly inside
                // the viewport; the header and content may extend beyond it.
                for (qsizetype i = 2; i < places->size(); ++i)
                    EXPECT_TRUE(viewport->rect().contains(places->at(i))) << watched[i]->objectName().toStdString();
                if (!first)
                    first = places;
                // The header, content and badges keep the same places under every set of figures
                // at this width.
                EXPECT_EQ(*places, *first) << "header, content, badges";
            }
        }
    }
}

TEST_F(AIInsightWindowViewTest, Pictures)
{
    struct Shot {
        const char* name;
        SelectedInsight insight;
        std::optional<ScriptedResponse> reply;
    };
    // Fixed figures give each picture's header the same content on every run.
    monitor.cpuUsage = 63.0;
    monitor.ramTotal = 16.0 * 1073741824.0;
    monitor.ramFree = 6.0 * 1073741824.0;
    monitor.batteryPercentage = std::optional<int>(76);
    // One shot per state: loading, identity, result, allowance used up on a historical snapshot,
    // and failure.
    const Shot shots[] = {
        { "ai-insight-loading", live(InsightMetricType::systemDiagnosis(), std::nullopt),
          ScriptedResponse::hanging() },
        { "ai-insight-identity", live(InsightMetricType::processCPU(QStringLiteral("mds_stores")), "38.5%"),
          ScriptedResponse::json(200, QJsonObject { { "ok", true },
                                                    { "severity", "nominal" },
                                                    { "summary", "The indexer that keeps search up to date." },
                                                    { "detailed", "It reads new and changed files and records their "
                                                                  "contents so that search finds them.\n\nIt runs "
                                                                  "**in the background** and slows down when you work." },
                                                    { "cache_status", "shared_cache_hit" },
                                                    { "ai_usage", QJsonObject { { "used", 13 }, { "limit", 20 } } } }) },
        { "ai-insight-result", live(InsightMetricType::systemDiagnosis(), std::nullopt),
          ScriptedResponse::json(200, withActions(answer("Busy.",
                                                         "The CPU is busy with **indexing** after an update.\n\n"
                                                         "Memory is fine: `6 GB` are free.",
                                                         "warning", 17, 20))) },
        { "ai-insight-allowance-used",
          SelectedInsight(InsightMetricType::processRAM(QStringLiteral("browser")), QStringLiteral("31.2%"),
                          InsightContextMode::historicalSnapshot, QStringLiteral("RAM 31.2% at 14:05")),
          ScriptedResponse::json(429, QJsonObject { { "error", "You have used all 20 AI explanations this month." },
                                                    { "ai_usage", QJsonObject { { "used", 20 }, { "limit", 20 } } } }) },
        { "ai-insight-error", live(InsightMetricType::systemMemoryPressure(QStringLiteral("Warning"))),
          ScriptedResponse::json(500, QJsonObject { { "error", "The service is not available right now." } }) },
    };
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.name);
        // Cleared so that each shot's allowance comes only from its own reply.
        quotaStore.storedQuota = std::optional<AIQuota>();
        if (shot.reply)
            server.enqueue(*shot.reply);
        auto view = make(shot.insight);
        view->show();
        // A hanging reply never answers, so the loading shot waits for the request to arrive
        // instead of settling. It then fixes the dots' elapsed time so the picture is the same on
        // each run.
        if (QString::fromLatin1(shot.name).endsWith(QLatin1String("loading"))) {
            ASSERT_TRUE(server.waitForRequests(server.requestCount() + 1));
            for (auto* dots : view->findChildren<LoaderDots*>())
                dots->setElapsedForTesting(0.3);
        } else {
            ASSERT_TRUE(settle(*view));
        }
        // Rendered at 900 by 700 under the shot's name.
        testsupport::renderPicture(view.get(), QString::fromLatin1(shot.name), QSize(900, 700));
    }
}

TEST_F(AIInsightWindowViewTest, AFailureIsReadAndTheKeyboardStaysOnTryAgain)
{
    // Both requests fail: the first on show, the second from Try Again.
    server.enqueue(ScriptedResponse::json(503, QJsonObject { { "error", "Busy right now" } }));
    server.enqueue(ScriptedResponse::json(503, QJsonObject { { "error", "Still busy" } }));
    auto view = make(live(InsightMetricType::systemDiagnosis(), std::nullopt));
    testsupport::AccessibleEventLog reader; // a screen reader listens
    view->show();
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    ASSERT_TRUE(settle(*view));
    auto* tryAgain = find<QPushButton>(*view, "aiInsight.tryAgain");
    ASSERT_TRUE(tryAgain);
    // The failure comes to the keyboard, which readers follow: they read
    // the button with its reason.
    const auto reason = [](QPushButton* button) {
        return QAccessible::queryAccessibleInterface(button)->text(QAccessible::Description);
    };
    // On failure the keyboard goes to Try Again.
    EXPECT_EQ(QApplication::focusWidget(), tryAgain);
    EXPECT_EQ(reason(tryAgain), QStringLiteral("Analysis Unavailable. Busy right now"));

    // Pressed from the keyboard, it fails again: the keyboard is on the new
    // Try Again, read with the new reason, and nothing is said twice.
    QTest::keyClick(tryAgain, Qt::Key_Space);
    ASSERT_TRUE(settle(*view));
    // Deletes widgets queued with deleteLater, so find cannot return an earlier Try Again that is
    // still waiting for deletion.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    tryAgain = find<QPushButton>(*view, "aiInsight.tryAgain");
    ASSERT_TRUE(tryAgain);
    EXPECT_EQ(QApplication::focusWidget(), tryAgain);
    EXPECT_EQ(reason(tryAgain), QStringLiteral("Analysis Unavailable. Still busy"));
    // The reason is read with the button, so no separate announcement is made.
    EXPECT_TRUE(testsupport::shownAnnouncements(view.get()).isEmpty());
}

TEST_F(AIInsightWindowViewTest, AFailureWhileTheKeyboardIsElsewhereIsAnnouncedAndLeavesTheKeyboardThere)
{
    // The first reply is the identity answer; the 503 is for the diagnosis requested below.
    server.enqueue(ScriptedResponse::json(200, answer("A text editor.", "Edits.", "nominal", 3, 20)));
    server.enqueue(ScriptedResponse::json(503, QJsonObject { { "error", "Busy right now" } }));
    auto view = make(live(InsightMetricType::processCPU(QStringLiteral("editor"))));
    view->show();
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    ASSERT_TRUE(settle(*view));
    auto* manage = find<QPushButton>(*view, "aiInsight.manageProcess");
    // With the keyboard on Manage Process, the failure must not move it.
    manage->setFocus(Qt::TabFocusReason);

    testsupport::AccessibleEventLog reader; // a screen reader listens
    // Called on the model rather than through a click, so the keyboard stays on Manage Process.
    view->model().diagnose();
    ASSERT_TRUE(settle(*view));
    ASSERT_TRUE(find(*view, "aiInsight.error"));
    EXPECT_EQ(QApplication::focusWidget(), manage);
    // The wait, then the failure, each as it appears.
    EXPECT_EQ(testsupport::shownAnnouncements(view.get()),
              (QStringList { QStringLiteral("Analyzing..."), QStringLiteral("Analysis Unavailable. Busy right now") }));
    // The page's first stop reads it too.
    EXPECT_EQ(testsupport::heardOnArrival(find(*view, "aiInsight.scroll")),
              QStringLiteral("AI insight Analysis Unavailable. Busy right now"));
}

// The allowance used up shows a notice in place of the answer, which has no
// control of its own: the keyboard goes on to the page, which reads it, and
// nothing more is said. With the keyboard elsewhere the wait and the notice
// are said as they appear. With an answer the page reads its name alone.
TEST_F(AIInsightWindowViewTest, TheAllowanceUsedUpIsReadWithThePageAndToldWhereTheKeyboardIsNot)
{
    // Builds a fresh used-up reply each time it is called, since both parts below queue one.
    const auto usedUp = [] {
        return ScriptedResponse::json(
            429, QJsonObject { { "error", "You have used all 20 AI explanations this month." },
                               { "ai_usage", QJsonObject { { "used", 20 }, { "limit", 20 } } } });
    };
    const QString notice
        = QStringLiteral("Monthly AI allowance used. You have used all 20 AI explanations this month.");
    testsupport::AccessibleEventLog reader; // a screen reader listens
    {
        // This first window lives in its own scope, so it is gone before the second part.
        server.enqueue(usedUp());
        auto view = make(live(InsightMetricType::systemDiagnosis(), std::nullopt));
        view->show();
        view->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
        ASSERT_TRUE(settle(*view));
        ASSERT_TRUE(find(*view, "aiInsight.quotaExhausted"));
        auto* page = find<QScrollArea>(*view, "aiInsight.scroll");
        // The notice has no control, so the keyboard lands on the page itself.
        EXPECT_EQ(QApplication::focusWidget(), page);
        // The page is read with its name and the notice, and nothing else is announced.
        EXPECT_EQ(testsupport::heardOnArrival(page), QStringLiteral("AI insight ") + notice);
        EXPECT_TRUE(testsupport::shownAnnouncements(view.get()).isEmpty());
    }

    // A fresh allowance again, and two replies: the identity answer on show, then the used-up
    // reply for the diagnosis.
    quotaStore.storedQuota = std::optional<AIQuota>();
    server.enqueue(ScriptedResponse::json(200, answer("A text editor.", "Edits.", "nominal", 3, 20)));
    server.enqueue(usedUp());
    auto view = make(live(InsightMetricType::processCPU(QStringLiteral("editor"))));
    view->show();
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    ASSERT_TRUE(settle(*view));
    ASSERT_TRUE(find(*view, "aiInsight.identity"));
    auto* page = find<QScrollArea>(*view, "aiInsight.scroll");
    // With an answer and no notice, the page reads its name alone.
    EXPECT_EQ(testsupport::heardOnArrival(page), QStringLiteral("AI insight"));
    auto* manage = find<QPushButton>(*view, "aiInsight.manageProcess");
    manage->setFocus(Qt::TabFocusReason);
    view->model().diagnose();
    // Read before settling: while the request runs, the page reads the waiting text.
    EXPECT_EQ(testsupport::heardOnArrival(page), QStringLiteral("AI insight Analyzing..."));
    ASSERT_TRUE(settle(*view));
    ASSERT_TRUE(find(*view, "aiInsight.quotaExhausted"));
    EXPECT_EQ(QApplication::focusWidget(), manage);
    // The wait and the notice are each announced once, in order, and the page's reading now
    // carries the notice.
    EXPECT_EQ(testsupport::shownAnnouncements(view.get()), (QStringList { QStringLiteral("Analyzing..."), notice }));
    EXPECT_EQ(testsupport::heardOnArrival(page), QStringLiteral("AI insight ") + notice);
}

} // namespace aiinsightwindowviewtest
