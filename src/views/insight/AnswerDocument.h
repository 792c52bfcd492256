#pragma once

#include <QStringList>
#include <QTextDocument>
#include <QTextDocumentFragment>

class QTextCursor;

// An answer of the web service as one document, built from its markdown with
// raw HTML left as text. It never loads anything it refers to: a picture is
// drawn as its description. Every block is 14 points with 4 points between
// lines and 12 points after it (lines of one code block stay together), and
// a table stands as far from what is around it as one paragraph from the
// next; a fenced block is one block of monospace lines, a table a table, and
// a numbered list shows the numbers its text gives, also a list that starts
// past 1. Underscores mark emphasis and strong text as asterisks do. Every
// line wraps at the document's width, lines of code too.
class AnswerDocument : public QTextDocument {
    Q_OBJECT
public:
    explicit AnswerDocument(QObject* parent = nullptr);

    void setAnswer(const QString& markdown);
    // The text of each block as drawn, in order (table cells one by one),
    // with a list item's number in front of it as drawn.
    QStringList blockTexts() const;
    // The selection of `cursor` (on this document) as a copy carries it:
    // what is selected and nothing more, also where it starts within a
    // list item.
    QTextDocumentFragment selection(const QTextCursor& cursor) const;
    // A copy's plain text: each block on a line of its own, one line break
    // between two blocks of any kind, and each row of a table on one line,
    // its cells separated by tabs.
    static QString plainText(const QTextDocumentFragment& fragment);

protected:
    QVariant loadResource(int type, const QUrl& name) override;
};
