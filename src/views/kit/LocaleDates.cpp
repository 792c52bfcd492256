#include "views/kit/LocaleDates.h"

#include <algorithm>
#include <vector>

namespace LocaleDates {

namespace {

// A date or time pattern split into fields (runs of one letter) and the
// text between them (separators and quoted literals).
struct Piece {
    QString text;
    bool field = false;
};

std::vector<Piece> splitPattern(const QString& pattern)
{
    std::vector<Piece> pieces;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        qsizetype end = i + 1;
        if (c == QLatin1Char('\'')) {
            while (end < pattern.size() && pattern[end] != QLatin1Char('\''))
                ++end;
            end = std::min(end + 1, pattern.size());
        } else if (c.isLetter()) {
            while (end < pattern.size() && pattern[end] == c)
                ++end;
        } else {
            while (end < pattern.size() && !pattern[end].isLetter() && pattern[end] != QLatin1Char('\''))
                ++end;
        }
        const bool field = c.isLetter();
        if (!field && !pieces.empty() && !pieces.back().field)
            pieces.back().text += pattern.mid(i, end - i);
        else
            pieces.push_back({ pattern.mid(i, end - i), field });
        i = end;
    }
    return pieces;
}

QString joinPattern(const std::vector<Piece>& pieces)
{
    QString pattern;
    for (const Piece& piece : pieces)
        pattern += piece.text;
    return pattern.trimmed();
}

// A separator between two fields: no quoted literal in it.
bool isSeparator(const std::vector<Piece>& pieces, size_t i)
{
    return i < pieces.size() && !pieces[i].field && !pieces[i].text.contains(QLatin1Char('\''));
}

// The locale's long date pattern with the weekday and the separator that
// joins it to the rest taken out, the month optionally abbreviated.
QString longDateWithoutWeekday(const QLocale& locale, bool abbreviateMonth)
{
    std::vector<Piece> pieces = splitPattern(locale.dateFormat(QLocale::LongFormat));
    for (size_t i = 0; i < pieces.size(); ++i) {
        Piece& piece = pieces[i];
        if (piece.field && piece.text.startsWith(QLatin1String("ddd"))) {
            const bool separatorAfter = isSeparator(pieces, i + 1);
            const bool separatorBefore = i > 0 && isSeparator(pieces, i - 1);
            if (separatorAfter)
                pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(i + 1));
            else if (separatorBefore && i + 1 == pieces.size())
                pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(--i));
            pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(i));
            --i;
        } else if (abbreviateMonth && piece.field && piece.text == QLatin1String("MMMM")) {
            piece.text = QStringLiteral("MMM");
        }
    }
    return joinPattern(pieces);
}

// What the locale puts between a date and a time: its date-and-time format
// with the date's format before and the time's after taken out.
QString dateTimeJoiner(const QLocale& locale)
{
    for (const auto type : { QLocale::LongFormat, QLocale::ShortFormat }) {
        const QString both = locale.dateTimeFormat(type);
        const QString date = locale.dateFormat(type);
        const QString time = locale.timeFormat(type);
        if (both.size() >= date.size() + time.size() && both.startsWith(date) && both.endsWith(time))
            return both.mid(date.size(), both.size() - date.size() - time.size());
    }
    return QStringLiteral(" ");
}

} // namespace

QString longDatePattern(const QLocale& locale)
{
    return longDateWithoutWeekday(locale, false);
}

QString abbreviatedDatePattern(const QLocale& locale)
{
    return longDateWithoutWeekday(locale, true);
}

QString abbreviatedMonthDayPattern(const QLocale& locale)
{
    std::vector<Piece> pieces = splitPattern(abbreviatedDatePattern(locale));
    // Text that is no field of Qt's (a letter outside A-Z, as in "2025年")
    // belongs with the year it follows.
    const auto isLiteral = [&](size_t i) {
        return i < pieces.size() && pieces[i].field && pieces[i].text.front().unicode() > 0x7f;
    };
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (!pieces[i].field || pieces[i].text.front() != QLatin1Char('y'))
            continue;
        size_t from = i;
        size_t to = i + 1;
        if (isLiteral(to))
            ++to;
        // The text that joins the year to the date goes with it, literals
        // included ("9 'de' octubre 'de' 2025").
        if (to + 1 < pieces.size() && !pieces[to].field)
            ++to;
        else if (from > 0 && !pieces[from - 1].field)
            --from;
        pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(from), pieces.begin() + static_cast<std::ptrdiff_t>(to));
        i = from - 1; // wraps to 0 with the loop's increment when from is 0
    }
    const QString pattern = joinPattern(pieces);
    if (!pattern.contains(QLatin1Char('d')) || !pattern.contains(QLatin1Char('M')))
        return QStringLiteral("MMM d");
    return pattern;
}

QString shortTimePattern(const QLocale& locale)
{
    std::vector<Piece> pieces = splitPattern(locale.timeFormat(QLocale::ShortFormat));
    // Seconds, their fractions and the zone go, each with the separator
    // that leads to it ("HH:mm:ss" -> "HH:mm").
    for (size_t i = 0; i < pieces.size(); ++i) {
        const QChar letter = pieces[i].field ? pieces[i].text.front() : QChar();
        if (letter != QLatin1Char('s') && letter != QLatin1Char('z') && letter != QLatin1Char('t'))
            continue;
        if (i > 0 && isSeparator(pieces, i - 1) && i - 1 > 0) {
            pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(i - 1), pieces.begin() + static_cast<std::ptrdiff_t>(i + 1));
            i -= 2;
        } else {
            const bool separatorAfter = isSeparator(pieces, i + 1);
            pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(i),
                         pieces.begin() + static_cast<std::ptrdiff_t>(separatorAfter ? i + 2 : i + 1));
            --i;
        }
    }
    const QString pattern = joinPattern(pieces);
    return pattern.isEmpty() ? QStringLiteral("HH:mm") : pattern;
}

QString shortTime(const QDateTime& moment, const QLocale& locale)
{
    if (!moment.isValid())
        return QStringLiteral("\u2014");
    return locale.toString(moment.toLocalTime().time(), shortTimePattern(locale));
}

QString joinDateAndTime(const QString& date, const QString& time, const QLocale& locale)
{
    return date + dateTimeJoiner(locale) + time;
}

QString abbreviatedDateTime(const QDateTime& moment, const QLocale& locale)
{
    if (!moment.isValid())
        return QStringLiteral("\u2014");
    const QDateTime local = moment.toLocalTime();
    return locale.toString(local.date(), abbreviatedDatePattern(locale)) + QStringLiteral(", ")
        + locale.toString(local.time(), shortTimePattern(locale));
}

QString longDateTime(const QDateTime& moment, const QLocale& locale)
{
    if (!moment.isValid())
        return QStringLiteral("\u2014");
    const QDateTime local = moment.toLocalTime();
    return joinDateAndTime(locale.toString(local.date(), longDatePattern(locale)),
                           locale.toString(local.time(), shortTimePattern(locale)), locale);
}

QString numericDateTime(const QDateTime& moment, const QLocale& locale)
{
    if (!moment.isValid())
        return QStringLiteral("\u2014");
    const QDateTime local = moment.toLocalTime();
    return joinDateAndTime(locale.toString(local.date(), QLocale::ShortFormat),
                           locale.toString(local.time(), shortTimePattern(locale)), locale);
}

} // namespace LocaleDates
