#include "views/processes/ProcessDialogs.h"

#include "common/ProcessNameText.h"
#include "views/kit/AccessibleElement.h"
#include "views/kit/AccessibleText.h"
#include "views/kit/MessageBoxFit.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Titles and messages carry process names: never read them as markup.
void setPlainTexts(QMessageBox* box, const QString& text, const QString& informative)
{
    box->setTextFormat(Qt::PlainText);
    // A sentence that begins with a name keeps the interface's direction
    // (the box's labels take it from their first letter).
    box->setText(ProcessNameText::sentence(text));
    box->setInformativeText(ProcessNameText::sentence(informative));
    if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        label->setTextFormat(Qt::PlainText);
    // Readers get the process named alone, without the marks that set it
    // off on screen (the box itself reads its texts so).
    for (const char* name : { "qt_msgbox_label", "qt_msgbox_informativelabel" })
        if (auto* label = box->findChild<QLabel*>(QLatin1String(name)))
            AccessibleElements::setName(label, accessibleText(label->text()));
}

class MessageBoxDialogs final : public ProcessDialogs {
public:
    void confirm(QWidget* parent, const Confirmation& confirmation, std::function<void(bool)> answer) override
    {
        auto* box = new QMessageBox(parent);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::WindowModal);
        box->setIcon(QMessageBox::Warning);
        setPlainTexts(box, confirmation.title, confirmation.message);
        QPushButton* destructive = box->addButton(confirmation.destructiveButton, QMessageBox::DestructiveRole);
        box->addButton(QMessageBox::Cancel);
        box->setDefaultButton(QMessageBox::Cancel);
        MessageBoxFit::apply(box);
        QObject::connect(box, &QMessageBox::finished, box, [box, destructive, answer = std::move(answer)](int) {
            answer(box->clickedButton() == destructive);
        });
        box->open();
    }

    void notify(QWidget* parent, const QString& title, const QString& message, std::function<void()> dismissed) override
    {
        auto* box = new QMessageBox(parent);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::WindowModal);
        setPlainTexts(box, title, message);
        box->addButton(QStringLiteral("OK"), QMessageBox::RejectRole);
        MessageBoxFit::apply(box);
        QObject::connect(box, &QMessageBox::finished, box, [dismissed = std::move(dismissed)](int) { dismissed(); });
        box->open();
    }
};

} // namespace

ProcessDialogs& ProcessDialogs::standard()
{
    static MessageBoxDialogs dialogs;
    return dialogs;
}
