#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// The block structure of an answer's markdown text, as far as the reply
// reader and the windows need it: which lines belong together because a
// line break inside them carries meaning (a fenced code block, a table), and
// which lines stand alone.
namespace AnswerMarkdown {

struct Unit {
    enum class Kind { line, fence, table };
    Kind kind = Kind::line;
    qsizetype begin = 0; // offset of the unit's first character
    qsizetype end = 0;   // offset just past its last character (no line feed)
};

// The units of the text in order. A fenced code block (``` or ~~~, closed by
// a like fence or by the end of the text) and a table (a header row with
// pipes, a delimiter row of as many cells, then every following row with a
// pipe) are one unit each, blank lines inside a fence included. Every other
// line that is not empty is a unit of its own.
QList<Unit> units(QStringView text);

// The reply reader's rule for a detailed text: trimmed of white space and line
// breaks at both ends, then every run of line feeds made exactly two, so each
// line stands as its own paragraph; the line feeds inside a fenced block or
// a table stay as they are.
QString normalised(const QString& text);

struct Excerpt {
    QString text;
    bool cut = false;
};
// At most `maxUnits` units, `maxTables` of them tables, and `maxCharacters`
// characters of a normalised text, cut between units where it can be; the
// whole text when it fits. A fenced block that passes the character limit
// keeps the lines that fit and is closed again, a table keeps its header and
// the rows that fit, and a first paragraph too long alone is cut at a word.
Excerpt excerpt(const QString& text, qsizetype maxUnits, qsizetype maxTables, qsizetype maxCharacters);

} // namespace AnswerMarkdown
