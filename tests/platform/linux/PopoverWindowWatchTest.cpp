/*
 * Checks PopoverWindowWatch by replaying scripted reports. takenAwayAt feeds each Step to one
 * watch: prepared and mapped return nothing, while unmapped, minimised and desktopTurned return
 * whether the window counts as taken away, and the indexes that did are recorded. Each case
 * expects at most one report per showing, and a prepared step starts a new showing.
 */
#include "platform/linux/PopoverWindowWatch.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// One report of the X server, or a new showing.
struct Step {
    enum Kind { prepared, mapped, unmapped, minimised, desktopTurned } kind;
    // desktop is read only by prepared and turned steps, where nullopt means no number is known;
    // iconicOrHidden is read only by minimised steps.
    std::optional<uint32_t> desktop {};
    bool iconicOrHidden = false;
};

Step prepare(std::optional<uint32_t> desktop) { return { Step::prepared, desktop }; }
Step map() { return { Step::mapped }; }
Step unmap() { return { Step::unmapped }; }
Step minimise(bool iconicOrHidden) { return { Step::minimised, {}, iconicOrHidden }; }
Step turnTo(std::optional<uint32_t> desktop) { return { Step::desktopTurned, desktop }; }

// The indexes of the steps that reported the window taken away.
std::vector<int> takenAwayAt(const std::vector<Step>& steps)
{
    // One watch serves all the steps, so what a step reports depends on every step before it.
    PopoverWindowWatch watch;
    std::vector<int> reported;
    for (int i = 0; i < int(steps.size()); ++i) {
        const Step& step = steps[std::size_t(i)];
        bool away = false;
        switch (step.kind) {
        case Step::prepared: watch.prepared(step.desktop); break;
        case Step::mapped: watch.mapped(); break;
        case Step::unmapped: away = watch.unmapped(); break;
        case Step::minimised: away = watch.minimised(step.iconicOrHidden); break;
        case Step::desktopTurned: away = watch.desktopTurned(step.desktop); break;
        }
        if (away)
            reported.push_back(i);
    }
    return reported;
}

} // namespace

TEST(PopoverWindowWatchTest, ReportsTheFirstChangeThatTakesTheShownWindowAwayOncePerShowing)
{
    struct Case {
        std::string name;
        std::vector<Step> steps;
        std::vector<int> takenAwayAt;
    } cases[] = {
        { "withdrawn on a desktop switch", { prepare(0), map(), unmap() }, { 2 } },
        { "the last showing's unmapping comes back late", { prepare(0), unmap(), map() }, {} },
        { "marked iconic after a normal state", { prepare(0), map(), minimise(false), minimise(true) }, { 3 } },
        { "the same desktop again, then another", { prepare(0), map(), turnTo(0), turnTo(1) }, { 3 } },
        { "no desktop known when shown", { prepare(std::nullopt), map(), turnTo(1) }, { 2 } },
        { "the window manager stops numbering desktops", { prepare(2), map(), turnTo(std::nullopt) }, {} },
        { "one report for withdrawn, iconic and turned", { prepare(0), map(), unmap(), minimise(true), turnTo(1) },
          { 2 } },
        { "a new showing watches afresh",
          { prepare(0), map(), turnTo(1), prepare(1), map(), turnTo(1), unmap() },
          { 2, 6 } },
    };
    // For example, in "a new showing watches afresh", turning to desktop 1 at index 2 is reported.
    // prepare(1) then starts a showing on desktop 1, so turnTo(1) at index 5 is no change, and the
    // unmapping at index 6 gives the second report.
    for (const Case& c : cases)
        EXPECT_EQ(takenAwayAt(c.steps), c.takenAwayAt) << c.name;
}
