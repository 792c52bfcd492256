#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <functional>

class QNetworkAccessManager;

// Anonymous usage events, sent to the web service's telemetry action while
// the user allows them. Fire and forget: nothing is queued, retried, counted
// or reported back, and every failure is silent.
class TelemetryService : public QObject {
    Q_OBJECT
public:
    // Where the body's facts come from.
    struct Facts {
        std::function<QString()> installId;
        std::function<QString()> appVersion;
        std::function<QString()> osVersion;
        std::function<QString()> hardwareModel;

        // The running program and machine.
        static Facts system();
    };

    static constexpr int kTimeoutMs = 10'000;

    // The one instance; create it on the main thread.
    static TelemetryService& shared();

    // `isEnabled` is read on this object's thread at each track(); a disabled
    // event is dropped. `baseAddress` is the web service's base address.
    TelemetryService(QNetworkAccessManager& network, QString baseAddress, std::function<bool()> isEnabled,
                     Facts facts, int timeoutMs = kTimeoutMs, QObject* parent = nullptr);

    // Returns at once; callable from any thread. From another thread the call
    // (preference check included) hops to this object's thread first.
    void track(const QString& event, const QJsonObject& payload = {});

private:
    void send(const QString& event, const QJsonObject& payload);

    QNetworkAccessManager& m_network;
    QString m_baseAddress;
    std::function<bool()> m_isEnabled;
    Facts m_facts;
    int m_timeoutMs;
};
