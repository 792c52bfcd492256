/*
 * Rewrites texts for screen readers and for mnemonic-bearing buttons: it drops format characters
 * other than ZWJ and ZWNJ, doubles ampersands, or reads the marks back out.
 */
#include "views/kit/AccessibleText.h"

QString accessibleText(const QString& text)
{
    const auto dropped = [](QChar c) {
        return c.category() == QChar::Other_Format && c != QChar(0x200C) && c != QChar(0x200D);
    };
    if (std::none_of(text.begin(), text.end(), dropped))
        return text;
    QString plain;
    plain.reserve(text.size());
    for (const QChar c : text)
        if (!dropped(c))
            plain.append(c);
    return plain;
}

QString literalMnemonicText(const QString& text)
{
    QString escaped = text;
    return escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QString shownMnemonicText(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // An ampersand skips to the character after it, so "&&" gives "&" and "&F" gives "F"; a
        // trailing lone ampersand is kept.
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        shown.append(text[i]);
    }
    return shown;
}
