#pragma once

#include <QString>
#include <functional>
#include <optional>

// The desktop's notification service: asking for permission, posting a
// notification under an identifier, and hearing about taps. One identifier
// stands for one notification on screen: posting again under the same
// identifier replaces what is shown.
//
// Every completion runs later, on the thread that made the call (the main
// thread); none of them runs inside the call itself.
class NotificationCenter {
public:
    enum class InterruptionLevel {
        active,        // shown the usual way
        timeSensitive, // asks to be shown even while the desktop holds notifications back
    };

    // What a notification shows. Title and body are plain text: the backend
    // escapes whatever the notification server would read as markup.
    struct Content {
        QString title;
        QString body;
        bool playsDefaultSound = true;
        InterruptionLevel interruptionLevel = InterruptionLevel::active;
    };

    struct Request {
        QString identifier;
        Content content;
    };

    // Without an error: whether notifications may be shown. With one: its description.
    using AuthorizationCompletion = std::function<void(bool granted, const std::optional<QString>& errorDescription)>;
    // The error's description when the notification could not be posted.
    using AddCompletion = std::function<void(const std::optional<QString>& errorDescription)>;
    using TapHandler = std::function<void(const QString& identifier)>;

    virtual ~NotificationCenter() = default;

    // The desktop's own notification service, made on first use (main thread).
    static NotificationCenter& current();
    // For a program that runs without a display, called before the first
    // current(): there is no desktop to show a notification, nor one to start
    // the session bus. The center then asks nothing and posts nothing, and
    // none of its completions runs.
    static void runWithoutDisplay();

    virtual void requestAuthorization(AuthorizationCompletion completion) = 0;
    // Shows the request at once.
    virtual void add(const Request& request, AddCompletion completion) = 0;
    // Drops the requests that are waiting to be shown; shown ones stay.
    virtual void removeAllPendingNotificationRequests() = 0;

    // Called with the identifier of a notification the user clicked.
    void setTapHandler(TapHandler handler) { m_tapHandler = std::move(handler); }
    bool hasTapHandler() const { return static_cast<bool>(m_tapHandler); }

protected:
    void handleTap(const QString& identifier) const
    {
        if (m_tapHandler)
            m_tapHandler(identifier);
    }

private:
    TapHandler m_tapHandler;
};
