/*
 * A test HTTP/1.1 server on a loopback port. The bytes of each connection gather in a per-socket
 * buffer until a whole request, headers plus Content-Length body, has arrived. The request is then
 * recorded and answered by a route matching its exact target, else by the next queued response,
 * else by the default 404. The ScriptedResponse factories choose the manner of the answer: a
 * normal reply, a dropped connection, silence, or a body shorter than its declared length.
 * waitUntil runs a nested event loop, so a test can block while the server keeps serving.
 */
#include "support/LocalHttpServer.h"

#include <QJsonDocument>
#include <QPointer>
#include <QTcpSocket>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace testsupport {

QByteArray RecordedRequest::header(const QByteArray& lowerCaseName) const
{
    // onReadyRead stores names in lower case, so the caller must pass them lower-cased; when a
    // header is repeated, its first value is returned.
    for (const auto& [name, value] : headers) {
        if (name == lowerCaseName)
            return value;
    }
    return {};
}

QList<QByteArray> RecordedRequest::headerNames() const
{
    QList<QByteArray> names;
    for (const auto& header : headers)
        names.append(header.first);
    return names;
}

QJsonObject RecordedRequest::json() const
{
    // A body that is not a JSON object yields an empty object.
    return QJsonDocument::fromJson(body).object();
}

ScriptedResponse ScriptedResponse::json(int status, const QByteArray& body)
{
    ScriptedResponse response;
    response.status = status;
    response.body = body;
    return response;
}

ScriptedResponse ScriptedResponse::json(int status, const QJsonObject& object)
{
    return json(status, QJsonDocument(object).toJson(QJsonDocument::Compact));
}

ScriptedResponse ScriptedResponse::text(int status, const QByteArray& contentType, const QByteArray& body)
{
    ScriptedResponse response;
    response.status = status;
    response.contentType = contentType;
    response.body = body;
    return response;
}

ScriptedResponse ScriptedResponse::dropped()
{
    ScriptedResponse response;
    response.kind = Kind::drop;
    return response;
}

ScriptedResponse ScriptedResponse::hanging()
{
    ScriptedResponse response;
    response.kind = Kind::hang;
    return response;
}

ScriptedResponse ScriptedResponse::cutShort(int status, const QByteArray& body)
{
    // Keeps the status and body of json(); answer() then declares more bytes than it sends.
    ScriptedResponse response = json(status, body);
    response.kind = Kind::truncated;
    return response;
}

LocalHttpServer::LocalHttpServer(QObject* parent) : QObject(parent)
{
    // Unmatched requests get 404 with no Content-Type line, since answer() skips an empty type.
    m_default.status = 404;
    m_default.contentType.clear();
    connect(&m_server, &QTcpServer::newConnection, this, &LocalHttpServer::onNewConnection);
    // Port 0 lets the system pick a free port, which port() reports.
    m_server.listen(QHostAddress::LocalHost, 0);
}

LocalHttpServer::~LocalHttpServer()
{
    m_server.close();
    // Sockets still open (a hanging answer, a client that went away) go
    // without calling back into this half-destroyed server.
    const auto sockets = m_buffers.keys();
    m_buffers.clear();
    for (QTcpSocket* socket : sockets) {
        socket->disconnect(this);
        delete socket;
    }
}

quint16 LocalHttpServer::port() const
{
    return m_server.serverPort();
}

QString LocalHttpServer::baseAddress() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

void LocalHttpServer::enqueue(ScriptedResponse response)
{
    m_script.enqueue(std::move(response));
}

void LocalHttpServer::setDefaultResponse(ScriptedResponse response)
{
    m_default = std::move(response);
}

void LocalHttpServer::setRoute(const QByteArray& target, ScriptedResponse response)
{
    m_routes.insert(target, std::move(response));
}

bool LocalHttpServer::waitForRequests(int count, int timeoutMs) const
{
    return waitUntil([this, count] { return requestCount() >= count; }, timeoutMs);
}

quint16 LocalHttpServer::unusedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    // Once the probe closes, nothing listens on this port, though another program may claim it
    // later.
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

bool LocalHttpServer::waitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    // A nested loop that looks at the condition every millisecond: faster than
    // sleeping between event passes, and still idle while nothing happens.
    const QDeadlineTimer deadline(timeoutMs);
    const auto done = [&] {
        // Runs pending deleteLater calls, such as those for disconnected sockets, so they are
        // deleted during the wait instead of piling up.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return condition() || deadline.hasExpired();
    };
    if (!done()) {
        QEventLoop loop;
        QTimer poll;
        poll.setInterval(1);
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (done())
                loop.quit();
        });
        poll.start();
        loop.exec();
    }
    // Returns the condition's own value, so a condition met just as the deadline passes still
    // counts as success.
    return condition();
}

void LocalHttpServer::onNewConnection()
{
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        // Parenting ties each socket's lifetime to the server, and the destructor deletes those
        // still listed.
        socket->setParent(this);
        // Turns off Nagle's delay so the small interim, head and body writes go out at once.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        m_buffers.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void LocalHttpServer::onReadyRead(QTcpSocket* socket)
{
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();

    // Until the blank line that ends the headers has arrived, the partial bytes stay in the buffer
    // for the next read.
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;

    RecordedRequest request;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    qsizetype contentLength = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        request.headers.append({name, value});
        if (name == "content-length")
            contentLength = value.toLongLong();
    }
    const qsizetype bodyStart = headerEnd + 4;
    // Waits for the rest of the body: with headers ending at 50 and Content-Length 10, the body
    // starts at 54 and the buffer needs 64 bytes.
    if (buffer.size() - bodyStart < contentLength)
        return;
    request.body = buffer.mid(bodyStart, contentLength);
    // Only this request's bytes are removed, so the bytes of any request that follows stay in the
    // buffer.
    buffer.remove(0, bodyStart + contentLength);

    m_requests.append(request);
    // A route wins over the queue and is reused for every match, while a queued response is used
    // once; the default serves when the queue is empty.
    const ScriptedResponse response = m_routes.contains(request.target) ? m_routes.value(request.target)
        : m_script.isEmpty()                                           ? m_default
                                                                       : m_script.dequeue();
    // Emitted after the request is appended, so a handler already sees it in the list.
    emit requestReceived();

    if (response.delayMs > 0) {
        // The socket may disconnect and be deleted during the delay; the QPointer then reads null
        // and the answer is skipped.
        QPointer<QTcpSocket> guard(socket);
        QTimer::singleShot(response.delayMs, this, [this, guard, response] {
            if (guard)
                answer(guard, response);
        });
    } else {
        answer(socket, response);
    }
}

void LocalHttpServer::answer(QTcpSocket* socket, const ScriptedResponse& response)
{
    switch (response.kind) {
    // Leaves the socket open with no reply, so the client waits until its own timeout.
    case ScriptedResponse::Kind::hang:
        return;
    case ScriptedResponse::Kind::drop:
        // abort() closes the connection at once without sending anything.
        socket->abort();
        return;
    case ScriptedResponse::Kind::reply:
    case ScriptedResponse::Kind::truncated:
        break;
    }

    // Each interim status line is sent and flushed before the final one.
    for (const auto& [status, headers] : response.interim) {
        QByteArray interim = "HTTP/1.1 " + QByteArray::number(status) + " Interim\r\n";
        for (const auto& [name, value] : headers)
            interim += name + ": " + value + "\r\n";
        socket->write(interim + "\r\n");
        socket->flush();
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + " Scripted\r\n";
    if (!response.contentType.isEmpty())
        head += "Content-Type: " + response.contentType + "\r\n";
    for (const auto& [name, value] : response.headers)
        head += name + ": " + value + "\r\n";
    // A 20-byte body declares 120 bytes, so the client sees the connection close before the body
    // it expects is complete.
    if (response.kind == ScriptedResponse::Kind::truncated)
        head += "Content-Length: " + QByteArray::number(response.body.size() + 100) + "\r\n";
    else if (response.declareLength)
        head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    // Every reply ends the connection; disconnectFromHost() closes the socket only after the
    // pending writes have gone out.
    head += "Connection: close\r\n\r\n";
    socket->write(head);
    socket->write(response.body);
    socket->disconnectFromHost();
}

} // namespace testsupport
