#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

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

// One POST with a JSON body to the web service: the header
// "Content-Type: application/json" and nothing else of our own, an overall
// time-out, TLS errors never ignored, and replies larger than 1 MiB refused
// (by their declared length and by the bytes actually read). A request
// reaches the service at most once: redirects are not followed and a
// connection lost before the answer is not retried. The completion runs once, on the thread of `parent`,
// unless the request is cancelled or destroyed first.
class WebServiceRequest : public QObject {
    Q_OBJECT
public:
    using Completion = std::function<void(const WebServiceReply&)>;

    static constexpr qint64 kMaxReplyBytes = 1024 * 1024;

    // The one network access manager of the web service clients (main thread).
    static QNetworkAccessManager& sharedNetwork();

    // Starts the request. The object deletes itself after its completion ran
    // or after cancel(); destroying its parent aborts it silently.
    static WebServiceRequest* post(QNetworkAccessManager& network, const QUrl& url, const QByteArray& body,
                                   int timeoutMs, QObject* parent, Completion completion);

    // Aborts the transfer; the completion is never called.
    void cancel();

    ~WebServiceRequest() override;

private:
    enum class Abort { none, cancelled, timedOut, tooLarge };

    WebServiceRequest(QObject* parent, Completion completion);
    void onMetaDataChanged();
    void onReadyRead();
    void onFinished();
    void onTimeout();
    // Appends what can be read; true once the body passed the cap.
    bool readBody();
    void abortWith(Abort reason);
    void complete(const WebServiceReply& reply);

    QNetworkReply* m_reply = nullptr;
    QTimer m_timer;
    QByteArray m_body;
    Abort m_abort = Abort::none;
    bool m_done = false;
    Completion m_completion;
};
