#pragma once

#include <QByteArray>
#include <QtGlobal>

// Reads one HTTP/1.1 reply from the bytes of a connection, as they arrive.
// Interim replies (1xx other than 101) are skipped: the reply read is the
// final one. Its body is delimited by Content-Length, by chunked transfer
// coding or by the end of the connection, and may not pass `maxBodyBytes`
// (by its declared length or by the bytes actually read).
class HttpReplyReader {
public:
    enum class State {
        reading,  // more bytes are needed
        complete, // the final reply was read whole
        notHttp,  // what came is no HTTP reply
        tooLarge, // the body (or the head) passed the cap
    };

    explicit HttpReplyReader(qint64 maxBodyBytes);

    // Takes the next bytes; answers the state after them.
    State read(QByteArrayView bytes);
    // The connection ended: a body that runs to the end of the connection is
    // complete; anything else still reading stays incomplete.
    State finish();

    State state() const { return m_state; }
    int statusCode() const { return m_status; }
    const QByteArray& body() const { return m_body; }
    // True once any byte of a reply came.
    bool hasStarted() const { return m_started; }

private:
    enum class Part { statusLine, headers, fixedBody, chunkSize, chunkData, chunkDataEnd, trailers, bodyToClose };

    bool takeLine(QByteArray& line);
    State parseStatusLine(const QByteArray& line);
    State parseHeader(const QByteArray& line);
    State startBody();
    State fail(State state);
    State appendBody(QByteArrayView bytes);

    const qint64 m_maxBodyBytes;
    State m_state = State::reading;
    Part m_part = Part::statusLine;
    QByteArray m_pending;
    qsizetype m_headBytes = 0;
    int m_status = 0;
    qint64 m_contentLength = -1;
    bool m_chunked = false;
    qint64 m_remaining = 0;
    QByteArray m_body;
    bool m_started = false;
};
