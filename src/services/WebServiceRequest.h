#pragma once

#include "services/HttpReplyReader.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <functional>

class QNetworkAccessManager;
class QTcpSocket;

// What came back from one POST to the web service.
struct WebServiceReply {
    enum class Outcome {
        // No complete reply: no connection, refused or failed TLS, a dropped
        // connection, the time-out. `errorText` says what happened.
        transferFailed,
        // The reply was larger than the cap and was abandoned.
        tooLarge,
        // Something answered that was not an HTTP response.
        notHttp,
        // An HTTP response with a status code and a body (possibly empty).
        received,
    };

    Outcome outcome = Outcome::transferFailed;
    QString errorText;
    int statusCode = 0;
    QByteArray body;
};

// One POST with a JSON body to the web service over HTTP/1.1 on a connection
// of its own: the header "Content-Type: application/json" and nothing else of
// our own, an overall time-out, TLS errors never ignored, and replies larger
// than 1 MiB refused (by their declared length and by the bytes actually
// read). Interim replies (1xx, such as 103 Early Hints) are skipped and the
// final reply is read. A request reaches the service at most once: redirects
// are not followed and a connection lost before the answer is not retried.
// The completion runs once, on the thread of `parent`, unless the request is
// cancelled or destroyed first.
class WebServiceRequest : public QObject {
    Q_OBJECT
public:
    using Completion = std::function<void(const WebServiceReply&)>;

    static constexpr qint64 kMaxReplyBytes = 1024 * 1024;

    // The one network access manager of the web service clients (main
    // thread); requests follow its proxy setting.
    static QNetworkAccessManager& sharedNetwork();

    // Starts the request. The object deletes itself after its completion ran
    // or after cancel(); destroying its parent aborts it silently.
    static WebServiceRequest* post(QNetworkAccessManager& network, const QUrl& url, const QByteArray& body,
                                   int timeoutMs, QObject* parent, Completion completion);

    // Aborts the transfer; the completion is never called.
    void cancel();

    ~WebServiceRequest() override;

private:
    WebServiceRequest(QObject* parent, Completion completion);
    void send();
    void onReadyRead();
    void onClosed();
    void onSocketError();
    void onTimeout();
    void finishWithReader();
    void failWith(const QString& text);
    void complete(const WebServiceReply& reply);

    QTcpSocket* m_socket = nullptr;
    QByteArray m_request;
    HttpReplyReader m_reader { kMaxReplyBytes };
    QTimer m_timer;
    bool m_done = false;
    Completion m_completion;
};
