#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <vector>

// One drive as the drive-health query lists it: its model name and the text
// of its S.M.A.R.T. status, each none when the system gives none.
struct DriveHealthEntry {
    std::optional<QString> deviceName;
    std::optional<QString> smartStatus;
};

class DriveHealthSource {
public:
    virtual ~DriveHealthSource() = default;

    // The drives in the order the system lists them (the start-up drive last
    // when it is known); none when the query gave no usable answer. Blocking:
    // never call it on the main thread.
    virtual std::optional<std::vector<DriveHealthEntry>> drives() = 0;

    static std::unique_ptr<DriveHealthSource> createDefault();
};
