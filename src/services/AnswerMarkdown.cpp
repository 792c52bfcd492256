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
    qsizetype end = 0;
    qsizetype tablesTaken = 0;
    for (qsizetype i = 0; i < all.size() && i < maxUnits; ++i) {
        if (all[i].end > maxCharacters)
            break;
        if (all[i].kind == Unit::Kind::table && ++tablesTaken > maxTables)
            break;
        end = all[i].end;
    }
    if (end == 0) {
        // One unit alone is too long: cut it, never inside a character.
        end = std::min(text.size(), maxCharacters);
        if (end > 0 && end < text.size() && text[end].isLowSurrogate())
            --end;
    }
    return { text.left(end), end < text.size() };
}

} // namespace AnswerMarkdown
