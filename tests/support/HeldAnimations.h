#pragma once

#include <QAnimationDriver>

namespace testsupport {

// While it exists, animations on this thread stand still at the point they
// have reached: their clock moves only when a test jumps one to its end (or
// sets its time). A test can then look at an animation mid-way for as long
// as it likes, however slow the machine, instead of racing it.
class HeldAnimations final : public QAnimationDriver {
public:
    HeldAnimations() { install(); }
    ~HeldAnimations() override { uninstall(); }
    HeldAnimations(const HeldAnimations&) = delete;
    HeldAnimations& operator=(const HeldAnimations&) = delete;

    // The animations' clock: it never moves, and nothing calls advance().
    qint64 elapsed() const override { return 0; }
};

} // namespace testsupport
