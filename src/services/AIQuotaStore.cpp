/*
 * Keeps the last allowance report and fetches a new one on request. refresh() posts one "ai.usage"
 * action at a time and records its caller as a waiter. The reply's "ai_usage" goes through
 * ingest(), then finishRefresh() clears the flag and notifies the waiters in order. A caller that
 * arrives during a refresh is notified on its own queued turn rather than joining the list, so it
 * can hear before the running request ends.
 */
#include "services/AIQuotaStore.h"

#include "common/Clock.h"
#include "services/ServiceEndpoint.h"
#include "services/WebServiceRequest.h"

#include <QJsonDocument>
#include <QThread>
#include <QTimer>

AIQuotaStore& AIQuotaStore::shared()
{
    // The store is allocated once without a parent and is not deleted here, so it lasts for the
    // whole run.
    static auto* store = new AIQuotaStore(WebServiceRequest::sharedNetwork(), ServiceEndpoint::configuredBaseAddress());
    return *store;
}

AIQuotaStore::AIQuotaStore(QNetworkAccessManager& network, QString baseAddress, int timeoutMs, QObject* parent)
    : ObservableObject(parent), m_network(network), m_baseAddress(std::move(baseAddress)), m_timeoutMs(timeoutMs)
{
}

std::optional<AIQuota> AIQuotaStore::quota() const
{
    const auto& stored = storedQuota.get();
    if (stored && stored->isStale(Clock::shared().now()))
        return std::nullopt;
    return stored;
}

void AIQuotaStore::notify(const Waiter& waiter)
{
    // A waiter that was given a context is skipped once that object is gone; one given no context
    // is always notified.
    if (waiter.hasContext && !waiter.context)
        return;
    if (waiter.done)
        waiter.done();
}

void AIQuotaStore::refresh(QObject* context, std::function<void()> done)
{
    Waiter waiter {context != nullptr, context, std::move(done)};
    if (m_isRefreshing) {
        QTimer::singleShot(0, this, [waiter] { notify(waiter); });
        return;
    }
    m_isRefreshing = true;
    m_waiters.push_back(std::move(waiter));

    const auto url = ServiceEndpoint::actionUrl(m_baseAddress, QStringLiteral("ai.usage"));
    if (!url) {
        // Nothing is sent; the caller still hears of the end on a later turn.
        m_isRefreshing = false;
        // The waiters are moved out now, so a refresh started before the queued turn begins with
        // an empty list.
        QTimer::singleShot(0, this, [waiters = std::exchange(m_waiters, {})] {
            for (const auto& waiter : waiters)
                notify(waiter);
        });
        return;
    }

    const QJsonObject body {{QStringLiteral("action"), QStringLiteral("ai.usage")}};
    WebServiceRequest::post(m_network, *url, QJsonDocument(body).toJson(QJsonDocument::Compact), m_timeoutMs, this,
                            [this](const WebServiceReply& reply) {
                                if (reply.outcome == WebServiceReply::Outcome::received) {
                                    QJsonParseError error;
                                    const auto document = QJsonDocument::fromJson(reply.body, &error);
                                    if (error.error == QJsonParseError::NoError && document.isObject())
                                        ingest(document.object());
                                }
                                // Runs on every outcome, so a failed or unreadable reply still
                                // releases the waiters and lets the next refresh send.
                                finishRefresh();
                            });
}

void AIQuotaStore::finishRefresh()
{
    m_isRefreshing = false;
    const auto waiters = std::exchange(m_waiters, {});
    for (const auto& waiter : waiters)
        notify(waiter);
}

void AIQuotaStore::ingest(const QJsonObject& reply)
{
    auto report = AIQuota::fromJson(reply.value(QLatin1String("ai_usage")));
    if (!report)
        return;
    if (QThread::currentThread() == thread()) {
        storedQuota = std::move(*report);
        return;
    }
    // The report is copied into the queued lambda because the local value is gone by the time it
    // runs.
    QMetaObject::invokeMethod(this, [this, report = *report] { storedQuota = report; }, Qt::QueuedConnection);
}
