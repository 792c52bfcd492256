#pragma once

#include "app/StandaloneWindowManager.h"

// Owns the incident timeline window, whose frame is kept under the autosave
// name "IncidentTimelineWindow".
class IncidentTimelineWindowManager final : public StandaloneWindowManager {
    Q_OBJECT
public:
    static IncidentTimelineWindowManager& shared();
    explicit IncidentTimelineWindowManager(Services services, QObject* parent = nullptr);

    // Shows the open window in front, or builds one (centred, then the saved
    // frame when there is one).
    void show();

    static const QString autosaveName; // "IncidentTimelineWindow"

private:
    QWidget* makeRootView();
};
