/*
 * Tests the path a session's CSV text takes from a proposed file name to a written file.
 * suggestedFileName builds the name, optionally checking a folder for names already taken.
 * exportSession resolves the window with dialogWindow, asks a SaveFileDialog (a fake here, or the
 * shared QFileDialog one), passes the chosen path to saveExportedSessionCSV, and reports a Result
 * of outcome, path and error to a callback. failureMessage turns a failed Result into the words a
 * user sees. Several tests change HOME, XDG_CONFIG_HOME, the current folder or folder permissions,
 * and put them back before they end.
 */
#include "history/DatabaseManager.h"
#include "support/FakeClock.h"
#include "support/FullDisk.h"
#include "views/kit/SessionCsvExport.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Answers every question with a fixed path, remembering what it was asked.
class FakeSaveDialog final : public SaveFileDialog {
public:
    explicit FakeSaveDialog(QString answer) : m_answer(std::move(answer)) { }
    // Calls done before returning, so by the time exportSession returns its callback has already
    // run; the tests rely on this when they check result on the very next line.
    void ask(QWidget* window, const Request& request, std::function<void(const QString&)> done) override
    {
        ++asked;
        lastWindow = window;
        lastRequest = request;
        // An empty answer stands for the user cancelling, as the cancel test below uses it.
        done(m_answer);
    }
    // Counts calls so a test can prove the dialog was never consulted.
    int asked = 0;
    QWidget* lastWindow = nullptr;
    Request lastRequest;

private:
    QString m_answer;
};

// Gives "<missing>" instead of empty bytes when the file cannot be opened, so a missing file never
// compares equal to an empty one.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

// Each pair is a session name and the file name proposed for it: slashes become '-', a leading dot
// gets a '_' in front, and an empty or all-blank name falls back to a fixed default.
TEST(SessionCsvExportTest, SuggestedNames)
{
    const std::pair<QString, QString> cases[] = {
        { QStringLiteral("Compile run"), QStringLiteral("Compile run.csv") },
        { QStringLiteral("  Build  \n"), QStringLiteral("Build.csv") },
        { QString(), QStringLiteral("Corvanta Session.csv") },
        { QStringLiteral(" \t "), QStringLiteral("Corvanta Session.csv") },
        { QStringLiteral("a/b/../c"), QStringLiteral("a-b-..-c.csv") },
        { QStringLiteral("..hidden"), QStringLiteral("_.hidden.csv") },
        // Line breaks and tabs part words as spaces; other controls and the
        // marks that reorder text are left out.
        { QStringLiteral("tab\there\x01"), QStringLiteral("tab here.csv") },
        { QStringLiteral("\u202Etxt.live\n2enil\tfinal"), QStringLiteral("txt.live 2enil final.csv") },
        { QStringLiteral("\u2067abc\u2069 \u200Fdef\u202C\u061C"), QStringLiteral("abc def.csv") },
        { QStringLiteral("\u202E.hidden"), QStringLiteral("_hidden.csv") },
        { QStringLiteral("\u0645\u0631\u062D\u0628\u0627 abc"), QStringLiteral("\u0645\u0631\u062D\u0628\u0627 abc.csv") },
        { QStringLiteral("Session Mar 5, 14:07"), QStringLiteral("Session Mar 5, 14:07.csv") },
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(SessionCsvExport::suggestedFileName(name), expected) << name.toStdString();
}

TEST(SessionCsvExportTest, SavesTheStoresExportThroughTheDialog)
{
    QTemporaryDir dir;
    testsupport::FakeClock clock;
    DatabaseManager store(dir.filePath(QStringLiteral("history.sqlite")));
    // The session name and, below, the process name carry commas and double quotes, so the store's
    // text has quoted fields; the check afterwards only compares bytes.
    const auto id = store.startSession(QStringLiteral("Render, \"final\""));
    ASSERT_TRUE(id);
    store.insertSessionSample(42.5, 60, 2e9, 100, 200, 61, MemoryPressureLevel::warning, QStringLiteral("Nominal"),
                              QStringLiteral("cc1plus, \"x\""), 21.5);
    store.stopSession();
    const QString text = store.exportSessionCSV(*id);
    // Guards against an empty export, which would make the byte comparison below pass on an empty
    // file.
    ASSERT_TRUE(text.startsWith(QStringLiteral("Timestamp,CPU %")));

    QWidget window;
    // The export is started from a child widget, yet the dialog must be given the top-level
    // window, as the check on lastWindow shows.
    auto* child = new QWidget(&window);
    const QString target = dir.filePath(QStringLiteral("out.csv"));
    FakeSaveDialog dialog(target);
    // An optional, so a callback that never ran shows as missing rather than as a default Result.
    std::optional<SessionCsvExport::Result> result;
    SessionCsvExport::exportSession(child, QStringLiteral("Render"), text,
                                    [&](const SessionCsvExport::Result& r) { result = r; }, &dialog);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->outcome, SessionCsvExport::Outcome::saved);
    EXPECT_EQ(contents(target), text.toUtf8()); // UTF-8, no byte-order mark, exactly the store's text
    EXPECT_EQ(dialog.lastWindow, &window);
    EXPECT_EQ(dialog.lastRequest.title, QStringLiteral("Export Session CSV"));
    EXPECT_EQ(dialog.lastRequest.suggestedName, QStringLiteral("Render.csv"));
    EXPECT_EQ(dialog.lastRequest.nameFilter, QStringLiteral("CSV (*.csv)"));

    // Saving again replaces the file.
    SessionCsvExport::exportSession(&window, QStringLiteral("Render"), QStringLiteral("No data"), {}, &dialog);
    // The export before this passed an empty callback, and the file still changed, so
    // exportSession writes whether or not anyone is told.
    EXPECT_EQ(contents(target), QByteArray("No data"));
}

TEST(SessionCsvExportTest, CancelWritesNothingAndFailuresComeBack)
{
    QTemporaryDir dir;
    QWidget window;

    // The dialog answers with an empty path, which must count as a cancel and write nothing.
    FakeSaveDialog cancel { QString() };
    std::optional<SessionCsvExport::Result> result;
    SessionCsvExport::exportSession(&window, QStringLiteral("x"), QStringLiteral("text"),
                                    [&](const SessionCsvExport::Result& r) { result = r; }, &cancel);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->outcome, SessionCsvExport::Outcome::cancelled);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());

    // A folder that does not exist: reported, not silently dropped.
    const QString missing = dir.filePath(QStringLiteral("no/such/folder/x.csv"));
    // Calls the writer directly, without a dialog.
    auto failed = SessionCsvExport::saveExportedSessionCSV(missing, QStringLiteral("text"));
    EXPECT_EQ(failed.outcome, SessionCsvExport::Outcome::failed);
    EXPECT_FALSE(failed.error.isEmpty());
    // The message names only the file, not its folder, between curly quotes, and then the reason.
    EXPECT_TRUE(SessionCsvExport::failureMessage(failed).startsWith(QStringLiteral("Could not save \u201Cx.csv\u201D.")));

    // A failed write leaves an existing file as it was.
    const QString existing = dir.filePath(QStringLiteral("kept.csv"));
    {
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old");
    }
    // The file itself is still writable, but no new file can be made beside it, so an export that
    // writes through a temporary copy must fail and leave "old" in place.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner); // the folder refuses new files
    failed = SessionCsvExport::saveExportedSessionCSV(existing, QStringLiteral("new"));
    // Permissions are put back before any check, so the temporary folder can still be removed.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Root ignores permission bits, so there the write may succeed and the checks would not hold.
    if (getuid() != 0) {
        EXPECT_EQ(failed.outcome, SessionCsvExport::Outcome::failed);
        EXPECT_EQ(contents(existing), QByteArray("old"));
    }
}

// A disk with no room: the export fails, says so, and neither empties the
// file it was to replace nor leaves one under a new name; short and long.
TEST(SessionCsvExportTest, AnExportThatDoesNotFitIsAFailureAndLosesNothing)
{
    // A short and a long export. With 10 rows the header is 20 characters and each row 23
    // ("2026-12-17T10:00:00Z,0" plus a newline), so 250 in all.
    for (const int rows : { 10, 300 }) {
        QString csv = QStringLiteral("timestamp,cpu_usage\n");
        for (int i = 0; i < rows; ++i)
            csv += QStringLiteral("2026-12-17T10:00:%1Z,%2\n").arg(i % 60, 2, 10, QLatin1Char('0')).arg(i % 100);
        // Each size is tried over an existing file and under a name not yet used.
        for (const bool over : { true, false }) {
            SCOPED_TRACE(testing::Message() << rows << " rows " << (over ? "over kept.csv" : "under a new name"));
            QTemporaryDir dir;
            const QString path = dir.filePath(over ? QStringLiteral("kept.csv") : QStringLiteral("new.csv"));
            // Known bytes in the file to be replaced, compared again after the failure.
            const QByteArray kept(1622, 'k');
            if (over) {
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(kept);
            }
            SessionCsvExport::Result result;
            {
                // The limit is half the text's length; the text is ASCII, so that is also half its
                // UTF-8 bytes, 125 bytes for 10 rows. It holds only inside these braces, so the
                // retry below runs without it.
                testsupport::FileSizeLimit full(static_cast<rlim_t>(csv.size() / 2));
                result = SessionCsvExport::saveExportedSessionCSV(path, csv);
            }
            EXPECT_EQ(result.outcome, SessionCsvExport::Outcome::failed);
            // The system's words, a sentence of their own.
            EXPECT_EQ(SessionCsvExport::failureMessage(result),
                      QStringLiteral("Could not save \u201C") + QFileInfo(path).fileName()
                          + QStringLiteral("\u201D. File too large."));
            EXPECT_EQ(contents(path), over ? kept : QByteArray("<missing>"));
            // Hidden files are counted too, so a temporary copy left by the failed write would be
            // caught: only kept.csv, or nothing.
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), over ? 1 : 0);

            // With room, the same export is written whole.
            result = SessionCsvExport::saveExportedSessionCSV(path, csv);
            // With no limit, the same call succeeds on the same path, so nothing the failure left
            // behind stands in its way.
            EXPECT_EQ(result.outcome, SessionCsvExport::Outcome::saved);
            EXPECT_EQ(contents(path), csv.toUtf8());
        }
    }
}

TEST(SessionCsvExportTest, NoWindowMeansNoDialog)
{
    FakeSaveDialog dialog(QStringLiteral("/tmp/never.csv"));
    std::optional<SessionCsvExport::Result> result;
    // With no widget there is no window to put a question on.
    ASSERT_EQ(SessionCsvExport::dialogWindow(nullptr), nullptr); // nothing shown in this test
    SessionCsvExport::exportSession(nullptr, QStringLiteral("x"), QStringLiteral("text"),
                                    [&](const SessionCsvExport::Result& r) { result = r; }, &dialog);
    ASSERT_TRUE(result);
    // The callback is still told, with its own outcome, and the dialog is never asked.
    EXPECT_EQ(result->outcome, SessionCsvExport::Outcome::noWindow);
    EXPECT_EQ(dialog.asked, 0);
}

TEST(SessionCsvExportTest, TheFileQuestionGivesTheKeyboardBackToItsWindow)
{
    // The question goes on a window that another window had taken the
    // keyboard from; whatever the window manager does, once the question is
    // answered the keyboard is back on the window it was asked on, with the
    // control that had it.
    QWidget window;
    auto* field = new QWidget(&window);
    field->setFocusPolicy(Qt::StrongFocus);
    window.show();
    field->setFocus();
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));

    // Both a cancel and a save must give the keyboard back.
    for (const bool accept : { false, true }) {
        std::optional<QString> answer;
        FileDialogSaveFileDialog::shared().ask(&window, { QStringLiteral("Export Session CSV"), QStringLiteral("x.csv"),
                                                          QStringLiteral("CSV (*.csv)"), QStringLiteral("csv"), QString() },
                                               [&](const QString& path) { answer = path; });
        // ask has returned while the question is still open, as a child of the window, so the test
        // can find it and answer it.
        auto* dialog = window.findChild<QFileDialog*>();
        ASSERT_NE(dialog, nullptr);
        // Another window takes the keyboard while the question is open, as happens when the user
        // switches away.
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        if (accept)
            static_cast<QDialog*>(dialog)->accept(); // as the Save button does
        else
            dialog->reject();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window)) << "accepted: " << accept;
        EXPECT_EQ(QApplication::focusWidget(), field);
        // The answer arrives whichever way the question was closed.
        ASSERT_TRUE(answer.has_value());
        // Runs pending deleteLater calls, so the answered dialog is gone before the next round
        // looks for a QFileDialog.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

namespace {

// Sets an environment variable for a scope.
class ScopedEnv {
public:
    // Records whether the variable was set at all, because putting back an empty value is not the
    // same as unsetting it.
    ScopedEnv(const char* name, const QByteArray& value) : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

} // namespace

TEST(SessionCsvExportTest, TheQuestionStartsInTheDocumentsFolderElseHome)
{
    QTemporaryDir home;
    QTemporaryDir elsewhere;
    ScopedEnv homeVariable("HOME", home.path().toUtf8());
    // Points the per-user settings inside the temporary home, so QStandardPaths works out the
    // documents folder from there and not from the real user's settings.
    ScopedEnv config("XDG_CONFIG_HOME", home.filePath(QStringLiteral(".config")).toUtf8());
    const QString startedIn = QDir::currentPath();
    // Moves the current folder elsewhere, so a start folder that fell back on it would fail the
    // checks.
    QDir::setCurrent(elsewhere.path()); // where the program was started from
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Stops the test before it creates anything in a real documents folder.
    ASSERT_TRUE(documents.startsWith(home.path())) << documents.toStdString();

    // No documents folder yet: home.
    EXPECT_EQ(QDir(SessionCsvExport::startFolder()), QDir(home.path()));
    // The documents folder once it exists.
    ASSERT_TRUE(QDir().mkpath(documents));
    EXPECT_EQ(QDir(SessionCsvExport::startFolder()), QDir(documents));

    // The real question opens there.
    QWidget window;
    window.show();
    std::optional<SessionCsvExport::Result> result;
    SessionCsvExport::exportSession(&window, QStringLiteral("Render"), QStringLiteral("text"),
                                    [&](const SessionCsvExport::Result& r) { result = r; });
    auto* dialog = window.findChild<QFileDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->directory(), QDir(documents));
    dialog->reject();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->outcome, SessionCsvExport::Outcome::cancelled);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Restores the current folder the process started from.
    QDir::setCurrent(startedIn);
}

namespace {

// Every hostile name of the table below, with what the question proposes for it.
struct ProposedName {
    const char* what;
    QString session;
    QString proposed;
};

std::vector<ProposedName> hostileNames()
{
    const auto repeated = [](const QString& piece, int times) { return piece.repeated(times); };
    // The expected name keeps 'a' and 121 accents: 1 + 242 + 4 for ".csv" makes 247 bytes; one
    // more accent would make 249, so the cut falls inside the character.
    const QString combining = QStringLiteral("a") + QString(300, QChar(0x0301)); // one character of 601 bytes
    // Worked sizes for the long cases: 244 a's + ".csv" is 248 bytes; 122 × 2 + 4 = 248; 81 × 3 +
    // 4 = 247 (82 would give 250); 61 × 4 + 4 = 248. In the spaces case the cut leaves trailing
    // spaces, which are dropped, leaving 243 a's.
    return {
        { "ordinary", QStringLiteral("Night shift"), QStringLiteral("Night shift.csv") },
        // The question reads double quotes as a list of names.
        { "quote", QStringLiteral("quote\"comma,x"), QStringLiteral("quote\u201Dcomma,x.csv") },
        { "quoted word and a line break", QStringLiteral("weird, \"quoted\"\nname"),
          QStringLiteral("weird, \u201Cquoted\u201D name.csv") },
        { "quotes only", QStringLiteral("\"\""), QStringLiteral("\u201C\u201D.csv") },
        { "quoted parts", QStringLiteral("\"a\" \"b\""), QStringLiteral("\u201Ca\u201D \u201Cb\u201D.csv") },
        // A leading tilde names a home folder.
        { "tilde", QStringLiteral("~"), QStringLiteral("_.csv") },
        { "tilde and a user", QStringLiteral("~root"), QStringLiteral("_root.csv") },
        { "tilde inside", QStringLiteral("a~b"), QStringLiteral("a~b.csv") },
        { "wildcards", QStringLiteral("a*b?c[d]"), QStringLiteral("a*b?c[d].csv") },
        { "dots", QStringLiteral(".."), QStringLiteral("_..csv") },
        { "a path", QStringLiteral("a/../b"), QStringLiteral("a-..-b.csv") },
        { "backslashes", QStringLiteral("\\\\server\\x"), QStringLiteral("\\\\server\\x.csv") },
        { "a variable", QStringLiteral("$HOME"), QStringLiteral("$HOME.csv") },
        { "spaces", QStringLiteral("   spaced   out   "), QStringLiteral("spaced   out.csv") },
        { "direction marks", QStringLiteral("\u202Eevil\u2066 x\u2069\u200F"), QStringLiteral("evil x.csv") },
        { "a lone surrogate", QStringLiteral("a") + QChar(0xDC00), QStringLiteral("a\uFFFD.csv") },
        // The whole name takes at most 248 bytes, cut between characters: a file
        // is written under a temporary name seven bytes longer.
        { "long", repeated(QStringLiteral("a"), 300), repeated(QStringLiteral("a"), 244) + QStringLiteral(".csv") },
        { "long, two bytes each", repeated(QStringLiteral("\u00E9"), 200),
          repeated(QStringLiteral("\u00E9"), 122) + QStringLiteral(".csv") },
        { "long, three bytes each", repeated(QStringLiteral("\u6F22"), 100),
          repeated(QStringLiteral("\u6F22"), 81) + QStringLiteral(".csv") },
        { "long, four bytes each", repeated(QString::fromUcs4(U"\U0001F600"), 80),
          repeated(QString::fromUcs4(U"\U0001F600"), 61) + QStringLiteral(".csv") },
        { "long, spaces at the cut", repeated(QStringLiteral("a"), 243) + QStringLiteral("   b"),
          repeated(QStringLiteral("a"), 243) + QStringLiteral(".csv") },
        { "one character longer than a name", combining, combining.left(122) + QStringLiteral(".csv") },
        // A folder of that name is there (made by the test below).
        { "the name of a folder", QStringLiteral("Taken"), QStringLiteral("Taken (3).csv") },
    };
}

} // namespace

TEST(SessionCsvExportTest, ProposedNamesKeepToOneNameOfAtMost248Bytes)
{
    QTemporaryDir folder;
    // Folders named Taken.csv and Taken (2).csv make the next free proposal "Taken (3).csv".
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("Taken.csv")));
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("Taken (2).csv")));
    for (const ProposedName& name : hostileNames()) {
        SCOPED_TRACE(name.what);
        const QString proposed = SessionCsvExport::suggestedFileName(name.session, folder.path());
        EXPECT_EQ(proposed, name.proposed);
        // Each proposal also stays within 248 bytes of UTF-8.
        EXPECT_LE(proposed.toUtf8().size(), 248);
    }
    // Without a folder to look in, and with an ordinary file of that name
    // (the question asks before it replaces a file).
    EXPECT_EQ(SessionCsvExport::suggestedFileName(QStringLiteral("Taken")), QStringLiteral("Taken.csv"));
    // An ordinary file of the proposed name does not move the proposal on, unlike a folder.
    QFile file(QDir(folder.path()).filePath(QStringLiteral("Night shift.csv")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_EQ(SessionCsvExport::suggestedFileName(QStringLiteral("Night shift"), folder.path()),
              QStringLiteral("Night shift.csv"));
}

TEST(SessionCsvExportTest, TheFileQuestionSavesUnderExactlyTheNameItProposes)
{
    // The whole flow as a user takes it: the question opens in the home
    // folder with the proposed name, Return accepts it, the file is written.
    QTemporaryDir home;
    ScopedEnv homeVariable("HOME", home.path().toUtf8());
    ScopedEnv config("XDG_CONFIG_HOME", home.filePath(QStringLiteral(".config")).toUtf8());
    // The same two folders as above, now in the home folder where the question opens.
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("Taken.csv")));
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("Taken (2).csv")));
    // The home has no documents folder, so the question starts in home itself.
    ASSERT_EQ(QDir(SessionCsvExport::startFolder()), QDir(home.path()));
    const QStringList before = QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    QWidget window;
    window.show();
    QStringList written;
    for (const ProposedName& name : hostileNames()) {
        SCOPED_TRACE(name.what);
        const QString text = QStringLiteral("Timestamp\n") + name.what;
        std::optional<SessionCsvExport::Result> result;
        SessionCsvExport::exportSession(&window, name.session, text,
                                        [&](const SessionCsvExport::Result& r) { result = r; });
        QFileDialog* dialog = nullptr;
        // Dialogs from earlier rounds may still be children of the window, so only the visible one
        // is taken.
        for (auto* candidate : window.findChildren<QFileDialog*>())
            if (candidate->isVisible())
                dialog = candidate;
        ASSERT_NE(dialog, nullptr);
        // Qt's own question, whose name field is read as the dialog reads it.
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->text(), name.proposed); // what the user sees
        QTest::keyClick(field, Qt::Key_Return);
        const bool answered = QTest::qWaitFor([&] { return result.has_value(); });
        // A name that Return does not save is recorded as a failure, and the loop goes on to the
        // rest.
        if (!answered) {
            ADD_FAILURE() << "Return did not save (the question stayed open in " << dialog->directory().path().toStdString()
                          << ")";
            dialog->reject();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            continue;
        }
        EXPECT_EQ(result->outcome, SessionCsvExport::Outcome::saved) << result->error.toStdString();
        // The saved path is exactly home plus the proposed name, so the dialog changed nothing in
        // it: no quotes split, no tilde expanded.
        EXPECT_EQ(result->path, QDir(home.path()).filePath(name.proposed));
        EXPECT_EQ(contents(QDir(home.path()).filePath(name.proposed)), text.toUtf8());
        written << name.proposed;
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A file of the longest name is replaced as any other.
    for (const QString& name : written) {
        // Only the names near the 248-byte limit are written again, such as the 248-byte run of
        // a's.
        if (name.toUtf8().size() < 240)
            continue;
        SCOPED_TRACE(name.toStdString());
        // Replacing such a file goes through a temporary name seven bytes longer, 255 bytes in
        // all.
        const auto again = SessionCsvExport::saveExportedSessionCSV(QDir(home.path()).filePath(name), QStringLiteral("again"));
        EXPECT_EQ(again.outcome, SessionCsvExport::Outcome::saved) << again.error.toStdString();
        EXPECT_EQ(contents(QDir(home.path()).filePath(name)), QByteArray("again"));
    }
    // Nothing else was written or replaced.
    QStringList expected = before + written;
    expected.sort();
    QStringList after = QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    after.sort();
    EXPECT_EQ(after, expected);
}
