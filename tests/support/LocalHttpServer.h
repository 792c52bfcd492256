#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPair>
#include <QQueue>
#include <QTcpServer>
#include <functional>

class QTcpSocket;

namespace testsupport {

// One request as the server read it.
struct RecordedRequest {
    QByteArray method;
    QByteArray target; // path and query, as sent
    QList<QPair<QByteArray, QByteArray>> headers; // names lower-cased, in order
    QByteArray body;

    QByteArray header(const QByteArray& lowerCaseName) const;
    QList<QByteArray> headerNames() const;
    // The body read as a JSON object; empty when it is not one.
    QJsonObject json() const;
};

// How the server answers one request.
struct ScriptedResponse {
    enum class Kind {
        reply,     // status line, headers and body
        drop,      // closes the connection without a word
        hang,      // never answers
        truncated, // declares a longer body than it sends, then closes
    };

    Kind kind = Kind::reply;
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers; // extra headers
    bool declareLength = true; // without it the body ends when the connection closes
    // Interim replies sent ahead of this one, each a status with its headers
    // ("HTTP/1.1 103 Early Hints", then a Link header).
    QList<QPair<int, QList<QPair<QByteArray, QByteArray>>>> interim;
    int delayMs = 0;

    static ScriptedResponse json(int status, const QByteArray& body);
    static ScriptedResponse json(int status, const QJsonObject& object);
    static ScriptedResponse text(int status, const QByteArray& contentType, const QByteArray& body);
    static ScriptedResponse dropped();
    static ScriptedResponse hanging();
    static ScriptedResponse cutShort(int status, const QByteArray& body);
};

// An HTTP/1.1 server on 127.0.0.1 for the tests of the web service clients.
// It records every request and answers each from its target's route or else
// from the script, in order; once the script is used up it answers with the
// default response (404, empty).
// Every answer closes its connection. It runs on the test's own event loop,
// so tests wait with waitUntil().
class LocalHttpServer : public QObject {
    Q_OBJECT
public:
    explicit LocalHttpServer(QObject* parent = nullptr);
    ~LocalHttpServer() override;

    // "http://127.0.0.1:<port>".
    QString baseAddress() const;
    quint16 port() const;

    void enqueue(ScriptedResponse response);
    void setDefaultResponse(ScriptedResponse response);
    // Every request to this target gets this response, ahead of the script.
    void setRoute(const QByteArray& target, ScriptedResponse response);

    const QList<RecordedRequest>& requests() const { return m_requests; }
    int requestCount() const { return static_cast<int>(m_requests.size()); }
    // The waits end as soon as what they wait for is there; their limits
    // only keep a failing test from hanging, and are generous for a machine
    // that is busy or runs the tests under valgrind.
    bool waitForRequests(int count, int timeoutMs = 20'000) const;

    // A loopback port where nothing listens.
    static quint16 unusedPort();
    // Runs the event loop until the condition holds or the time is up.
    static bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 20'000);

signals:
    void requestReceived();

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const ScriptedResponse& response);

    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QList<RecordedRequest> m_requests;
    QQueue<ScriptedResponse> m_script;
    QHash<QByteArray, ScriptedResponse> m_routes;
    ScriptedResponse m_default;
};

} // namespace testsupport
