#pragma once

// Whether an AI insight request concerns the machine's current state or a
// moment that was recorded earlier.
enum class InsightContextMode {
    live,
    historicalSnapshot,
};
