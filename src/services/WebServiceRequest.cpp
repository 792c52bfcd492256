#include "services/WebServiceRequest.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <algorithm>
#include <cstring>

namespace {

// The request body as a stream that cannot be rewound. Qt quietly sends a
// request again when the connection closes before any answer arrives; a body
// it cannot read a second time turns that into a failed transfer, so that a
// request reaches the service at most once.
class OneShotBody final : public QIODevice {
public:
    OneShotBody(QByteArray data, QObject* parent) : QIODevice(parent), m_data(std::move(data))
    {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return (m_data.size() - m_offset) + QIODevice::bytesAvailable(); }
    bool atEnd() const override { return m_offset >= m_data.size() && QIODevice::bytesAvailable() == 0; }
    bool reset() override { return false; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 count = std::min<qint64>(maxSize, m_data.size() - m_offset);
        if (count <= 0)
            return -1;
        std::memcpy(data, m_data.constData() + m_offset, static_cast<size_t>(count));
        m_offset += count;
        return count;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_offset = 0;
};

// Failures of the transfer itself, as opposed to error codes that Qt derives
// from an HTTP status (a 404 or a 500 is still a reply with a body).
bool isTransferError(QNetworkReply::NetworkError error)
{
    if (error == QNetworkReply::NoError || error == QNetworkReply::ProxyAuthenticationRequiredError)
        return false;
    return error < QNetworkReply::ContentAccessDenied || error == QNetworkReply::ProtocolUnknownError
        || error == QNetworkReply::ProtocolFailure;
}

const QString kTimedOut = QStringLiteral("The request timed out.");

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
    if (m_reply) {
        m_done = true;
        m_reply->disconnect(this);
        m_reply->abort();
        delete m_reply;
    }
}

WebServiceRequest* WebServiceRequest::post(QNetworkAccessManager& network, const QUrl& url,
                                           const QByteArray& body, int timeoutMs, QObject* parent,
                                           Completion completion)
{
    auto* request = new WebServiceRequest(parent, std::move(completion));

    QNetworkRequest networkRequest(url);
    networkRequest.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // A redirect would send the request a second time: its answer is read
    // like any other reply instead.
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    networkRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    networkRequest.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);

    networkRequest.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    networkRequest.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    auto* upload = new OneShotBody(body, request);
    request->m_reply = network.post(networkRequest, upload);
    // The reply belongs to the request from now on: deleting the request
    // aborts the transfer.
    request->m_reply->setParent(request);
    connect(request->m_reply, &QNetworkReply::metaDataChanged, request, &WebServiceRequest::onMetaDataChanged);
    connect(request->m_reply, &QNetworkReply::readyRead, request, &WebServiceRequest::onReadyRead);
    connect(request->m_reply, &QNetworkReply::finished, request, &WebServiceRequest::onFinished);
    request->m_timer.start(timeoutMs);
    return request;
}

void WebServiceRequest::cancel()
{
    if (m_done)
        return;
    abortWith(Abort::cancelled);
    m_done = true;
    deleteLater();
}

void WebServiceRequest::abortWith(Abort reason)
{
    if (m_abort != Abort::none || !m_reply)
        return;
    m_abort = reason;
    m_timer.stop();
    // abort() emits finished() at once; onFinished() reads m_abort.
    m_reply->abort();
}

void WebServiceRequest::onMetaDataChanged()
{
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > kMaxReplyBytes)
        abortWith(Abort::tooLarge);
}

void WebServiceRequest::onReadyRead()
{
    if (m_abort != Abort::none)
        return;
    if (readBody())
        abortWith(Abort::tooLarge);
}

bool WebServiceRequest::readBody()
{
    // Never more than one byte past the cap: that byte is enough to refuse.
    m_body += m_reply->read(kMaxReplyBytes + 1 - m_body.size());
    return m_body.size() > kMaxReplyBytes;
}

void WebServiceRequest::onTimeout()
{
    abortWith(Abort::timedOut);
}

void WebServiceRequest::onFinished()
{
    if (m_done)
        return;
    m_timer.stop();

    WebServiceReply reply;
    switch (m_abort) {
    case Abort::cancelled:
        m_done = true;
        return;
    case Abort::timedOut:
        reply.outcome = WebServiceReply::Outcome::transferFailed;
        reply.errorText = kTimedOut;
        complete(reply);
        return;
    case Abort::tooLarge:
        reply.outcome = WebServiceReply::Outcome::tooLarge;
        complete(reply);
        return;
    case Abort::none:
        break;
    }

    if (readBody()) {
        reply.outcome = WebServiceReply::Outcome::tooLarge;
        complete(reply);
        return;
    }

    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (m_reply->error() == QNetworkReply::ContentReSendError && !status.isValid()) {
        // The connection closed before any answer and the body was not sent
        // again (see OneShotBody): report the closed connection, in the words
        // Qt uses for it. (With a status, Qt wanted to follow a redirect; the
        // reply itself is read below.)
        reply.outcome = WebServiceReply::Outcome::transferFailed;
        reply.errorText = QCoreApplication::translate("QHttp", "Connection closed");
    } else if (isTransferError(m_reply->error())) {
        reply.outcome = WebServiceReply::Outcome::transferFailed;
        reply.errorText = m_reply->errorString();
    } else if (!status.isValid()) {
        reply.outcome = m_reply->error() == QNetworkReply::NoError ? WebServiceReply::Outcome::notHttp
                                                                    : WebServiceReply::Outcome::transferFailed;
        reply.errorText = m_reply->errorString();
    } else {
        reply.outcome = WebServiceReply::Outcome::received;
        reply.statusCode = status.toInt();
        reply.body = m_body;
    }
    complete(reply);
}

void WebServiceRequest::complete(const WebServiceReply& reply)
{
    m_done = true;
    auto completion = std::exchange(m_completion, {});
    deleteLater();
    if (completion)
        completion(reply);
}
