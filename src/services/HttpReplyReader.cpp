/*
 * Parses an HTTP/1.x reply fed in pieces, as a state machine over m_part: status line, headers,
 * then a body framed by Content-Length, chunked coding or the connection's close. read() buffers
 * bytes in m_pending and loops, taking whole lines for the head and chunk framing and counted
 * bytes for body data. The loop runs until it needs more input or leaves the reading state. Head
 * and body sizes are capped. A failure clears the buffer and sticks, since later calls return the
 * stored state.
 */
#include "services/HttpReplyReader.h"

#include <algorithm>
#include <optional>

namespace {

// Status line and header fields together; a longer head is refused.
constexpr qsizetype kMaxHeadBytes = 64 * 1024;

// Eighteen digits at most keep the value below 10^18, inside qint64, so no overflow check is
// needed.
std::optional<qint64> decimal(QByteArrayView text)
{
    if (text.isEmpty() || text.size() > 18)
        return std::nullopt;
    qint64 value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::optional<qint64> hexadecimal(QByteArrayView text)
{
    // Fifteen hex digits hold at most 60 bits, which fits qint64.
    if (text.isEmpty() || text.size() > 15)
        return std::nullopt;
    qint64 value = 0;
    for (char c : text) {
        int digit = 0;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        value = value * 16 + digit;
    }
    return value;
}

} // namespace

HttpReplyReader::HttpReplyReader(qint64 maxBodyBytes)
    : m_maxBodyBytes(maxBodyBytes)
{
}

// Drops the buffered input so no leftover is parsed; the failed state makes every later read()
// return at once.
HttpReplyReader::State HttpReplyReader::fail(State state)
{
    m_state = state;
    m_pending.clear();
    return m_state;
}

bool HttpReplyReader::takeLine(QByteArray& line)
{
    const qsizetype end = m_pending.indexOf('\n');
    if (end < 0)
        return false;
    line = m_pending.left(end);
    if (line.endsWith('\r'))
        line.chop(1);
    m_pending.remove(0, end + 1);
    // Only head lines count toward the head cap; chunk size lines and trailers do not.
    if (m_part == Part::statusLine || m_part == Part::headers)
        m_headBytes += end + 1;
    return true;
}

HttpReplyReader::State HttpReplyReader::parseStatusLine(const QByteArray& line)
{
    // "HTTP/1.1 200 OK": the version, a space, three digits, then a space or nothing.
    if (line.size() < 12 || !line.startsWith("HTTP/1.") || line[7] < '0' || line[7] > '9' || line[8] != ' '
        || (line.size() > 12 && line[12] != ' '))
        return fail(State::notHttp);
    // The digits at offsets 9 to 11; "099" parses to 99 and is refused.
    const auto status = decimal(QByteArrayView(line).sliced(9, 3));
    if (!status || *status < 100)
        return fail(State::notHttp);
    m_status = static_cast<int>(*status);
    // Reset for each status line so an interim reply's framing fields never carry over into the
    // final reply.
    m_contentLength = -1;
    m_chunked = false;
    m_part = Part::headers;
    return m_state;
}

HttpReplyReader::State HttpReplyReader::parseHeader(const QByteArray& line)
{
    if (line.startsWith(' ') || line.startsWith('\t'))
        return m_state; // a folded continuation: none of ours
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0)
        return fail(State::notHttp);
    const QByteArray name = line.left(colon).trimmed().toLower();
    const QByteArray value = line.mid(colon + 1).trimmed();
    if (name == "content-length") {
        const auto length = decimal(value);
        // Two Content-Length fields with different values refuse the reply; a repeat of the same
        // value is accepted.
        if (!length || (m_contentLength >= 0 && m_contentLength != *length))
            return fail(State::notHttp);
        m_contentLength = *length;
    } else if (name == "transfer-encoding") {
        // Chunked when it is the last coding; any other coding runs to the close.
        const QList<QByteArray> codings = value.toLower().split(',');
        // "gzip, chunked" is chunked, "chunked, gzip" is not. The -2 drops an earlier
        // Content-Length so that startBody reads to the close. When chunked, startBody ignores any
        // length.
        m_chunked = codings.last().trimmed() == "chunked";
        if (!m_chunked)
            m_contentLength = -2;
    }
    return m_state;
}

HttpReplyReader::State HttpReplyReader::startBody()
{
    // 1xx, 204 and 304 replies carry no body, so they complete at the blank line whatever the
    // framing fields say.
    if (m_status < 200 || m_status == 204 || m_status == 304) {
        m_state = State::complete;
        return m_state;
    }
    if (m_chunked) {
        m_part = Part::chunkSize;
    } else if (m_contentLength >= 0) {
        if (m_contentLength > m_maxBodyBytes)
            return fail(State::tooLarge);
        m_remaining = m_contentLength;
        m_part = Part::fixedBody;
        if (m_remaining == 0)
            m_state = State::complete;
    } else {
        m_part = Part::bodyToClose;
    }
    return m_state;
}

HttpReplyReader::State HttpReplyReader::appendBody(QByteArrayView bytes)
{
    // Fixed, chunked and close-delimited bodies all pass this check, so the cap holds even without
    // a declared length.
    if (m_body.size() + bytes.size() > m_maxBodyBytes)
        return fail(State::tooLarge);
    m_body.append(bytes);
    return m_state;
}

HttpReplyReader::State HttpReplyReader::read(QByteArrayView bytes)
{
    if (m_state != State::reading)
        return m_state;
    m_started = m_started || !bytes.isEmpty();
    m_pending.append(bytes);

    while (m_state == State::reading) {
        if (m_part == Part::bodyToClose) {
            appendBody(m_pending);
            m_pending.clear();
            return m_state;
        }
        if (m_part == Part::fixedBody || m_part == Part::chunkData) {
            // Takes no more than the length still owed, so the bytes after a chunk's data stay in
            // m_pending for the line parser.
            const qsizetype take = std::min<qint64>(m_remaining, m_pending.size());
            if (appendBody(QByteArrayView(m_pending).first(take)) != State::reading)
                return m_state;
            m_pending.remove(0, take);
            m_remaining -= take;
            if (m_remaining > 0)
                return m_state;
            if (m_part == Part::fixedBody)
                m_state = State::complete;
            else
                m_part = Part::chunkDataEnd;
            // After a chunk's data, the loop goes on to read its closing line end as a line in
            // chunkDataEnd.
            continue;
        }

        QByteArray line;
        if (!takeLine(line)) {
            const bool inHead = m_part == Part::statusLine || m_part == Part::headers;
            // A partial line counts toward the head cap, so a head line with no line feed fails at
            // 64 KiB instead of growing without bound.
            if (inHead && m_headBytes + m_pending.size() > kMaxHeadBytes)
                return fail(State::tooLarge);
            // Anything but the start of a status line shows itself at once.
            if (m_part == Part::statusLine && !m_pending.isEmpty()
                && !QByteArrayView("HTTP/1.").startsWith(QByteArrayView(m_pending).first(std::min<qsizetype>(m_pending.size(), 7))))
                return fail(State::notHttp);
            return m_state;
        }
        if ((m_part == Part::statusLine || m_part == Part::headers) && m_headBytes > kMaxHeadBytes)
            return fail(State::tooLarge);

        switch (m_part) {
        case Part::statusLine:
            if (!line.isEmpty()) // blank lines between replies are tolerated
                parseStatusLine(line);
            break;
        case Part::headers:
            if (!line.isEmpty()) {
                parseHeader(line);
            } else if (m_status >= 100 && m_status < 200 && m_status != 101) {
                // An interim reply (100 Continue, 103 Early Hints …): the
                // final reply follows on the same connection.
                m_part = Part::statusLine;
                m_headBytes = 0;
            } else {
                startBody();
            }
            break;
        case Part::chunkSize: {
            const qsizetype extension = line.indexOf(';');
            // A chunk extension after ';' is dropped: "1a;x=y" gives 26 bytes.
            const auto size = hexadecimal(line.left(extension < 0 ? line.size() : extension).trimmed());
            if (!size)
                return fail(State::notHttp);
            if (*size == 0) {
                m_part = Part::trailers;
            } else if (m_body.size() + *size > m_maxBodyBytes) {
                return fail(State::tooLarge);
            } else {
                m_remaining = *size;
                m_part = Part::chunkData;
            }
            break;
        }
        case Part::chunkDataEnd:
            if (!line.isEmpty())
                return fail(State::notHttp);
            m_part = Part::chunkSize;
            break;
        case Part::trailers:
            if (line.isEmpty())
                m_state = State::complete;
            break;
        case Part::fixedBody:
        case Part::chunkData:
        case Part::bodyToClose:
            break;
        }
    }
    return m_state;
}

HttpReplyReader::State HttpReplyReader::finish()
{
    // Only a close-delimited body is ended by the close; a fixed-length or chunked reply that is
    // still reading stays unfinished.
    if (m_state == State::reading && m_part == Part::bodyToClose)
        m_state = State::complete;
    return m_state;
}
