#pragma once

#include "app/StandaloneWindowManager.h"
#include "views/center/CorvantaCenterNavigationModel.h"
#include "views/center/CorvantaCenterServices.h"

class CorvantaCenterView;
class SystemMonitor;

// Owns the Center window and, for the whole run, its navigation model: the
// last selection outlives the window. Everything opens the Center through
// show(), on the main thread.
class CorvantaCenterWindowManager final : public StandaloneWindowManager {
    Q_OBJECT
public:
    static const QString autosaveName; // "CorvantaCenterWindow"
    static constexpr QSize contentSize { 1280, 820 };
    static constexpr QSize minimumSize { 1180, 720 };

    static CorvantaCenterWindowManager& shared();
    CorvantaCenterWindowManager(Services services, CorvantaCenterServices viewServices, QObject* parent = nullptr);

    // Selects the section, then brings the open window forward (rebuilding
    // nothing: it follows the selection) or builds a new one: saved frame,
    // then centred, in the theme's appearance. Stops the program when called
    // off the main thread, before anything changed.
    void show(SystemMonitor& monitor, CorvantaCenterSection section = CorvantaCenterSection::overview);

    CorvantaCenterNavigationModel& navigation() { return m_navigation; }
    // The open window's root view; null while none is open.
    CorvantaCenterView* rootView() const;

private:
    CorvantaCenterServices m_viewServices;
    CorvantaCenterNavigationModel m_navigation { CorvantaCenterSection::overview };
};
