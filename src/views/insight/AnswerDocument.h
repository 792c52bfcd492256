#pragma once

#include <QStringList>
#include <QTextDocument>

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
    // with a list item's mark in front of it as drawn.
    QStringList blockTexts() const;
    // What a copy of the selection of `cursor` (on this document) carries:
    // what is selected and nothing more, also where it starts within a
    // list item.
    //
    // The plain text has each block on a line of its own, one line break
    // between two blocks of any kind, and each row of a table on one line,
    // its cells separated by tabs. A list item whose beginning the selection
    // holds, from the line before it or from its first character on, starts
    // with its mark as drawn: "• ", "1. ", or a box for a task; an item that
    // the selection starts within has none. An item of a list within a list
    // is indented by four spaces a level deeper than the outermost item
    // copied.
    //
    // The formatted text leaves out the room between lines that this
    // document gives every block, which other programs would read as a line
    // height of their own.
    struct Copy {
        QString text;
        QString html;
    };
    Copy copy(const QTextCursor& cursor) const;

protected:
    QVariant loadResource(int type, const QUrl& name) override;
};
