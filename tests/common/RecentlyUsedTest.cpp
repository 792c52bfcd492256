/*
 * Tests RecentlyUsed with room for three entries: find looks an entry up by predicate and counts
 * as a use, and add beyond capacity drops the least recently used one.
 */
#include "common/RecentlyUsed.h"

#include <gtest/gtest.h>

#include <string>

TEST(RecentlyUsed, KeepsTheLatestUsedAndDropsTheOldest)
{
    RecentlyUsed<std::string> kept(3);
    // named returns a predicate that matches one exact string.
    const auto named = [](const char* name) { return [name](const std::string& s) { return s == name; }; };
    EXPECT_EQ(kept.find(named("a")), nullptr);
    kept.add("a");
    kept.add("b");
    kept.add("c");
    // Using "a" makes "b" the oldest, so "d" drops "b".
    ASSERT_NE(kept.find(named("a")), nullptr);
    EXPECT_EQ(*kept.find(named("a")), "a");
    // add returns the stored entry, here "d".
    EXPECT_EQ(kept.add("d"), "d");
    EXPECT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept.find(named("b")), nullptr);
    for (const char* name : { "a", "c", "d" })
        EXPECT_NE(kept.find(named(name)), nullptr) << name;
}
