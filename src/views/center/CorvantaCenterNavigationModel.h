#pragma once

#include "common/ObservableObject.h"
#include "common/Published.h"
#include "views/center/CorvantaCenterSection.h"

#include <optional>

// Which section the Center shows. The Center's window manager owns one for
// the whole run, so the last selection outlives the window. No selection (the
// sidebar's row was deselected) shows the overview, with no row highlighted.
//
//     navigation.selection = CorvantaCenterSection::incidents;
//     auto watch = navigation.selection.subscribe([](const auto& section) { ... });
class CorvantaCenterNavigationModel final : public ObservableObject {
    Q_OBJECT
public:
    explicit CorvantaCenterNavigationModel(CorvantaCenterSection selection, QObject* parent = nullptr)
        : ObservableObject(parent), selection(this, selection)
    {
    }

    Published<std::optional<CorvantaCenterSection>> selection;
};
