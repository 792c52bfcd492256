/*
 * Writes whole lines to standard output or error under one lock, and escapes outside text for a
 * terminal. escaped() first joins surrogate pairs into one code point, then writes each code point
 * that needsEscape() flags as a short escape.
 */
#include "common/Console.h"

#include <QChar>

#include <cstdio>
#include <mutex>

namespace Console {

namespace {

void print(const QString& line, std::FILE* stream)
{
    // One mutex for both streams, so lines from different threads never interleave; the UTF-8
    // conversion happens before locking to keep the lock short.
    static std::mutex mutex;
    const QByteArray bytes = line.toUtf8();
    std::lock_guard lock(mutex);
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

QString hex(char32_t c, int digits)
{
    return QString::number(c, 16).rightJustified(digits, QLatin1Char('0'));
}

// Whether a terminal could act on the character rather than show it, or show
// nothing for it.
bool needsEscape(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

} // namespace

void printLine(const QString& line)
{
    print(line, stdout);
}

void printErrorLine(const QString& line)
{
    print(line, stderr);
}

QString escaped(QStringView text)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        if (!needsEscape(c)) {
            shown += QString::fromUcs4(&c, 1);
        } else if (c == U'\n') {
            shown += QStringLiteral("\\n");
        } else if (c == U'\t') {
            shown += QStringLiteral("\\t");
        } else if (c == U'\r') {
            shown += QStringLiteral("\\r");
        } else if (c <= 0xFF) {
            shown += QStringLiteral("\\x") + hex(c, 2);
        } else if (c <= 0xFFFF) {
            shown += QStringLiteral("\\u") + hex(c, 4);
        } else {
            shown += QStringLiteral("\\U") + hex(c, 8);
        }
    }
    return shown;
}

} // namespace Console
