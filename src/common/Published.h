#pragma once

#include "common/ObservableObject.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

// A handle that ends a subscription when it is destroyed or cancelled.
class Cancellable {
public:
    Cancellable() = default;
    explicit Cancellable(std::function<void()> cancel) : m_cancel(std::move(cancel)) {}
    Cancellable(const Cancellable&) = delete;
    Cancellable& operator=(const Cancellable&) = delete;
    Cancellable(Cancellable&& other) noexcept : m_cancel(std::exchange(other.m_cancel, {})) {}
    Cancellable& operator=(Cancellable&& other) noexcept
    {
        if (this != &other) {
            cancel();
            m_cancel = std::exchange(other.m_cancel, {});
        }
        return *this;
    }
    ~Cancellable() { cancel(); }

    void cancel()
    {
        if (auto c = std::exchange(m_cancel, {}))
            c();
    }
    bool isActive() const { return static_cast<bool>(m_cancel); }

private:
    std::function<void()> m_cancel;
};

using CancellableBag = std::vector<Cancellable>;

// A published property: assignment announces the change on the owner's
// objectWillChange(), hands the new value to every subscriber, and only then
// stores it. A subscriber that reads the property during delivery still sees
// the old value. Values are not compared: every assignment is announced.
template <typename T>
class Published {
public:
    using Subscriber = std::function<void(const T&)>;

    explicit Published(ObservableObject* owner = nullptr, T initial = T {})
        : m_owner(owner), m_value(std::move(initial)), m_subscribers(std::make_shared<Subscribers>())
    {
    }
    Published(const Published&) = delete;
    Published& operator=(const Published&) = delete;

    const T& get() const { return m_value; }
    const T& operator()() const { return m_value; }
    operator const T&() const { return m_value; }
    const T* operator->() const { return &m_value; }

    Published& operator=(T value)
    {
        set(std::move(value));
        return *this;
    }

    void set(T value)
    {
        if (m_owner)
            emit m_owner->objectWillChange();
        // Copy the ids first: a subscriber may subscribe or cancel during delivery.
        std::vector<std::uint64_t> ids;
        ids.reserve(m_subscribers->entries.size());
        for (const auto& entry : m_subscribers->entries)
            ids.push_back(entry.first);
        for (auto id : ids) {
            auto it = m_subscribers->entries.find(id);
            if (it != m_subscribers->entries.end()) {
                auto callback = it->second;
                callback(value);
            }
        }
        m_value = std::move(value);
    }

    // Delivers the current value at once, then every later assignment.
    [[nodiscard]] Cancellable sink(Subscriber subscriber)
    {
        subscriber(m_value);
        return subscribe(std::move(subscriber));
    }

    // Delivers only later assignments.
    [[nodiscard]] Cancellable subscribe(Subscriber subscriber)
    {
        const auto id = ++m_subscribers->nextId;
        m_subscribers->entries.emplace(id, std::move(subscriber));
        std::weak_ptr<Subscribers> weak = m_subscribers;
        return Cancellable([weak, id] {
            if (auto subs = weak.lock())
                subs->entries.erase(id);
        });
    }

private:
    struct Subscribers {
        std::uint64_t nextId = 0;
        std::map<std::uint64_t, Subscriber> entries;
    };

    ObservableObject* m_owner;
    T m_value;
    std::shared_ptr<Subscribers> m_subscribers;
};
