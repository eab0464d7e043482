// A console grid as a picture, for the animated preview: every cell in the console
// palette, its character drawn in a monospaced face of the desktop (blocks of colour
// alone where no face can be loaded).
#pragma once

#include "core/surface.h"
#include "device/console_device.h"

namespace qjrecord {

// The cells of `grid`, drawn into `into` (made anew when its size differs); a grid of
// more than 1280 x 960 pixels shows its top-left corner.
void drawConsolePicture(const qj::ConsoleSnapshot& grid, qj::Surface& into);

}  // namespace qjrecord
