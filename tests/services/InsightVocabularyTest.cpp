/*
 * Checks the value types behind the AI insight feature. It covers the metric kinds with their raw
 * names and targets, how AIDiagnosis decodes and normalises a JSON reply, how AnswerMarkdown
 * reformats and cuts answer text, and the equality rules of AIExplainerResult and SelectedInsight.
 * Replies are written as JSON literals, turned into objects by the local parse helper and passed
 * to AIDiagnosis::fromReply. The field-by-field expectations document how a full, partly wrong or
 * incomplete reply is read.
 */
#include "services/AIDiagnosis.h"
#include "services/AIExplainerResult.h"
#include "services/AnswerMarkdown.h"
#include "services/InsightMetricType.h"
#include "services/SelectedInsight.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// Adds a failure that names the literal when it is not valid JSON. QJsonDocument then gives a null
// document whose object() is empty, so the test carries on with an empty reply instead of
// stopping.
QJsonObject parse(const char* json)
{
    QJsonParseError error;
    const auto document = QJsonDocument::fromJson(QByteArray(json), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << json;
    return document.object();
}

} // namespace

TEST(InsightMetricTypeTest, RawValuesTargetsAndIdentityCounterparts)
{
    struct Case {
        InsightMetricType type;
        const char* rawValue;
        const char* target;
        std::optional<InsightMetricType> counterpart;
    };
    // Each kind maps to a raw value and a target name. Only the CPU and RAM process kinds have a
    // counterpart, and it is the identity kind of the same process. The diagnosis kind takes no
    // argument and reports the fixed target "System Snapshot".
    const std::vector<Case> cases {
        {InsightMetricType::processCPU("Dock"), "cpu", "Dock", InsightMetricType::processIdentity("Dock")},
        {InsightMetricType::processRAM("Safari"), "ram", "Safari", InsightMetricType::processIdentity("Safari")},
        {InsightMetricType::processIdentity("Dock"), "process.identity", "Dock", std::nullopt},
        {InsightMetricType::systemMemoryPressure("Warning"), "memory_pressure", "Warning", std::nullopt},
        {InsightMetricType::systemThermal("Serious"), "thermal_state", "Serious", std::nullopt},
        {InsightMetricType::systemBattery("Good", 80, 120, 91), "battery_health", "Good", std::nullopt},
        {InsightMetricType::systemDiagnosis(), "system.diagnose", "System Snapshot", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rawValue);
        EXPECT_EQ(c.type.rawValue(), QString::fromUtf8(c.rawValue));
        EXPECT_EQ(c.type.targetName(), QString::fromUtf8(c.target));
        EXPECT_EQ(c.type.identityCounterpart(), c.counterpart);
    }
}

// Equality needs the same case and equal carried values. Text compares with case: "Dock" differs
// from "dock". The same text in two different cases also differs. For battery, an absent third
// value differs from 5, and 89 differs from 90 in the last place.
TEST(InsightMetricTypeTest, EqualityComparesTheCaseAndEveryCarriedValue)
{
    EXPECT_EQ(InsightMetricType::processCPU("Dock"), InsightMetricType::processCPU("Dock"));
    EXPECT_NE(InsightMetricType::processCPU("Dock"), InsightMetricType::processCPU("dock"));
    EXPECT_NE(InsightMetricType::processCPU("Dock"), InsightMetricType::processRAM("Dock"));
    EXPECT_NE(InsightMetricType::systemMemoryPressure("Normal"), InsightMetricType::systemThermal("Normal"));
    EXPECT_EQ(InsightMetricType::systemBattery("Good", 80, 5, 90), InsightMetricType::systemBattery("Good", 80, 5, 90));
    EXPECT_NE(InsightMetricType::systemBattery("Good", 80, std::nullopt, 90),
              InsightMetricType::systemBattery("Good", 80, 5, 90));
    EXPECT_NE(InsightMetricType::systemBattery("Good", 80, 5, 90), InsightMetricType::systemBattery("Good", 80, 5, 89));
    EXPECT_EQ(InsightMetricType::systemDiagnosis(), InsightMetricType::systemDiagnosis());
}

TEST(AIDiagnosisTest, FullReplyIsDecodedAndNormalised)
{
    // A complete reply. Members the decoder does not know ("unknown", and "extra" inside an
    // action) are ignored. A priority of 2.0 is accepted as the integer 2, and the summary is
    // trimmed at both ends.
    const auto diagnosis = AIDiagnosis::fromReply(parse(R"({
        "ok": true, "severity": "warning", "summary": "  Busy indexing.\n",
        "is_safe_to_quit": false,
        "detailed": "\n\nFirst paragraph.\nSecond.\n\n\nThird \r\n\ttabbed.\n",
        "actions": [{"priority": 1, "label": "Wait", "rationale": "It ends soon.", "extra": 3},
                    {"priority": 2.0, "label": "Pause", "rationale": "Saves power."}],
        "cache_status": "miss", "unknown": {"x": 1}
    })"));
    ASSERT_TRUE(diagnosis);
    EXPECT_EQ(diagnosis->severity, "warning");
    EXPECT_EQ(diagnosis->summary, "Busy indexing.");
    EXPECT_EQ(diagnosis->isSafeToQuit, false);
    // Only line feeds collapse; the carriage return, tab and spaces stay.
    EXPECT_EQ(diagnosis->detailed, "First paragraph.\n\nSecond.\n\nThird \r\n\n\ttabbed.");
    ASSERT_TRUE(diagnosis->actions);
    ASSERT_EQ(diagnosis->actions->size(), 2u);
    // AIDiagnosisAction compares priority, label and rationale, so the ignored "extra" member
    // cannot make it unequal.
    EXPECT_EQ(diagnosis->actions->at(0), (AIDiagnosisAction {1, "Wait", "It ends soon."}));
    EXPECT_EQ(diagnosis->actions->at(1).priority, 2);
    EXPECT_EQ(diagnosis->cacheStatus, "miss");
    // "miss" does not end in the cache-hit suffix that wasFree looks for.
    EXPECT_FALSE(diagnosis->wasFree());
}

TEST(AIDiagnosisTest, FallbackReadingKeepsOnlySummaryAndDetail)
{
    struct Case {
        const char* name;
        const char* json;
        std::optional<QString> cacheStatus;
    };
    // Every case here triggers the fallback reading. Any member that is missing or of the wrong
    // kind (severity, a whole action, a fractional priority, is_safe_to_quit, actions,
    // cache_status) still gives a diagnosis. In that diagnosis only summary and detailed survive,
    // severity becomes "nominal", isSafeToQuit is false and actions are absent. Even a valid
    // "actions": [] and true are dropped in the first case. A text cache_status is kept (last
    // case), but a number triggers the fallback and is lost.
    const std::vector<Case> cases {
        {"no severity", R"({"summary":"S","detailed":"D","actions":[],"is_safe_to_quit":true})", std::nullopt},
        {"action without rationale",
         R"({"severity":"critical","summary":"S","detailed":"D","actions":[{"priority":1,"label":"L"}]})",
         std::nullopt},
        {"fractional priority",
         R"({"severity":"critical","summary":"S","detailed":"D","actions":[{"priority":1.5,"label":"L","rationale":"R"}]})",
         std::nullopt},
        {"is_safe_to_quit as text", R"({"severity":"warning","summary":"S","detailed":"D","is_safe_to_quit":"yes"})",
         std::nullopt},
        {"actions not an array", R"({"severity":"warning","summary":"S","detailed":"D","actions":{}})", std::nullopt},
        {"cache status not text", R"({"severity":"warning","summary":"S","detailed":"D","cache_status":7})",
         std::nullopt},
        {"severity null keeps cache text", R"({"severity":null,"summary":"S","detailed":"D","cache_status":"hit"})",
         QStringLiteral("hit")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto diagnosis = AIDiagnosis::fromReply(parse(c.json));
        ASSERT_TRUE(diagnosis);
        EXPECT_EQ(diagnosis->severity, "nominal");
        EXPECT_EQ(diagnosis->summary, "S");
        EXPECT_EQ(diagnosis->detailed, "D");
        EXPECT_FALSE(diagnosis->isSafeToQuit);
        EXPECT_FALSE(diagnosis->actions);
        EXPECT_EQ(diagnosis->cacheStatus, c.cacheStatus);
    }
}

TEST(AIDiagnosisTest, NullOptionalsReadAsAbsentAndMissingTextsGiveNothing)
{
    // An explicit null for an optional member counts as absent rather than as the wrong kind, so
    // severity "notice" is kept instead of falling back to "nominal".
    const auto withNulls = AIDiagnosis::fromReply(
        parse(R"({"severity":"notice","summary":"S","detailed":"D","is_safe_to_quit":null,"actions":null,"cache_status":null})"));
    ASSERT_TRUE(withNulls);
    EXPECT_EQ(withNulls->severity, "notice");
    EXPECT_FALSE(withNulls->isSafeToQuit);
    EXPECT_FALSE(withNulls->actions);
    EXPECT_FALSE(withNulls->cacheStatus);

    // Without summary and a text detailed, there is no diagnosis at all: a missing detailed, a
    // numeric detailed, or a missing summary each give nothing.
    EXPECT_FALSE(AIDiagnosis::fromReply(parse(R"({"severity":"warning","summary":"S"})")));
    EXPECT_FALSE(AIDiagnosis::fromReply(parse(R"({"severity":"warning","summary":"S","detailed":5})")));
    EXPECT_FALSE(AIDiagnosis::fromReply(parse(R"({"detailed":"D"})")));
}

TEST(AIDiagnosisTest, DetailedParagraphsGetExactlyOneBlankLine)
{
    // One line feed becomes a blank line, three collapse to one, and the trailing feed is dropped:
    // "One\nTwo\n\n\nThree\n" becomes "One\n\nTwo\n\nThree".
    const auto diagnosis = AIDiagnosis::fromReply(
        parse(R"({"severity":"x","summary":"s","detailed":"One\nTwo\n\n\nThree\n"})"));
    ASSERT_TRUE(diagnosis);
    EXPECT_EQ(diagnosis->detailed, "One\n\nTwo\n\nThree");
}

TEST(AIDiagnosisTest, LineBreaksInsideFencedBlocksAndTablesStayAsTheyAre)
{
    struct Case {
        const char* name;
        const char* detailed;
        const char* expected;
    };
    // Lines are split into blocks. Each list item becomes its own paragraph. Inside a fenced block
    // or a table, single line feeds and blank lines stay as they are, and a blank line is added
    // only around the block. A fence may be indented and may use backticks or tildes. Only a fence
    // at least as long as the opening one closes it, so "```" inside "````" is content. An
    // unclosed fence runs to the end of the text. An info text holding a backtick opens no fence.
    // A table needs a delimiter row with as many cells as its header, with or without outer pipes.
    const Case cases[] = {
        { "numbered list", "Steps:\n1. Open\n2. Run\n3. Restart", "Steps:\n\n1. Open\n\n2. Run\n\n3. Restart" },
        { "fenced code keeps its blank line", "Run:\n```sh\ntop -o cpu\n\n\nkill 12\n```\nDone.",
          "Run:\n\n```sh\ntop -o cpu\n\n\nkill 12\n```\n\nDone." },
        { "tilde fence inside a list item", "1. Open:\n   ~~~\n   a\n   b\n   ~~~\n2. Next",
          "1. Open:\n\n   ~~~\n   a\n   b\n   ~~~\n\n2. Next" },
        { "a longer closing fence closes", "````\n```\nx\n`````\ny", "````\n```\nx\n`````\n\ny" },
        { "an unclosed fence runs to the end", "A\n```\nx\n\ny", "A\n\n```\nx\n\ny" },
        { "backticks in the info text open no fence", "``` a`b\nc", "``` a`b\n\nc" },
        { "table", "Figures:\n| A | B |\n|---|:-:|\n| 1 | 2 |\n| 3 | 4 |\nAfter.",
          "Figures:\n\n| A | B |\n|---|:-:|\n| 1 | 2 |\n| 3 | 4 |\n\nAfter." },
        { "table without outer pipes", "A | B\n--- | ---\n1 | 2", "A | B\n--- | ---\n1 | 2" },
        { "delimiter of another width is no table", "| A | B |\n|---|\n| 1 | 2 |",
          "| A | B |\n\n|---|\n\n| 1 | 2 |" },
        { "pipes alone are no table", "a | b\nc | d", "a | b\n\nc | d" },
        { "carriage returns stay", "A\r\nB", "A\r\n\nB" },
    };
    for (const Case& c : cases) {
        QJsonObject reply { { "severity", "notice" }, { "summary", "s" }, { "detailed", c.detailed } };
        const auto diagnosis = AIDiagnosis::fromReply(reply);
        ASSERT_TRUE(diagnosis) << c.name;
        EXPECT_EQ(diagnosis->detailed, QString::fromLatin1(c.expected)) << c.name;
    }
}

// excerpt(text, maxUnits, maxTables, maxCharacters) keeps whole blocks while at most maxUnits
// blocks and maxTables tables are used and the length, counted in UTF-16 code units, stays within
// maxCharacters. A fenced block counts as one block. cut is true whenever anything was dropped.
TEST(AIDiagnosisTest, AnExcerptCutsBetweenParagraphsAndNeverInsideACharacter)
{
    struct Case {
        const char* name;
        QString text;
        qsizetype maxUnits;
        qsizetype maxTables;
        qsizetype maxCharacters;
        QString expected;
        bool cut;
    };
    const QString face = QString::fromUtf8("\xF0\x9F\x98\x80"); // one character, two code units
    // Worked numbers: "Alpha\n\nBeta" is 5+2+4 = 11 units, within 12, and adding "\n\nGamma" would
    // pass 12. The kept code excerpt "Code follows:\n\n```sh\nline one\nline two\n```" is 42
    // units, the added closing fence included, and "\nline three" would bring it to 53, over 45.
    // The kept table is 39 units, and the next row would make it 49. With 35, header and delimiter
    // fit at 29 but a table with no row is dropped. With a limit of 4, "abc" plus the two-unit
    // character would need 5, so the character is dropped whole.
    const Case cases[] = {
        { "fits", "A\n\nB", 2, 1, 100, "A\n\nB", false },
        { "too many paragraphs", "A\n\nB\n\nC", 2, 1, 100, "A\n\nB", true },
        { "too many characters", "Alpha\n\nBeta\n\nGamma", 10, 1, 12, "Alpha\n\nBeta", true },
        { "a code block counts once", "A\n\n```\nx\n\ny\n```\n\nB", 2, 1, 100, "A\n\n```\nx\n\ny\n```", true },
        { "one long paragraph", "abcdef", 10, 1, 4, "abcd", true },
        { "a surrogate pair stays whole", "abc" + face + "d", 10, 1, 4, "abc", true },
        { "too many tables", "|a|\n|-|\n|1|\n\nB\n\n|c|\n|-|\n\nD", 10, 1, 100, "|a|\n|-|\n|1|\n\nB", true },
        { "pipes that make no table", "a | b\n\nc | d\n\ne | f", 10, 1, 100, "a | b\n\nc | d\n\ne | f", false },
        { "as many tables as allowed", "|a|\n|-|\n\n|c|\n|-|", 10, 2, 100, "|a|\n|-|\n\n|c|\n|-|", false },
        { "a long paragraph is cut before the word that passes", "Alpha beta gamma", 10, 1, 12, "Alpha beta", true },
        { "white space before the cut goes", "Alpha  beta gamma", 10, 1, 8, "Alpha", true },
        { "a fenced block keeps the lines that fit and is closed",
          "Code follows:\n\n```sh\nline one\nline two\nline three\n```\n\nAfter.", 10, 1, 45,
          "Code follows:\n\n```sh\nline one\nline two\n```", true },
        { "a first line of code too long alone keeps its beginning", "```\n" + QString(20, QLatin1Char('x')) + "\n```", 10, 1, 12,
          "```\nxxxx\n```", true },
        { "an indented fence is closed as it was opened", "1. Open:\n\n   ~~~~\n   a\n   b\n   ~~~~", 10, 1, 30,
          "1. Open:\n\n   ~~~~\n   a\n   ~~~~", true },
        { "a fence with no room for code is left out", "Intro\n\n```\ncode\n```", 10, 1, 9, "Intro", true },
        { "a table keeps its header and the rows that fit",
          "Figures:\n\n| A | B |\n|---|---|\n| 1 | 2 |\n| 3 | 4 |", 10, 1, 45,
          "Figures:\n\n| A | B |\n|---|---|\n| 1 | 2 |", true },
        { "a table with no room for a row is left out", "Figures:\n\n| A | B |\n|---|---|\n| 1 | 2 |", 10, 1, 35,
          "Figures:", true },
    };
    for (const Case& c : cases) {
        // Text that is cut inside a paragraph stops at the last word boundary and loses the white
        // space before it: "Alpha  beta gamma" at 8 keeps only "Alpha". A cut fence is closed with
        // the opening line's indent and fence text, for example "   ~~~~".
        const AnswerMarkdown::Excerpt excerpt = AnswerMarkdown::excerpt(c.text, c.maxUnits, c.maxTables, c.maxCharacters);
        EXPECT_EQ(excerpt.text, c.expected) << c.name;
        EXPECT_EQ(excerpt.cut, c.cut) << c.name;
    }
}

TEST(AIDiagnosisTest, WasFreeNeedsACacheHitSuffix)
{
    AIDiagnosis diagnosis;
    EXPECT_FALSE(diagnosis.wasFree());
    // wasFree is true only for these cases: texts ending in "cache_hit", with case. Text after it,
    // other capitals, an empty text or an absent status all give false.
    for (const char* status : {"client_cache_hit", "cache_hit", "server_cache_hit"}) {
        diagnosis.cacheStatus = QString::fromUtf8(status);
        EXPECT_TRUE(diagnosis.wasFree()) << status;
    }
    for (const char* status : {"miss", "cache_hit_partial", "CACHE_HIT", ""}) {
        diagnosis.cacheStatus = QString::fromUtf8(status);
        EXPECT_FALSE(diagnosis.wasFree()) << status;
    }
}

TEST(AIDiagnosisTest, EncodingLeavesOutAbsentMembersAndDecodesBack)
{
    AIDiagnosis diagnosis;
    diagnosis.severity = "critical";
    diagnosis.summary = "S";
    diagnosis.detailed = "D";
    // Absent optionals are left out of the object rather than written as null. keys() returns the
    // names sorted, which is why the expected list is alphabetical.
    const QJsonObject minimal = diagnosis.toJson();
    EXPECT_EQ(minimal.keys(), (QStringList {"detailed", "severity", "summary"}));

    diagnosis.isSafeToQuit = true;
    diagnosis.actions = std::vector<AIDiagnosisAction> {{3, "Quit", "Frees memory."}};
    diagnosis.cacheStatus = "miss";
    // With every optional filled in, decode reverses toJson exactly, nested actions included.
    EXPECT_EQ(AIDiagnosis::decode(diagnosis.toJson()), diagnosis);
}

TEST(AIExplainerResultTest, CasesCarryTheirValues)
{
    AIDiagnosis diagnosis;
    diagnosis.summary = "S";
    // The result holds one kind plus its payload. diagnosis() has a value only for success, and
    // message() carries the text of the other kinds.
    const auto success = AIExplainerResult::success(diagnosis);
    EXPECT_EQ(success.kind(), AIExplainerResult::Kind::success);
    EXPECT_EQ(success.diagnosis(), diagnosis);

    const auto exhausted = AIExplainerResult::quotaExhausted("Used up");
    EXPECT_EQ(exhausted.kind(), AIExplainerResult::Kind::quotaExhausted);
    EXPECT_EQ(exhausted.message(), "Used up");
    EXPECT_FALSE(exhausted.diagnosis());

    // Equality compares the kind as well as the message, so an error and a quota exhaustion with
    // the same text differ.
    EXPECT_NE(AIExplainerResult::error("Used up"), exhausted);
    EXPECT_EQ(AIExplainerResult::error("x"), AIExplainerResult::error("x"));
}

TEST(SelectedInsightTest, EverySeparateRequestIsNew)
{
    // Each construction draws a new non-null id, and equality includes it. Two requests for the
    // same metric, usage and mode are unequal, while a copy, which keeps the id, is equal.
    const SelectedInsight first(InsightMetricType::processCPU("Dock"), QStringLiteral("12%"), InsightContextMode::live,
                                std::nullopt);
    const SelectedInsight second(InsightMetricType::processCPU("Dock"), QStringLiteral("12%"), InsightContextMode::live,
                                 std::nullopt);
    EXPECT_NE(first, second);
    EXPECT_NE(first.id(), second.id());
    EXPECT_FALSE(first.id().isNull());

    const SelectedInsight copy = first;
    EXPECT_EQ(copy, first);
    EXPECT_EQ(copy.type(), InsightMetricType::processCPU("Dock"));
    EXPECT_EQ(copy.usageString(), "12%");
    EXPECT_EQ(copy.contextMode(), InsightContextMode::live);
    EXPECT_FALSE(copy.displayString());

    // Usage and display strings are optional, and a historical snapshot is built here with no
    // usage string at all.
    const SelectedInsight snapshot(InsightMetricType::processRAM("Mail"), std::nullopt,
                                   InsightContextMode::historicalSnapshot, std::nullopt);
    EXPECT_EQ(snapshot.contextMode(), InsightContextMode::historicalSnapshot);
    EXPECT_FALSE(snapshot.usageString());
}
