#include "services/AnswerMarkdown.h"

#include "services/ServiceJson.h"

#include <algorithm>

namespace AnswerMarkdown {

namespace {

struct Line {
    qsizetype begin;
    qsizetype end;
};

QStringView stripped(QStringView line)
{
    return line.trimmed();
}

// The fence a line opens: its character and length, or none.
bool opensFence(QStringView line, QChar& mark, qsizetype& length)
{
    const QStringView text = stripped(line);
    if (text.size() < 3 || (text[0] != QLatin1Char('`') && text[0] != QLatin1Char('~')))
        return false;
    qsizetype run = 0;
    while (run < text.size() && text[run] == text[0])
        ++run;
    if (run < 3)
        return false;
    // A backtick fence's info text holds no backtick.
    if (text[0] == QLatin1Char('`') && text.mid(run).contains(QLatin1Char('`')))
        return false;
    mark = text[0];
    length = run;
    return true;
}

bool closesFence(QStringView line, QChar mark, qsizetype length)
{
    const QStringView text = stripped(line);
    if (text.size() < length)
        return false;
    for (QChar c : text) {
        if (c != mark)
            return false;
    }
    return true;
}

// The cells of a table row, with one leading and one trailing pipe ignored.
qsizetype cellCount(QStringView row)
{
    QStringView text = stripped(row);
    if (text.startsWith(QLatin1Char('|')))
        text = text.mid(1);
    if (text.endsWith(QLatin1Char('|')) && !text.endsWith(QLatin1String("\\|")))
        text.chop(1);
    qsizetype cells = 1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('\\'))
            ++i;
        else if (text[i] == QLatin1Char('|'))
            ++cells;
    }
    return cells;
}

bool isDelimiterRow(QStringView row)
{
    const QStringView text = stripped(row);
    if (!text.contains(QLatin1Char('|')) || !text.contains(QLatin1Char('-')))
        return false;
    for (QChar c : text) {
        if (c != QLatin1Char('|') && c != QLatin1Char('-') && c != QLatin1Char(':') && c != QLatin1Char(' ')
            && c != QLatin1Char('\t'))
            return false;
    }
    return true;
}

QList<Line> linesOf(QStringView text)
{
    QList<Line> lines;
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = text.size();
        lines.append({ start, end });
        start = end + 1;
    }
    return lines;
}

} // namespace

QList<Unit> units(QStringView text)
{
    const QList<Line> lines = linesOf(text);
    QList<Unit> found;
    const auto lineAt = [&](qsizetype i) { return text.mid(lines[i].begin, lines[i].end - lines[i].begin); };
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringView line = lineAt(i);
        if (line.isEmpty())
            continue;
        QChar mark;
        qsizetype length = 0;
        if (opensFence(line, mark, length)) {
            qsizetype last = i + 1;
            while (last < lines.size() && !closesFence(lineAt(last), mark, length))
                ++last;
            last = std::min(last, lines.size() - 1);
            found.append({ Unit::Kind::fence, lines[i].begin, lines[last].end });
            i = last;
            continue;
        }
        if (i + 1 < lines.size() && line.contains(QLatin1Char('|')) && isDelimiterRow(lineAt(i + 1))
            && cellCount(line) == cellCount(lineAt(i + 1))) {
            qsizetype last = i + 1;
            while (last + 1 < lines.size() && lineAt(last + 1).contains(QLatin1Char('|')))
                ++last;
            found.append({ Unit::Kind::table, lines[i].begin, lines[last].end });
            i = last;
            continue;
        }
        found.append({ Unit::Kind::line, lines[i].begin, lines[i].end });
    }
    return found;
}

QString normalised(const QString& text)
{
    const QString trimmed = ServiceJson::trimmed(text);
    QString result;
    result.reserve(trimmed.size() + trimmed.size() / 8);
    for (const Unit& unit : units(trimmed)) {
        if (!result.isEmpty())
            result += QLatin1String("\n\n");
        result += QStringView(trimmed).mid(unit.begin, unit.end - unit.begin);
    }
    return result;
}

namespace {

// The end of the longest beginning of `text` no longer than `limit` that
// does not split a character.
qsizetype characterCut(const QString& text, qsizetype limit)
{
    qsizetype end = std::min(text.size(), limit);
    if (end > 0 && end < text.size() && text[end].isLowSurrogate())
        --end;
    return end;
}

// The end of a paragraph's beginning cut before the last white space that
// fits, trailing white space left out; a single word longer than the limit is
// cut between characters.
qsizetype wordCut(const QString& text, const Unit& unit, qsizetype limit)
{
    if (unit.end <= limit)
        return unit.end;
    qsizetype space = limit;
    while (space > unit.begin && !text[space].isSpace())
        --space;
    if (space == unit.begin)
        return characterCut(text, limit);
    while (space > unit.begin && text[space - 1].isSpace())
        --space;
    return space;
}

// The end of the longest beginning of a fenced block or a table that ends at
// a line end, holds at least `keptLines` lines and fits `limit` with
// `closingSize` characters after it; -1 when that many lines do not fit.
qsizetype lineCut(const QString& text, const Unit& unit, qsizetype limit, qsizetype closingSize, int keptLines)
{
    qsizetype found = -1;
    int lines = 0;
    for (qsizetype at = unit.begin; at < unit.end; ++at) {
        at = text.indexOf(QLatin1Char('\n'), at);
        if (at < 0 || at >= unit.end || at + closingSize > limit)
            break;
        if (++lines >= keptLines)
            found = at;
    }
    return found;
}

struct Cut {
    qsizetype end = -1;
    QString closing;
};

// A fenced block that does not fit keeps its opening line and the whole lines
// of code that fit (or, when its first line alone is too long, the beginning
// of that line), and is closed by a fence like its opening one.
Cut fenceCut(const QString& text, const Unit& unit, qsizetype limit)
{
    const qsizetype openingEnd = text.indexOf(QLatin1Char('\n'), unit.begin);
    if (openingEnd < 0 || openingEnd >= unit.end)
        return {};
    const QStringView opening = QStringView(text).mid(unit.begin, openingEnd - unit.begin);
    qsizetype indent = 0;
    while (indent < opening.size() && opening[indent].isSpace())
        ++indent;
    qsizetype run = indent;
    while (run < opening.size() && opening[run] == opening[indent])
        ++run;
    Cut cut;
    cut.closing = QLatin1Char('\n') + opening.left(run).toString();
    cut.end = lineCut(text, unit, limit, cut.closing.size(), 2);
    if (cut.end < 0) {
        const qsizetype room = limit - cut.closing.size();
        if (room <= openingEnd + 1)
            return {};
        cut.end = characterCut(text, room);
    }
    return cut;
}

} // namespace

Excerpt excerpt(const QString& text, qsizetype maxUnits, qsizetype maxTables, qsizetype maxCharacters)
{
    // Fewer paragraph breaks than units allowed, and fewer pipes than it
    // takes to make as many tables (a header and a delimiter row of a single
    // cell have two): nothing to count.
    if (text.size() <= maxCharacters && text.count(QLatin1String("\n\n")) < maxUnits
        && text.count(QLatin1Char('|')) < 2 * (maxTables + 1))
        return { text, false };
    const QList<Unit> all = units(text);
    const auto tables = std::count_if(all.cbegin(), all.cend(), [](const Unit& u) { return u.kind == Unit::Kind::table; });
    if (all.size() <= maxUnits && tables <= maxTables && text.size() <= maxCharacters)
        return { text, false };
    // Whole units while they fit; the unit that passes the character limit
    // keeps its beginning where that can be cut cleanly: a fenced block or a
    // table at a line end (a table with its header), the first paragraph at
    // a word.
    qsizetype end = 0;
    QString closing;
    qsizetype tablesTaken = 0;
    for (qsizetype i = 0; i < all.size() && i < maxUnits; ++i) {
        const Unit& unit = all[i];
        if (unit.kind == Unit::Kind::table && ++tablesTaken > maxTables)
            break;
        if (unit.end <= maxCharacters) {
            end = unit.end;
            continue;
        }
        Cut cut;
        if (unit.kind == Unit::Kind::fence)
            cut = fenceCut(text, unit, maxCharacters);
        else if (unit.kind == Unit::Kind::table)
            cut.end = lineCut(text, unit, maxCharacters, 0, 3);
        if (cut.end >= 0) {
            end = cut.end;
            closing = cut.closing;
        } else if (end == 0) {
            end = wordCut(text, unit, maxCharacters);
        }
        break;
    }
    return { text.left(end) + closing, end < text.size() };
}

} // namespace AnswerMarkdown
