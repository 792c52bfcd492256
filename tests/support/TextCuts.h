#pragma once

#include "views/kit/ShrinkToFitLabel.h"

#include <QLabel>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace testsupport {

// The texts under `page` that it does not show whole, each described: a text
// lower than the lines its width needs (a wrapped label's height for its
// width, a one-line label's least height), or one reaching past the edge of
// a widget that holds it below `page` (a card or panel clips what lies
// outside it). Hidden and empty texts are passed over.
inline QStringList cutTexts(const QWidget* page)
{
    QStringList cut;
    auto check = [&](const QWidget* text, const QString& shown, int needed) {
        if (!text->isVisibleTo(page) || shown.isEmpty())
            return;
        const QString what = text->objectName() + QStringLiteral(" \"") + shown + QStringLiteral("\"");
        if (text->height() < needed)
            cut << what + QStringLiteral(" is ") + QString::number(text->height()) + QStringLiteral(" high of ")
                    + QString::number(needed);
        for (const QWidget* holder = text->parentWidget(); holder && holder != page; holder = holder->parentWidget()) {
            const QRect inHolder(text->mapTo(holder, QPoint(0, 0)), text->size());
            if (!holder->rect().contains(inHolder)) {
                cut << what + QStringLiteral(" runs past the edge of ") + holder->objectName();
                break;
            }
        }
    };
    for (const QLabel* label : page->findChildren<QLabel*>())
        check(label, label->text(),
              label->wordWrap() ? label->heightForWidth(label->width()) : label->minimumSizeHint().height());
    for (const ShrinkToFitLabel* label : page->findChildren<ShrinkToFitLabel*>())
        check(label, label->text(),
              label->hasHeightForWidth() ? label->heightForWidth(label->width()) : label->minimumSizeHint().height());
    return cut;
}

} // namespace testsupport
