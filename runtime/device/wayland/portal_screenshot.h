// The desktop's pixels where a Wayland client cannot read them itself: the desktop
// portal's Screenshot call over D-Bus (the user may be asked to allow it), the picture it
// saves read back. No portal, a refusal or no answer in time is a failed read.
#pragma once

#include "core/surface.h"

namespace qj {

// Fills `into` (its size is the rectangle's) with the desktop's pixels from (x, y) of a
// screenshot taken now; false when none could be had or the rectangle lies outside it.
bool readDesktopThroughPortal(int x, int y, Surface& into);

}  // namespace qj
