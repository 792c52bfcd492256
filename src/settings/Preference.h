#pragma once

#include "common/Published.h"

#include <functional>
#include <utility>

// One published preference of the settings store. It reads and subscribes
// exactly like Published<T>; every assignment, also of the value it already
// holds, runs in this order: the owner's objectWillChange() and the delivery
// to subscribers, the store of the new value, then the owner's write-back
// (the storage form and any further effect). The assignment operators are the
// only way in, so no write can skip the write-back.
template <typename T>
class Preference : private Published<T> {
public:
    using ValueType = T;
    using typename Published<T>::Subscriber;
    using WriteBack = std::function<void(const T&)>;

    // The initial value is taken as it is: nobody is told, nothing is written.
    Preference(ObservableObject* owner, T initial, WriteBack writeBack)
        : Published<T>(owner, std::move(initial)), m_writeBack(std::move(writeBack))
    {
    }

    using Published<T>::get;
    using Published<T>::operator();
    using Published<T>::operator const T&;
    using Published<T>::operator->;
    using Published<T>::sink;
    using Published<T>::subscribe;

    Preference& operator=(T value)
    {
        set(std::move(value));
        return *this;
    }

    void set(T value)
    {
        Published<T>::set(std::move(value));
        if (m_writeBack)
            m_writeBack(get());
    }

    // A change in place (toggling, moving an entry): one assignment made when
    // the change is complete.
    template <typename Change>
    void modify(Change&& change)
    {
        T value = get();
        std::forward<Change>(change)(value);
        set(std::move(value));
    }

private:
    WriteBack m_writeBack;
};
