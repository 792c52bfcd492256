#pragma once

#include <QDateTime>
#include <QJsonValue>
#include <QString>
#include <optional>

// One report of the month's allowance of AI explanations, as the web
// service sends it in its "ai_usage" object.
struct AIQuota {
    qint64 used = 0;
    qint64 limit = 0;
    // limit − used, never below 0; worked out when the value is made.
    qint64 remaining = 0;
    std::optional<QDateTime> resetsAt;
    std::optional<QString> resetsDescription;

    // None unless the value is an object whose "used" and "limit" are whole,
    // non-negative numbers. An unreadable "resets_at" or a blank "resets_on"
    // only leaves that member absent.
    static std::optional<AIQuota> fromJson(const QJsonValue& value);

    // used / limit clamped to 0…1; 0 when limit is below 1.
    double fraction() const;
    bool isExhausted() const;
    bool isRunningLow() const;
    // The reset time is known and reached (by the shared clock, or `now`).
    bool isStale() const;
    bool isStale(const QDateTime& now) const;

    friend bool operator==(const AIQuota&, const AIQuota&) = default;
};
