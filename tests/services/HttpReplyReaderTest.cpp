/*
 * Feeds recorded server streams to HttpReplyReader, once in a single read and once cut into small
 * slices, and checks the state, status code and body it ends with. A case marked closed calls
 * finish() after the last slice, as a connection end would. With 10 passed to the constructor, a
 * declared length of 11, 12 bytes read up to the close, or two chunks of 8 all end in tooLarge,
 * while a declared length of 9 does not.
 */
#include "services/HttpReplyReader.h"

#include <gtest/gtest.h>

TEST(HttpReplyReader, ReadsTheFinalReplyWholeOrByteByByte)
{
    using State = HttpReplyReader::State;
    struct Case {
        const char* what;
        QByteArray stream;
        bool closed; // the connection ended after the stream
        State state;
        int status;
        QByteArray body;
    };
    // An interim 103 reply with one header line. It is used before a final reply, and also alone,
    // where the reader keeps reading and reports 103 as the status.
    const QByteArray hints = "HTTP/1.1 103 Early Hints\r\nLink: </a.css>; rel=preload\r\n\r\n";
    const std::vector<Case> cases = {
        { "length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", false, State::complete, 200, "hello" },
        { "interim replies first", "HTTP/1.1 100 Continue\r\n\r\n" + hints + "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok",
          false, State::complete, 200, "ok" },
        { "chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3;x=y\r\nhel\r\n2\r\nlo\r\n0\r\nT: 1\r\n\r\n",
          false, State::complete, 200, "hello" },
        { "to the close", "HTTP/1.0 500 Oops\r\n\r\nbody", true, State::complete, 500, "body" },
        { "no content", "HTTP/1.1 204 No Content\r\n\r\n", false, State::complete, 204, "" },
        { "cut short", "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nhello", true, State::reading, 200, "hello" },
        { "only the interim reply", hints, true, State::reading, 103, "" },
        { "not HTTP", "SSH-2.0-OpenSSH\r\n", false, State::notHttp, 0, "" },
        { "bad length", "HTTP/1.1 200 OK\r\nContent-Length: 5x\r\n\r\n", false, State::notHttp, 200, "" },
        { "bad chunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", false, State::notHttp, 200, "" },
        { "declared too long", "HTTP/1.1 200 OK\r\nContent-Length: 11\r\n\r\n", false, State::tooLarge, 200, "" },
        { "read too long", "HTTP/1.1 200 OK\r\n\r\n0123456789ab", true, State::tooLarge, 200, "" },
        { "chunks too long", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n8\r\n01234567\r\n8\r\n", false,
          State::tooLarge, 200, "" },
        { "endless head", "HTTP/1.1 200 OK\r\nX: " + QByteArray(70000, 'a'), false, State::tooLarge, 200, "" },
    };
    for (const Case& c : cases) {
        // Each case runs twice. A parser that only copes when a whole line or chunk size arrives
        // in one call would pass the first run and fail the byte-by-byte one.
        for (const bool byteByByte : { false, true }) {
            SCOPED_TRACE(std::string(c.what) + (byteByByte ? ", byte by byte" : ""));
            HttpReplyReader reader(10);
            if (byteByByte) {
                // Ordinary streams go one byte per call. The 70000-byte endless head would then
                // need 70000 calls, so streams over 1000 bytes go in 4096-byte slices, with the
                // last slice shorter (size minus i).
                const qsizetype step = c.stream.size() > 1000 ? 4096 : 1;
                for (qsizetype i = 0; i < c.stream.size(); i += step)
                    reader.read(QByteArrayView(c.stream).sliced(i, std::min(step, c.stream.size() - i)));
            } else {
                reader.read(c.stream);
            }
            // Without finish(), "to the close" could not complete, since it has no length. "Cut
            // short" shows that finish() before the declared 9 bytes leaves the reader in reading.
            if (c.closed)
                reader.finish();
            EXPECT_EQ(reader.state(), c.state);
            EXPECT_EQ(reader.statusCode(), c.status);
            // Only complete and reading states have a body worth comparing. For notHttp and
            // tooLarge the body is left unchecked.
            if (c.state == State::complete || c.state == State::reading) {
                EXPECT_EQ(reader.body(), c.body);
            }
        }
    }
}
