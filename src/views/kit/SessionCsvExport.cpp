#include "views/kit/SessionCsvExport.h"

#include "common/ProcessNameText.h"
#include "views/kit/DialogPlacement.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>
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

QString suggestedFileName(const QString& sessionName)
{
    // A line break or a tab parts words as a space; other controls, and the
    // marks that reorder text (which would show the file's name reversed),
    // are left out.
    QString safe;
    safe.reserve(sessionName.size());
    for (const QChar c : sessionName) {
        if (c == QLatin1Char('/'))
            safe += QLatin1Char('-');
        else if (c.isSpace() && c.category() != QChar::Separator_Space)
            safe += QLatin1Char(' ');
        else if (c.category() != QChar::Other_Control && !ProcessNameText::isDirectionFormatting(c.unicode()))
            safe += c;
    }
    safe = safe.trimmed();
    if (safe.isEmpty())
        safe = QStringLiteral("Corvanta Session");
    if (safe.startsWith(QLatin1Char('.')))
        safe[0] = QLatin1Char('_');
    return safe + QStringLiteral(".csv");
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
    QSaveFile file(path);
    const QByteArray bytes = text.toUtf8();
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit()) {
        result.outcome = Outcome::saved;
        return result;
    }
    result.outcome = Outcome::failed;
    result.error = file.errorString();
    file.cancelWriting();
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
    request.suggestedName = suggestedFileName(sessionName);
    request.nameFilter = QStringLiteral("CSV (*.csv)");
    request.defaultSuffix = QStringLiteral("csv");
    request.folder = startFolder();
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
        message += QLatin1Char(' ') + result.error;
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
