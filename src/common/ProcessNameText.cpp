#include "common/ProcessNameText.h"

#include <QFontMetricsF>
#include <QList>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

constexpr char16_t kFirstStrongIsolate = 0x2068;
constexpr char16_t kPopDirectionalIsolate = 0x2069;
constexpr char16_t kLeftToRightMark = 0x200E;
constexpr char16_t kZeroWidthSpace = 0x200B;

bool isBidiFormatting(char32_t c)
{
    return c == 0x061C                     // Arabic letter mark
        || c == 0x200E || c == 0x200F      // left-to-right and right-to-left marks
        || (c >= 0x202A && c <= 0x202E)    // embeddings, overrides, pop
        || (c >= 0x2066 && c <= 0x2069);   // isolates and their pop
}

// The visible stand-in of a control character, or none when it is not one:
// a line break of any kind reads as a return arrow, a tab as a right arrow,
// any other control as the replacement character. These are in the fonts a
// desktop has; the control pictures block mostly is not.
char32_t visibleControl(char32_t c)
{
    if (c == 0x0A || c == 0x0B || c == 0x0C || c == 0x0D || c == 0x85 || c == 0x2028 || c == 0x2029)
        return 0x21B5;
    if (c == 0x09)
        return 0x2192;
    if (c < 0x20 || (c >= 0x7F && c < 0xA0))
        return 0xFFFD;
    return 0;
}

// Whether a UTF-16 unit can need a change: a control or bidirectional
// formatting character (all of them lie in the basic plane), or a surrogate,
// which may be a lone one of a broken name.
bool mayChange(char16_t unit)
{
    return unit < 0x20 || (unit >= 0x7F && unit < 0xA0) || QChar::isSurrogate(unit)
        || (unit >= 0x2028 && unit <= 0x202E) || isBidiFormatting(unit);
}

} // namespace

namespace ProcessNameText {

bool isDirectionFormatting(char32_t c)
{
    return isBidiFormatting(c);
}

QString oneLine(const QString& name)
{
    // Nearly every name is shown as it is: it is shared, not rebuilt.
    if (std::none_of(name.cbegin(), name.cend(), [](QChar unit) { return mayChange(unit.unicode()); }))
        return name;
    QString shown;
    shown.reserve(name.size());
    for (const char32_t c : name.toUcs4()) { // a lone surrogate reads as U+FFFD
        if (isBidiFormatting(c))
            continue;
        const char32_t visible = visibleControl(c);
        shown.append(QString::fromUcs4(visible ? &visible : &c, 1));
    }
    return shown;
}

QString isolated(const QString& name)
{
    // No marks around nothing: they would be all that readers are given.
    const QString line = oneLine(name);
    return line.isEmpty() ? QString() : QChar(kFirstStrongIsolate) + line + QChar(kPopDirectionalIsolate);
}

QString toolTip(const QString& name)
{
    return toolTipOf(oneLine(name));
}

QString toolTipOf(const QString& shown)
{
    // Always as rich text with the text escaped: a plain tool tip is taken
    // for markup as soon as it looks like some.
    return shown.isEmpty() ? QString()
                           : QStringLiteral("<qt>") + breakable(shown).toHtmlEscaped() + QStringLiteral("</qt>");
}

QString breakable(const QString& text, int longest)
{
    if (text.size() <= longest)
        return text;
    QString shown;
    QTextBoundaryFinder runs(QTextBoundaryFinder::Line, text);
    qsizetype start = 0;
    for (qsizetype end = runs.toNextBoundary(); end != -1; end = runs.toNextBoundary()) {
        const QString run = text.mid(start, end - start);
        start = end;
        if (run.size() <= longest) {
            shown += run;
            continue;
        }
        QTextBoundaryFinder letters(QTextBoundaryFinder::Grapheme, run);
        qsizetype from = 0;
        for (qsizetype to = letters.toNextBoundary(); to != -1; to = letters.toNextBoundary()) {
            if (from > 0 && !run.at(from).isSpace()) // the run ends with the spaces after it
                shown += QChar(kZeroWidthSpace);
            shown += run.mid(from, to - from);
            from = to;
        }
    }
    return shown;
}

QString elided(const QString& name, const QFontMetricsF& metrics, qreal width)
{
    const QString line = oneLine(name);
    if (line.isEmpty())
        return {};
    if (metrics.horizontalAdvance(line) <= width)
        return QChar(kFirstStrongIsolate) + line + QChar(kPopDirectionalIsolate);
    return QChar(kFirstStrongIsolate) + metrics.elidedText(line, Qt::ElideMiddle, width) + QChar(kPopDirectionalIsolate);
}

QString sentence(const QString& text)
{
    // A name never holds the mark (oneLine drops it): a sentence that
    // begins with one is set off at once.
    return text.startsWith(QChar(kFirstStrongIsolate)) ? QChar(kLeftToRightMark) + text : text;
}

QString forReaders(const QString& shown)
{
    const char16_t marks[] = { kFirstStrongIsolate, kPopDirectionalIsolate, kLeftToRightMark, kZeroWidthSpace };
    if (std::none_of(std::begin(marks), std::end(marks), [&shown](char16_t mark) { return shown.contains(QChar(mark)); }))
        return shown;
    QString read = shown;
    for (const char16_t mark : marks)
        read.remove(QChar(mark));
    return read;
}

QString isolateIn(const QString& text, const QString& name)
{
    if (name.isEmpty())
        return text;
    QString result = text;
    result.replace(name, isolated(name));
    return sentence(result);
}

} // namespace ProcessNameText
