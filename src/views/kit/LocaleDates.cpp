#include "views/kit/LocaleDates.h"

#include <algorithm>
#include <vector>

namespace LocaleDates {

namespace {

// The locale's long date pattern with the weekday and the separator that
// joins it to the rest taken out, the month optionally abbreviated.
QString longDateWithoutWeekday(const QLocale& locale, bool abbreviateMonth)
{
    // Split the long pattern into fields (runs of one letter) and the text
    // between them (separators and quoted literals).
    struct Piece {
        QString text;
        bool field = false;
    };
    const QString longPattern = locale.dateFormat(QLocale::LongFormat);
    std::vector<Piece> pieces;
    for (qsizetype i = 0; i < longPattern.size();) {
        const QChar c = longPattern[i];
        qsizetype end = i + 1;
        if (c == QLatin1Char('\'')) {
            while (end < longPattern.size() && longPattern[end] != QLatin1Char('\''))
                ++end;
            end = std::min(end + 1, longPattern.size());
        } else if (c.isLetter()) {
            while (end < longPattern.size() && longPattern[end] == c)
                ++end;
        } else {
            while (end < longPattern.size() && !longPattern[end].isLetter() && longPattern[end] != QLatin1Char('\''))
                ++end;
        }
        const bool field = c.isLetter();
        if (!field && !pieces.empty() && !pieces.back().field)
            pieces.back().text += longPattern.mid(i, end - i);
        else
            pieces.push_back({ longPattern.mid(i, end - i), field });
        i = end;
    }
    for (size_t i = 0; i < pieces.size(); ++i) {
        Piece& piece = pieces[i];
        if (piece.field && piece.text.startsWith(QLatin1String("ddd"))) {
            const bool separatorAfter = i + 1 < pieces.size() && !pieces[i + 1].field
                && !pieces[i + 1].text.contains(QLatin1Char('\''));
            const bool separatorBefore = i > 0 && !pieces[i - 1].field && !pieces[i - 1].text.contains(QLatin1Char('\''));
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
    QString pattern;
    for (const Piece& piece : pieces)
        pattern += piece.text;
    return pattern.trimmed();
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

QString abbreviatedDateTime(const QDateTime& moment, const QLocale& locale)
{
    if (!moment.isValid())
        return QStringLiteral("\u2014");
    const QDateTime local = moment.toLocalTime();
    return locale.toString(local.date(), abbreviatedDatePattern(locale)) + QStringLiteral(", ")
        + locale.toString(local.time(), QLocale::ShortFormat);
}

} // namespace LocaleDates
