/*
 * Records every posted request and every authorization completion in public fields, so tests can
 * inspect them and answer authorization later by calling the stored completions. add() answers at
 * once with addError, which stays empty for success.
 */
#pragma once

#include "platform/NotificationCenter.h"

#include <optional>
#include <vector>

// A notification center in memory: it keeps what was posted and lets the
// test answer the completions itself.
class FakeNotificationCenter final : public NotificationCenter {
public:
    void requestAuthorization(AuthorizationCompletion completion) override
    {
        authorizationCompletions.push_back(std::move(completion));
    }

    void add(const Request& request, AddCompletion completion) override
    {
        requests.push_back(request);
        if (completion)
            completion(addError);
    }

    void removeAllPendingNotificationRequests() override { ++removeAllPendingCalls; }

    // Hands the identifier to the base class's tap handling, as a click on the notification would.
    void tap(const QString& identifier) const { handleTap(identifier); }

    QStringList identifiers() const
    {
        QStringList ids;
        for (const auto& r : requests)
            ids.append(r.identifier);
        return ids;
    }

    std::vector<Request> requests;
    std::vector<AuthorizationCompletion> authorizationCompletions;
    std::optional<QString> addError;
    int removeAllPendingCalls = 0;
};
