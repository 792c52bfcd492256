#pragma once

#include "common/ObservableObject.h"
#include "common/Published.h"
#include "services/AIQuota.h"

#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QNetworkAccessManager;

// The month's allowance of AI explanations as the web service last reported
// it, held in memory for the whole run. It lives on the main thread; views
// observe `storedQuota`.
class AIQuotaStore : public ObservableObject {
    Q_OBJECT
public:
    static constexpr int kTimeoutMs = 10'000;

    // The one instance; create it on the main thread.
    static AIQuotaStore& shared();

    AIQuotaStore(QNetworkAccessManager& network, QString baseAddress, int timeoutMs = kTimeoutMs,
                 QObject* parent = nullptr);

    // The latest valid report; assigned (and announced) whenever one arrives.
    Published<std::optional<AIQuota>> storedQuota {this};

    // The stored report, or none once its reset time has come (by the shared
    // clock). The report itself stays stored.
    std::optional<AIQuota> quota() const;

    // Asks the service for the allowance and stores a valid answer. Every
    // failure is silent. While a refresh runs, another call makes no second
    // request. `done` runs on the main thread when the refresh has ended (at
    // once, queued, for a call that found one running), unless `context` was
    // given and has been destroyed by then.
    void refresh(QObject* context = nullptr, std::function<void()> done = {});
    bool isRefreshing() const { return m_isRefreshing; }

    // Reads "ai_usage" from a reply object and stores it when it is valid;
    // an absent or invalid report changes nothing. Callable from any thread:
    // on another thread than the store's the assignment is queued to it.
    void ingest(const QJsonObject& reply);

private:
    struct Waiter {
        bool hasContext = false;
        QPointer<QObject> context;
        std::function<void()> done;
    };
    static void notify(const Waiter& waiter);
    void finishRefresh();

    QNetworkAccessManager& m_network;
    QString m_baseAddress;
    int m_timeoutMs;
    bool m_isRefreshing = false;
    std::vector<Waiter> m_waiters;
};
