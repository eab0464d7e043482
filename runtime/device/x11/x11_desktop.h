// What only the X server knows about the whole desktop: which keys are down whichever
// window has the focus, and the root window's pixels. A connection of our own, opened
// on first use; without an X server (Wayland alone, a console) every answer is "no".
#pragma once

#include "core/surface.h"

struct _XDisplay;

namespace qj {

class X11Desktop {
 public:
  X11Desktop() = default;
  ~X11Desktop();
  X11Desktop(const X11Desktop&) = delete;
  X11Desktop& operator=(const X11Desktop&) = delete;

  // True while the key of that virtual-key code (13 Return, 27 Escape) is down in the
  // server's key map.
  bool keyDown(int virtualKey);
  // Fills `into` with the root window's pixels from (x, y); false when the rectangle
  // is not all on the root window or there is no server.
  bool readRoot(int x, int y, Surface& into);

 private:
  _XDisplay* display();
  _XDisplay* display_ = nullptr;
  bool tried_ = false;
};

}  // namespace qj
