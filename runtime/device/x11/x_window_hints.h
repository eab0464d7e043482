// What the window manager offers on a window's frame, as its style says: the title bar,
// the close box and window menu, a sizing frame, the minimise and maximise boxes. A fixed
// window's size hints alone (minimum = maximum) leave a window manager free to offer
// maximising and minimising all the same; the Motif hints most of them read say exactly
// what may be done. Kept apart so that the X11 headers' macros stay out of the backend.
#pragma once

#include "device/display_device.h"

struct _XDisplay;

namespace qj {

// The five longs of the _MOTIF_WM_HINTS property.
struct MotifHints {
  unsigned long flags = 0;  // which of the fields below count
  unsigned long functions = 0;
  unsigned long decorations = 0;
  long inputMode = 0;
  unsigned long status = 0;
};

MotifHints motifHintsFor(const WindowStyle& style);

// Sets those hints on `window` of `display`, best before it is mapped: a window manager
// reads them when it takes the window on.
void offerFrameFunctions(_XDisplay* display, unsigned long window, const WindowStyle& style);

}  // namespace qj
