/*
 * Tests Published<int>, a property whose owner is an ObservableObject. On each assignment the
 * owner's objectWillChange fires first. Subscribers then get the new value while get() still
 * returns the old one, and only after that is the value stored. The handles returned by subscribe
 * and sink end delivery when they are cancelled or go out of scope, and a handle can be cancelled
 * after its property is gone.
 */
#include "common/Published.h"

#include <gtest/gtest.h>

namespace {

class Owner : public ObservableObject {
public:
    // Passing this ties the property to the owner's objectWillChange; the initial 1 is the value
    // sink hands over at once in the second test.
    Published<int> value { this, 1 };
};

} // namespace

TEST(Published, AnnouncesThenDeliversThenStores)
{
    Owner owner;
    std::vector<std::string> events;
    QObject::connect(&owner, &ObservableObject::objectWillChange, [&] {
        events.push_back("willChange:" + std::to_string(owner.value.get()));
    });
    auto sub = owner.value.subscribe([&](const int& v) {
        // During delivery the property still holds the old value.
        events.push_back("deliver:" + std::to_string(v) + " old:" + std::to_string(owner.value.get()));
    });

    // Trace: willChange sees 1, the subscriber gets 5 while get() still reads 1; the repeated 5
    // then gives willChange:5 and deliver:5 old:5.
    owner.value = 5;
    owner.value = 5; // equal values are announced too

    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0], "willChange:1");
    EXPECT_EQ(events[1], "deliver:5 old:1");
    EXPECT_EQ(events[2], "willChange:5");
    EXPECT_EQ(events[3], "deliver:5 old:5");
    EXPECT_EQ(owner.value.get(), 5);
}

TEST(Published, SinkDeliversCurrentValueAndCancelsOnDestruction)
{
    Owner owner;
    std::vector<int> seen;
    {
        // Unlike subscribe, sink delivers the current value 1 at once, so seen holds 1 before the
        // assignment adds 2.
        auto handle = owner.value.sink([&](const int& v) { seen.push_back(v); });
        owner.value = 2;
    }
    owner.value = 3; // handle gone: nothing delivered
    EXPECT_EQ(seen, (std::vector<int> { 1, 2 }));

    // A handle may outlive the property without harm.
    Cancellable late;
    {
        Published<int> temporary(nullptr, 0);
        late = temporary.subscribe([](const int&) {});
    }
    late.cancel();
    EXPECT_FALSE(late.isActive());
}

TEST(Published, SubscriberMayCancelItselfDuringDelivery)
{
    Owner owner;
    int calls = 0;
    Cancellable handle;
    // The lambda captures handle by reference, so on its first call it cancels its own
    // subscription; the assignment of 3 reaches no one and calls stays 1.
    handle = owner.value.subscribe([&](const int&) {
        ++calls;
        handle.cancel();
    });
    owner.value = 2;
    owner.value = 3;
    EXPECT_EQ(calls, 1);
}
