// A window's background as the X server paints it: where the window grows past its
// picture (maximised, resized), or is uncovered before the program shows its picture
// again, the server fills the exposed part with the window's background colour. Left to
// SDL's default (no background), that part keeps whatever the screen showed there.
// Kept apart so that the X11 headers' macros stay out of the backend.
#pragma once

struct _XDisplay;

namespace qj {

// `colour` is red + green * 256 + blue * 65536.
void setXWindowBackground(_XDisplay* display, unsigned long window, int colour);

// Asks for the window to be mapped, black as the server paints it when it appears, and
// returns without waiting for the window manager to map it.
void mapXWindowBlack(_XDisplay* display, unsigned long window);

}  // namespace qj
