// What the window manager offers on a window's frame, as its OpenAppWindow flags say:
// the title bar (0xC00000), the close box and window menu (0x80000), a sizing frame
// (0x40000), the minimise (0x20000) and maximise (0x10000) boxes. A fixed window's size
// hints alone (minimum = maximum) leave a window manager free to offer maximising and
// minimising all the same; the Motif hints most of them read say exactly what may be done.
#pragma once

#include <SDL2/SDL.h>

namespace qj {

// The five longs of the _MOTIF_WM_HINTS property.
struct MotifHints {
  unsigned long flags = 0;  // which of the fields below count
  unsigned long functions = 0;
  unsigned long decorations = 0;
  long inputMode = 0;
  unsigned long status = 0;
};

inline constexpr unsigned kWindowTitleBar = 0xC00000u;
inline constexpr unsigned kWindowCloseBox = 0x80000u;
inline constexpr unsigned kWindowSizingFrame = 0x40000u;
inline constexpr unsigned kWindowMinimiseBox = 0x20000u;
inline constexpr unsigned kWindowMaximiseBox = 0x10000u;

MotifHints motifHintsFor(unsigned windowFlags);

// Sets those hints on the X window of `window` (nothing on another window system).
void offerFrameFunctionsOf(SDL_Window* window, unsigned windowFlags);

}  // namespace qj
