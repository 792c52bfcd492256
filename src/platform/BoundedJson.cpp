/*
 * Parses a JSON object with a recursive reader that moves one pointer forward through the bytes.
 * readObject builds a Reader, whose document() checks the top level and calls value(). value()
 * dispatches on the next byte to object, list, string, literal or number, and containers call
 * value() again one level deeper. Every step takes an optional output. When that output is null
 * the text is still checked byte by byte but nothing is built, which is how values beyond a bound
 * are skipped. Each value dropped for a bound sets one shared flag, which readObject reports.
 */
#include "platform/BoundedJson.h"

#include <QVariantList>

#include <charconv>
#include <cmath>

namespace BoundedJson {

namespace {

// A UTF-8 text of at most this many bytes may hold longestText characters
// (an escape is six bytes for one character).
constexpr qsizetype kLongestRawText = longestText * 6;

bool isWhitespace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isUtf8(const unsigned char* p, const unsigned char* end)
{
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        // The lead byte fixes the sequence length. low and high bound only the second byte, which
        // is where overlong forms, surrogates and code points past U+10FFFF are ruled out; the
        // later bytes need only be continuation bytes.
        int length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0)
                low = 0xA0;
            else if (c == 0xED)
                high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0)
                low = 0x90;
            else if (c == 0xF4)
                high = 0x8F;
        } else {
            // Stray continuation bytes, the two-byte leads that could only be overlong, and leads
            // beyond the four-byte range all end the check.
            return false;
        }
        // The length test comes first, so a sequence cut off by the end of the text is rejected
        // before its bytes are read.
        if (end - p < length || p[1] < low || p[1] > high)
            return false;
        for (int i = 2; i < length; ++i)
            if (p[i] < 0x80 || p[i] > 0xBF)
                return false;
        p += length;
    }
    return true;
}

// Holds the read position m_p, which only moves forward, the end of the text and the flag for
// dropped values; one Reader reads one document once.
class Reader {
public:
    explicit Reader(QByteArrayView text) : m_p(text.data()), m_end(text.data() + text.size()) {}

    std::optional<QVariantMap> document()
    {
        // A byte order mark is tolerated.
        if (m_end - m_p >= 3 && QByteArrayView(m_p, 3) == QByteArrayView("\xEF\xBB\xBF"))
            m_p += 3;
        skipWhitespace();
        // Only an object may stand at the top; a list or a scalar there makes the whole text
        // invalid.
        if (m_p == m_end || *m_p != '{')
            return std::nullopt;
        QVariant top;
        if (!value(0, &top))
            return std::nullopt;
        skipWhitespace();
        // Anything but whitespace after the object, such as a second value, makes the text
        // invalid.
        if (m_p != m_end)
            return std::nullopt;
        // top holds a map here, since value() has just read an object at depth 0, which is within
        // deepestKept.
        return top.toMap();
    }

    bool leftOut() const { return m_leftOut; }

private:
    void skipWhitespace()
    {
        while (m_p < m_end && isWhitespace(*m_p))
            ++m_p;
    }

    bool consume(char c)
    {
        if (m_p < m_end && *m_p == c) {
            ++m_p;
            return true;
        }
        return false;
    }

    bool literal(QByteArrayView word)
    {
        if (m_end - m_p < word.size() || QByteArrayView(m_p, word.size()) != word)
            return false;
        m_p += word.size();
        return true;
    }

    // Reads one value at the given depth into `out`; with no `out` the value
    // is only checked. Leaves `out` empty for a value beyond the bounds.
    bool value(int depth, QVariant* out)
    {
        // Past this depth the text is rejected outright rather than skipped. This also bounds the
        // recursion, since each level is one more nested call.
        if (depth > deepestAllowed)
            return false;
        skipWhitespace();
        if (m_p == m_end)
            return false;
        switch (*m_p) {
        case '{':
        case '[':
            // The top object is at depth 0 and its members at 1. A container deeper than
            // deepestKept is still walked, so its syntax is checked, but it is given no output.
            if (out && depth > deepestKept) {
                m_leftOut = true;
                out = nullptr;
            }
            return *m_p == '{' ? object(depth, out) : list(depth, out);
        case '"': {
            QString text;
            bool kept = false;
            if (!string(out ? &text : nullptr, &kept))
                return false;
            // A text too long to keep leaves out empty, so an object omits the member and a list
            // keeps an empty entry.
            if (out && kept)
                *out = text;
            else if (out)
                m_leftOut = true;
            return true;
        }
        case 't':
            if (!literal("true"))
                return false;
            if (out)
                *out = true;
            return true;
        case 'f':
            if (!literal("false"))
                return false;
            if (out)
                *out = false;
            return true;
        case 'n':
            // null writes nothing, which leaves out as an empty QVariant; the callers treat that
            // as no value and do not set the flag.
            return literal("null");
        default:
            // Every other byte, a closing bracket or a stray comma included, is tried as a number
            // and fails because no digit follows.
            return number(out);
        }
    }

    bool object(int depth, QVariantMap* out)
    {
        ++m_p; // {
        skipWhitespace();
        if (consume('}'))
            return true;
        // read counts every member that took a slot, including ones dropped for a long name or a
        // null value, so at most mostEntries members are ever considered for the map.
        qsizetype read = 0;
        for (;;) {
            skipWhitespace();
            // Each member must start with a quoted name, even after a comma, so a trailing comma
            // as in {"a":1,} is invalid.
            if (m_p == m_end || *m_p != '"')
                return false;
            const bool keep = out && read < mostEntries;
            QString name;
            bool nameKept = false;
            if (!string(keep ? &name : nullptr, &nameKept))
                return false;
            // A member past mostEntries, or one with an over-long name, is flagged here; its value
            // is then only checked.
            if (out && !(keep && nameKept))
                m_leftOut = true;
            skipWhitespace();
            if (!consume(':'))
                return false;
            QVariant member;
            if (!value(depth + 1, keep && nameKept ? &member : nullptr))
                return false;
            if (keep) {
                ++read;
                // A value is invalid when it is null or was dropped for a bound, so such members
                // are absent. A repeated name overwrites the earlier entry.
                if (member.isValid())
                    out->insert(name, member);
            }
            skipWhitespace();
            if (consume('}'))
                return true;
            if (!consume(','))
                return false;
        }
    }

    // Wraps the map reader for value(), which works with QVariant outputs.
    bool object(int depth, QVariant* out)
    {
        QVariantMap map;
        if (!object(depth, out ? &map : nullptr))
            return false;
        if (out)
            *out = std::move(map);
        return true;
    }

    bool list(int depth, QVariant* out)
    {
        ++m_p; // [
        QVariantList entries;
        skipWhitespace();
        if (!consume(']')) {
            for (;;) {
                // entries.size() is the number kept so far, since every kept entry is appended
                // even when empty. From entry mostEntries + 1 on, entries are only checked.
                const bool keep = out && entries.size() < mostEntries;
                if (out && !keep)
                    m_leftOut = true;
                QVariant entry;
                if (!value(depth + 1, keep ? &entry : nullptr))
                    return false;
                if (keep)
                    entries.append(std::move(entry));
                skipWhitespace();
                if (consume(']'))
                    break;
                if (!consume(','))
                    return false;
            }
        }
        if (out)
            *out = std::move(entries);
        return true;
    }

    // A quoted text. `kept` tells whether it was read into `out`: a text
    // longer than longestText is only checked.
    bool string(QString* out, bool* kept)
    {
        *kept = false;
        ++m_p; // "
        const char* const start = m_p;
        bool escaped = false;
        // This first pass only finds the closing quote and validates escapes. Decoding waits until
        // the text is known to be kept.
        while (m_p < m_end && *m_p != '"') {
            // Raw control characters are let through, as the framework's own
            // reader does: files it accepted stay readable.
            if (*m_p == '\\') {
                escaped = true;
                if (++m_p == m_end)
                    return false;
                switch (*m_p) {
                case '"': case '\\': case '/': case 'b': case 'f': case 'n': case 'r': case 't':
                    break;
                case 'u':
                    if (m_end - m_p < 5)
                        return false;
                    for (int i = 1; i <= 4; ++i)
                        if (hexValue(m_p[i]) < 0)
                            return false;
                    m_p += 4;
                    break;
                default:
                    // Any other escaped character stands for itself.
                    break;
                }
            }
            ++m_p;
        }
        // Running off the end without a closing quote makes the text invalid.
        if (m_p == m_end)
            return false;
        const char* const stop = m_p++;
        if (!isUtf8(reinterpret_cast<const unsigned char*>(start), reinterpret_cast<const unsigned char*>(stop)))
            return false;
        // No character takes more than six bytes, so any text over kLongestRawText bytes decodes
        // to more than longestText characters and is skipped undecoded. With longestText at 4096,
        // that limit is 24,576 bytes.
        if (!out || stop - start > kLongestRawText)
            return true;
        QString text = escaped ? unescape(start, stop) : QString::fromUtf8(start, stop - start);
        // size() counts UTF-16 units, so a character outside the basic plane counts twice.
        if (text.size() > longestText)
            return true;
        *out = std::move(text);
        *kept = true;
        return true;
    }

    // The characters of a checked text with escapes.
    static QString unescape(const char* p, const char* end)
    {
        QString text;
        // run marks the start of the stretch of plain bytes not yet appended. Each escape flushes
        // that stretch and restarts it after the escape.
        const char* run = p;
        auto flush = [&](const char* upTo) {
            if (upTo > run)
                text += QString::fromUtf8(run, upTo - run);
        };
        while (p < end) {
            if (*p != '\\') {
                ++p;
                continue;
            }
            flush(p);
            const char c = p[1];
            p += 2;
            switch (c) {
            case 'b': text += QChar(u'\b'); break;
            case 'f': text += QChar(u'\f'); break;
            case 'n': text += QChar(u'\n'); break;
            case 'r': text += QChar(u'\r'); break;
            case 't': text += QChar(u'\t'); break;
            case 'u': {
                char16_t unit = 0;
                for (int i = 0; i < 4; ++i)
                    unit = static_cast<char16_t>(unit * 16 + hexValue(p[i]));
                text += QChar(unit);
                p += 4;
                break;
            }
            // Here the run restarts at the escaped character itself. In a\"b, a is flushed, p
            // moves to b and run points at the quote, so the final flush adds "b. A multi-byte
            // character stays whole because its further bytes are plain.
            default:
                // The character itself, which may take several bytes.
                run = p - 1;
                continue;
            }
            run = p;
        }
        flush(p);
        return text;
    }

    bool number(QVariant* out)
    {
        const char* const start = m_p;
        consume('-');
        // As lenient as the framework's own reader: "1." and ".5" are numbers.
        const char* const digits = m_p;
        // A leading zero may not be followed by another digit, so 012 is rejected.
        if (consume('0')) {
            if (m_p < m_end && isDigit(*m_p))
                return false;
        } else {
            while (m_p < m_end && isDigit(*m_p))
                ++m_p;
        }
        // count adds the digits before and after the point. So .5 and 1. each have one digit and
        // pass, while - or . alone have none and fail.
        qsizetype count = m_p - digits;
        if (consume('.')) {
            const char* const fraction = m_p;
            while (m_p < m_end && isDigit(*m_p))
                ++m_p;
            count += m_p - fraction;
        }
        if (count == 0)
            return false;
        if (m_p < m_end && (*m_p == 'e' || *m_p == 'E')) {
            ++m_p;
            // An exponent takes an optional sign and needs at least one digit, so 1e and 1e+ are
            // invalid.
            if (!consume('+'))
                consume('-');
            if (m_p == m_end || !isDigit(*m_p))
                return false;
            while (m_p < m_end && isDigit(*m_p))
                ++m_p;
        }
        // Numbers that are not kept are only scanned, never converted.
        if (!out)
            return true;
        double d = 0;
        const auto [end, error] = std::from_chars(start, m_p, d);
        // A number beyond the range of a double is not read.
        if (error != std::errc() || end != m_p || !std::isfinite(d)) {
            // The text stays valid: such a number, for example 1e400, is dropped and flagged, and
            // out is left empty.
            m_leftOut = true;
            return true;
        }
        // Whole values under 9e15 in magnitude become integers however they are spelled. 2.0 and
        // 1e3 give qlonglong 2 and 1000, while 1e16 and 2.5 stay double.
        if (std::trunc(d) == d && std::fabs(d) < 9.0e15)
            *out = static_cast<qlonglong>(d);
        else
            *out = d;
        return true;
    }

    const char* m_p;
    const char* const m_end;
    bool m_leftOut = false;
};

} // namespace

std::optional<QVariantMap> readObject(QByteArrayView text, bool* leftOut)
{
    Reader reader(text);
    auto object = reader.document();
    // The flag is reported only for a valid object, so an invalid text never claims dropped
    // values.
    if (leftOut)
        *leftOut = object && reader.leftOut();
    return object;
}

} // namespace BoundedJson
