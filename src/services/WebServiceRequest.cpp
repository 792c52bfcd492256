/*
 * Posts one JSON body over a plain TCP or TLS socket and reads the reply with HttpReplyReader,
 * calling the completion at most once. post builds the whole request text, wires the socket's
 * signals, starts the timeout and queues the connection. send writes the text once the connection
 * or TLS handshake is up. Reply bytes arrive through onReadyRead and onClosed, while errors and
 * the timeout go through failWith. complete marks the request done, stops the timer and socket,
 * schedules deletion and calls the completion last. Every handler checks m_done first, so nothing
 * reports after that.
 */
#include "services/WebServiceRequest.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QSslSocket>
#include <QTcpSocket>

namespace {

const QString kTimedOut = QStringLiteral("The request timed out.");

// The words Qt's own HTTP client uses for a connection that ended before the
// reply did.
QString connectionClosed()
{
    return QCoreApplication::translate("QHttp", "Connection closed");
}

QByteArray requestHead(const QUrl& url, qsizetype bodySize)
{
    // A URL without a path still needs a request target, so an empty path becomes "/".
    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    // User info is removed, so credentials in the URL never reach the Host header; the authority
    // keeps any explicit port, such as "host:8443".
    const QByteArray host = url.adjusted(QUrl::RemoveUserInfo).authority(QUrl::FullyEncoded).toLatin1();
    return "POST " + target + " HTTP/1.1\r\n"
         + "Host: " + host + "\r\n"
         + "Content-Type: application/json\r\n"
         + "Content-Length: " + QByteArray::number(bodySize) + "\r\n"
         + "Connection: close\r\n"
         + "\r\n";
}

} // namespace

QNetworkAccessManager& WebServiceRequest::sharedNetwork()
{
    // Kept until the process ends, like the clients that use it.
    static auto* network = new QNetworkAccessManager();
    return *network;
}

WebServiceRequest::WebServiceRequest(QObject* parent, Completion completion)
    : QObject(parent), m_completion(std::move(completion))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &WebServiceRequest::onTimeout);
}

WebServiceRequest::~WebServiceRequest()
{
    if (m_socket) {
        // Disconnecting first keeps abort() from delivering signals to an object that is being
        // destroyed.
        m_socket->disconnect(this);
        m_socket->abort();
    }
}

WebServiceRequest* WebServiceRequest::post(QNetworkAccessManager& network, const QUrl& url,
                                           const QByteArray& body, int timeoutMs, QObject* parent,
                                           Completion completion)
{
    // The request belongs to parent and also deletes itself through deleteLater once it is done or
    // cancelled.
    auto* request = new WebServiceRequest(parent, std::move(completion));
    request->m_request = requestHead(url, body.size()) + body;

    const bool secure = url.scheme() == QLatin1String("https");
    QTcpSocket* socket = secure ? new QSslSocket(request) : new QTcpSocket(request);
    // The socket does not go through the network manager, so the manager's proxy setting is copied
    // onto it.
    socket->setProxy(network.proxy());
    request->m_socket = socket;
    connect(socket, &QTcpSocket::readyRead, request, &WebServiceRequest::onReadyRead);
    connect(socket, &QTcpSocket::disconnected, request, &WebServiceRequest::onClosed);
    connect(socket, &QAbstractSocket::errorOccurred, request, &WebServiceRequest::onSocketError);
    // TLS errors are never ignored: the handshake fails and nothing is sent.
    if (secure)
        connect(static_cast<QSslSocket*>(socket), &QSslSocket::encrypted, request, &WebServiceRequest::send);
    else
        connect(socket, &QTcpSocket::connected, request, &WebServiceRequest::send);

    // Connected from the event loop, so that even a failure at once reaches
    // the completion after post() returned.
    const QString host = url.host();
    // Without an explicit port, the scheme's default is used: 443 for https and 80 for http.
    const auto port = static_cast<quint16>(url.port(secure ? 443 : 80));
    QMetaObject::invokeMethod(
        request,
        [request, host, port, secure] {
            // A timeout or cancel that happened before this queued call ran leaves the socket
            // unconnected.
            if (request->m_done)
                return;
            if (secure)
                static_cast<QSslSocket*>(request->m_socket)->connectToHostEncrypted(host, port);
            else
                request->m_socket->connectToHost(host, port);
        },
        Qt::QueuedConnection);
    // The timer starts now, so the time spent connecting counts against timeoutMs.
    request->m_timer.start(timeoutMs);
    return request;
}

void WebServiceRequest::send()
{
    // m_request is empty after the first write, so a repeated connected or encrypted signal sends
    // nothing.
    if (m_done || m_request.isEmpty())
        return;
    // Written once: a lost connection is reported, never retried.
    m_socket->write(std::exchange(m_request, QByteArray()));
}

void WebServiceRequest::cancel()
{
    if (m_done)
        return;
    // Cancelling never calls the completion.
    m_done = true;
    m_timer.stop();
    m_socket->disconnect(this);
    m_socket->abort();
    deleteLater();
}

void WebServiceRequest::onReadyRead()
{
    if (m_done)
        return;
    // Any state other than reading (complete, notHttp or tooLarge) ends the request at once,
    // without waiting for the close.
    if (m_reader.read(m_socket->readAll()) != HttpReplyReader::State::reading)
        finishWithReader();
}

void WebServiceRequest::onClosed()
{
    if (m_done)
        return;
    // Bytes still buffered are read before finish(), so a body that runs to the close is complete
    // with its last bytes.
    m_reader.read(m_socket->readAll());
    m_reader.finish();
    finishWithReader();
}

void WebServiceRequest::onSocketError()
{
    if (m_done)
        return;
    // The peer closing the connection is handled as a normal close, because a reply delimited by
    // the close is complete at that point.
    if (m_socket->error() == QAbstractSocket::RemoteHostClosedError) {
        onClosed();
        return;
    }
    failWith(m_socket->errorString());
}

void WebServiceRequest::onTimeout()
{
    // Guards against a timeout that fires just after the request has finished.
    if (!m_done)
        failWith(kTimedOut);
}

void WebServiceRequest::finishWithReader()
{
    WebServiceReply reply;
    switch (m_reader.state()) {
    case HttpReplyReader::State::complete:
        reply.outcome = WebServiceReply::Outcome::received;
        reply.statusCode = m_reader.statusCode();
        reply.body = m_reader.body();
        break;
    case HttpReplyReader::State::notHttp:
        reply.outcome = WebServiceReply::Outcome::notHttp;
        break;
    case HttpReplyReader::State::tooLarge:
        reply.outcome = WebServiceReply::Outcome::tooLarge;
        break;
    // Still reading after finish() means the connection ended partway through the reply, which is
    // reported in Qt's own words for that case.
    case HttpReplyReader::State::reading:
        reply.outcome = WebServiceReply::Outcome::transferFailed;
        reply.errorText = connectionClosed();
        break;
    }
    complete(reply);
}

void WebServiceRequest::failWith(const QString& text)
{
    WebServiceReply reply;
    reply.outcome = WebServiceReply::Outcome::transferFailed;
    reply.errorText = text;
    complete(reply);
}

void WebServiceRequest::complete(const WebServiceReply& reply)
{
    m_done = true;
    m_timer.stop();
    m_socket->disconnect(this);
    m_socket->abort();
    // The completion is taken out before it runs, so a re-entrant call finds none; deleteLater
    // defers deletion, so this object stays valid while the completion runs.
    auto completion = std::exchange(m_completion, {});
    deleteLater();
    if (completion)
        completion(reply);
}
