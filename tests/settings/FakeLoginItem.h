#pragma once

#include "platform/LoginItem.h"

#include <optional>

// A login item in memory that counts its calls and can be told to fail.
class FakeLoginItem final : public LoginItem {
public:
    bool isEnabled() const override { return enabled; }

    Outcome registerItem() override
    {
        ++registerCalls;
        if (failure)
            return Outcome::failure(*failure);
        enabled = true;
        return Outcome::success();
    }

    Outcome unregisterItem() override
    {
        ++unregisterCalls;
        if (failure)
            return Outcome::failure(*failure);
        enabled = false;
        return Outcome::success();
    }

    bool enabled = false;
    int registerCalls = 0;
    int unregisterCalls = 0;
    std::optional<QString> failure;
};
