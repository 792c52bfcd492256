#pragma once

#include <QString>
#include <utility>

// The application's login item: whether it starts with the user's session,
// and the means to register or unregister it.
class LoginItem {
public:
    // What a registration or unregistration came to; on failure, the error's
    // description as the system words it.
    struct Outcome {
        bool succeeded = true;
        QString errorDescription;

        static Outcome success() { return {}; }
        static Outcome failure(QString description) { return { false, std::move(description) }; }
    };

    virtual ~LoginItem() = default;

    virtual bool isEnabled() const = 0;
    virtual Outcome registerItem() = 0;
    virtual Outcome unregisterItem() = 0;
};
