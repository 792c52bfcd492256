#pragma once

#include "common/Clock.h"
#include "history/DatabaseManager.h"
#include "support/Fixtures.h"

#include <memory>

// A history database of its own in a temporary folder, with a way to seed
// metric rows at a given age (seconds before the shared clock's now).
class HistoryFixture {
public:
    HistoryFixture()
        : database(std::make_unique<DatabaseManager>(m_root.filePath(QStringLiteral("history.sqlite"))))
    {
    }

    struct Row {
        double cpu = 0;
        double pressure = 0;
        double diskFree = 100e9;
    };

    void insert(const Row& row, double ageSeconds)
    {
        const QDateTime at = Clock::shared().now().addMSecs(static_cast<qint64>(-ageSeconds * 1000.0));
        database->insertSnapshot(row.cpu, row.pressure, row.diskFree, 1000, 2000, row.pressure,
                                 MemoryPressureLevel::normal, QStringLiteral("Nominal"), std::nullopt, std::nullopt,
                                 std::nullopt, 0, std::nullopt, 0, at);
    }

    // `count` rows of the value, one every `step` seconds from `firstAge` back.
    void insertRun(int count, const Row& row, double firstAge, double step = 1)
    {
        for (int i = 0; i < count; ++i)
            insert(row, firstAge + i * step);
    }

private:
    testsupport::FixtureRoot m_root;

public:
    std::unique_ptr<DatabaseManager> database;
};
