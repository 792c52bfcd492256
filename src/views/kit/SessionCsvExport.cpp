#include "views/kit/SessionCsvExport.h"

#include "common/ProcessNameText.h"
#include "common/SystemError.h"
#include "platform/WholeFile.h"
#include "views/kit/DialogPlacement.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QTextBoundaryFinder>
#include <QWidget>

void FileDialogSaveFileDialog::ask(QWidget* window, const Request& request,
                                   std::function<void(const QString& path)> done)
{
    auto* dialog = new QFileDialog(window, request.title);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    if (!request.nameFilter.isEmpty())
        dialog->setNameFilter(request.nameFilter);
    if (!request.defaultSuffix.isEmpty())
        dialog->setDefaultSuffix(request.defaultSuffix);
    if (!request.folder.isEmpty())
        dialog->setDirectory(request.folder);
    dialog->selectFile(request.suggestedName);
    // Its own size may be larger than a small screen.
    DialogPlacement::keepOnScreen(dialog);
    auto answered = std::make_shared<bool>(false);
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, done, answered, window = QPointer(window)](int result) {
        if (*answered)
            return;
        *answered = true;
        // The keyboard goes back to the window the question was asked on. A
        // window manager need not do that by itself (none does for a
        // utility window such as the popover), which would leave the window
        // shown with no focus at all.
        if (window && window->isVisible())
            window->activateWindow();
        const QStringList files = dialog->selectedFiles();
        if (done)
            done(result == QDialog::Accepted && !files.isEmpty() ? files.first() : QString());
    });
    dialog->open();
}

FileDialogSaveFileDialog& FileDialogSaveFileDialog::shared()
{
    static FileDialogSaveFileDialog dialog;
    return dialog;
}

namespace SessionCsvExport {

QString startFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

namespace {

// A file name may take 255 bytes (in UTF-8, the file system's encoding). The
// file is written under a temporary name first, the final one followed by
// seven characters (".XXXXXX"), when it replaces a file and on file systems
// without unnamed files: that name must fit as well.
constexpr qsizetype kLongestFileName = 255 - 7;
const QString kSuffix = QStringLiteral(".csv");

// Whether a double quote after `before` opens a quotation: at the start of
// the name, after a space, an opening bracket or a dash.
bool opensQuotation(const QString& before)
{
    if (before.isEmpty())
        return true;
    const QChar last = before.back();
    return last.isSpace() || last.category() == QChar::Punctuation_Open || last.category() == QChar::Punctuation_Dash;
}

// The longest beginning of `text` that takes at most `bytes` bytes in UTF-8,
// cut between two characters as they are drawn; between code points only
// where a single character is already longer.
QString firstBytes(const QString& text, qsizetype bytes)
{
    if (text.toUtf8().size() <= bytes)
        return text;
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    qsizetype fits = 0;
    qsizetype used = 0;
    for (qsizetype from = 0, to = characters.toNextBoundary(); to > from; from = to, to = characters.toNextBoundary()) {
        used += QStringView(text).mid(from, to - from).toUtf8().size();
        if (used > bytes)
            break;
        fits = to;
    }
    if (fits == 0) {
        used = 0;
        for (qsizetype i = 0; i < text.size();) {
            const qsizetype next = i + (text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1);
            used += QStringView(text).mid(i, next - i).toUtf8().size();
            if (used > bytes)
                break;
            fits = i = next;
        }
    }
    return text.left(fits);
}

} // namespace

QString suggestedFileName(const QString& sessionName, const QString& folder)
{
    // A line break or a tab parts words as a space; other controls, and the
    // marks that reorder text (which would show the file's name reversed),
    // are left out. A double quote would make the file question read the
    // field as a list of names: it becomes a typographic quote.
    QString safe;
    safe.reserve(sessionName.size());
    for (qsizetype i = 0; i < sessionName.size(); ++i) {
        const QChar c = sessionName[i];
        if (c.isSurrogate()) {
            const bool pair = c.isHighSurrogate() && i + 1 < sessionName.size() && sessionName[i + 1].isLowSurrogate();
            if (pair) {
                safe += c;
                safe += sessionName[++i];
            } else {
                safe += QChar(QChar::ReplacementCharacter); // what the file system would get for it
            }
        } else if (c == QLatin1Char('/')) {
            safe += QLatin1Char('-');
        } else if (c == QLatin1Char('"')) {
            safe += opensQuotation(safe) ? QChar(0x201C) : QChar(0x201D);
        } else if (c.isSpace() && c.category() != QChar::Separator_Space) {
            safe += QLatin1Char(' ');
        } else if (c.category() != QChar::Other_Control && !ProcessNameText::isDirectionFormatting(c.unicode())) {
            safe += c;
        }
    }
    safe = safe.trimmed();
    if (safe.isEmpty())
        safe = QStringLiteral("Corvanta Session");
    // A leading dot would hide the file; a leading tilde is read as a home
    // folder ("~name" as that user's).
    if (safe.startsWith(QLatin1Char('.')) || safe.startsWith(QLatin1Char('~')))
        safe[0] = QLatin1Char('_');

    // A name the folder already has for a folder would open that folder.
    const auto named = [&](int number) {
        const QString tail = number > 1 ? QStringLiteral(" (%1)").arg(number) + kSuffix : kSuffix;
        return firstBytes(safe, kLongestFileName - tail.toUtf8().size()).trimmed() + tail;
    };
    QString name = named(1);
    for (int number = 2; !folder.isEmpty() && QFileInfo(QDir(folder).filePath(name)).isDir(); ++number)
        name = named(number);
    return name;
}

QWidget* dialogWindow(QWidget* from)
{
    if (from)
        return from->window();
    if (QWidget* active = QApplication::activeWindow())
        return active;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->isWindow())
            return widget;
    return nullptr;
}

Result saveExportedSessionCSV(const QString& path, const QString& text)
{
    Result result;
    result.path = path;
    if (path.isEmpty()) {
        result.outcome = Outcome::cancelled;
        return result;
    }
    result.error = WholeFile::write(path, text.toUtf8());
    result.outcome = result.error.isEmpty() ? Outcome::saved : Outcome::failed;
    return result;
}

void exportSession(QWidget* from, const QString& sessionName, const QString& csvText,
                   std::function<void(const Result&)> done, SaveFileDialog* dialog)
{
    QWidget* window = dialogWindow(from);
    if (!window) {
        if (done)
            done(Result { Outcome::noWindow, {}, {} });
        return;
    }
    SaveFileDialog::Request request;
    request.title = QStringLiteral("Export Session CSV");
    request.folder = startFolder();
    request.suggestedName = suggestedFileName(sessionName, request.folder);
    request.nameFilter = QStringLiteral("CSV (*.csv)");
    request.defaultSuffix = QStringLiteral("csv");
    // The answer may come after the asking view is gone: it needs nothing
    // of it but the text.
    (dialog ? dialog : &FileDialogSaveFileDialog::shared())
        ->ask(window, request, [csvText, done](const QString& path) {
            const Result result = saveExportedSessionCSV(path, csvText);
            if (done)
                done(result);
        });
}

QString failureMessage(const Result& result)
{
    const QString name = QFileInfo(result.path).fileName();
    QString message = QStringLiteral("Could not save \u201C%1\u201D.").arg(name);
    if (!result.error.isEmpty())
        message += QLatin1Char(' ') + SystemError::sentence(result.error);
    return message;
}

QString exportButtonAccessibleName(const QString& sessionName)
{
    const QString title = QStringLiteral("Export CSV");
    if (sessionName.trimmed().isEmpty())
        return title;
    return title + QStringLiteral(", ") + ProcessNameText::oneLine(sessionName);
}

} // namespace SessionCsvExport
