#pragma once

#include <QString>
#include <functional>

class QWidget;

// The file question of a save flow, behind a small interface so tests never
// block on a dialog: ask() returns at once and calls `done` later with the
// chosen path, or an empty path when the user cancelled.
class SaveFileDialog {
public:
    struct Request {
        QString title;
        QString suggestedName;  // file name only
        QString nameFilter;     // e.g. "CSV (*.csv)"
        QString defaultSuffix;  // without the dot
        QString folder;         // where the dialog starts; empty: the dialog's own choice
    };
    virtual ~SaveFileDialog() = default;
    virtual void ask(QWidget* window, const Request& request, std::function<void(const QString& path)> done) = 0;
};

// The real question: a window-modal QFileDialog on the window (opened with
// open(), so the event loop keeps running).
class FileDialogSaveFileDialog final : public SaveFileDialog {
public:
    void ask(QWidget* window, const Request& request, std::function<void(const QString& path)> done) override;
    static FileDialogSaveFileDialog& shared();
};

// The one session CSV save flow of every view (the recording bar, the
// history view's session rows, the Center's sessions):
//
//     const QString text = database.exportSessionCSV(session.id);   // first
//     SessionCsvExport::exportSession(this, session.name, text,
//         [self = QPointer(this)](const SessionCsvExport::Result& r) {
//             if (self && r.outcome == SessionCsvExport::Outcome::failed)
//                 self->showError(SessionCsvExport::failureMessage(r));
//         });
//
// The dialog is titled "Export Session CSV", starts in startFolder(), suggests
// suggestedFileName(name, startFolder()) and accepts only .csv files; the text is written as UTF-8 (no byte-order
// mark) as a whole file (WholeFile), so a failed write leaves an existing file
// as it was and no file where there was none, and the failure comes back to
// the caller to show.
namespace SessionCsvExport {

enum class Outcome {
    saved,
    cancelled,
    failed,    // the file could not be written; `error` says why
    noWindow,  // no window to show the dialog on: nothing asked, nothing written
};

struct Result {
    Outcome outcome = Outcome::cancelled;
    QString path;
    QString error;
};

// The name the file question proposes: every character of it is read by the
// question as part of the one name, whatever the session is called. The
// session's name with "/" replaced by "-", a double quote by a typographic
// one (“ opening, ” closing), line breaks and tabs by spaces, other
// control characters and the marks that set text's direction left out,
// trimmed, "Corvanta Session" when that leaves nothing, and a leading "." or
// "~" replaced by "_", followed by ".csv"; cut between two characters so
// that the whole name takes at most 248 bytes (the longest name a file of
// 255 bytes can be written under, through a temporary one seven bytes longer). When `folder` holds a folder
// of that name, " (2)", " (3)" ... comes before ".csv".
QString suggestedFileName(const QString& sessionName, const QString& folder = {});

// The folder the dialog starts in: the user's documents folder when it
// exists, else the home folder; never the folder the program was started from.
QString startFolder();

// The window the dialog goes on: `from`'s window when given, else the active
// window, else the first visible top-level window; none when there is none.
QWidget* dialogWindow(QWidget* from);

// Writes the text to the path atomically; an empty path is a cancel.
Result saveExportedSessionCSV(const QString& path, const QString& text);

void exportSession(QWidget* from, const QString& sessionName, const QString& csvText,
                   std::function<void(const Result&)> done = {}, SaveFileDialog* dialog = nullptr);

// The line a window shows for a failed save: "Could not save “x.csv”." and
// why, as a sentence ("No space left on device.").
QString failureMessage(const Result& result);

// What a reader hears for a session's export button, whose visible text
// ("Export CSV") is the same for every session: that text, a comma and the
// session's name as it is ("Export CSV, Night run"); the text alone for a
// name with nothing in it.
QString exportButtonAccessibleName(const QString& sessionName);

} // namespace SessionCsvExport
