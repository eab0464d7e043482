#include "device/x11/x_window_hints.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "device/x11/sdl_x_window.h"

namespace qj {

namespace {

// The Motif window manager's hint bits.
enum : unsigned long {
  kHintsFunctions = 1, kHintsDecorations = 2,
  kFunctionResize = 2, kFunctionMove = 4, kFunctionMinimise = 8, kFunctionMaximise = 16, kFunctionClose = 32,
  kDecorBorder = 2, kDecorResizeHandles = 4, kDecorTitle = 8, kDecorMenu = 16, kDecorMinimise = 32,
  kDecorMaximise = 64,
};

}  // namespace

MotifHints motifHintsFor(unsigned windowFlags) {
  MotifHints hints;
  hints.flags = kHintsFunctions | kHintsDecorations;
  hints.functions = kFunctionMove;
  hints.decorations = kDecorBorder;
  auto offer = [&](unsigned flag, unsigned long function, unsigned long decoration) {
    if ((windowFlags & flag) != flag) return;
    hints.functions |= function;
    hints.decorations |= decoration;
  };
  offer(kWindowTitleBar, 0, kDecorTitle);
  offer(kWindowCloseBox, kFunctionClose, kDecorMenu);
  offer(kWindowSizingFrame, kFunctionResize, kDecorResizeHandles);
  offer(kWindowMinimiseBox, kFunctionMinimise, kDecorMinimise);
  offer(kWindowMaximiseBox, kFunctionMaximise, kDecorMaximise);
  return hints;
}

void offerFrameFunctionsOf(SDL_Window* window, unsigned windowFlags) {
  const XSideOfWindow x = xSideOf(window);
  if (!x) return;
  const MotifHints hints = motifHintsFor(windowFlags);
  const long values[5] = {static_cast<long>(hints.flags), static_cast<long>(hints.functions),
                          static_cast<long>(hints.decorations), hints.inputMode, static_cast<long>(hints.status)};
  const Atom property = XInternAtom(x.display, "_MOTIF_WM_HINTS", False);
  XChangeProperty(x.display, x.window, property, property, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(values), 5);
  XFlush(x.display);
}

}  // namespace qj
