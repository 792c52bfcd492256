#pragma once

#include "app/StandaloneWindowManager.h"

// Owns the history window.
class HistoryWindowManager final : public StandaloneWindowManager {
    Q_OBJECT
public:
    static HistoryWindowManager& shared();
    explicit HistoryWindowManager(Services services, QObject* parent = nullptr);

    // Shows the open window in front, or builds one on the primary screen's
    // usable area.
    void show();

private:
    QWidget* makeRootView();
};
