#pragma once

// The desktop's accessibility switch that asks applications to keep motion
// to a minimum (GTK desktops keep it as gtk-enable-animations in the
// toolkit's settings file). Read at each call, so a change shows at the
// next use.
namespace ReducedMotion {

bool preferred();

} // namespace ReducedMotion
