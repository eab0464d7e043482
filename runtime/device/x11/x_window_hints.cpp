/*
 * Translates a window style into Motif hints and stores them as a property on the X window, where
 * the window manager reads them.
 */
#include "device/x11/x_window_hints.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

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

// Builds the hints up from a bare frame that can be moved, adding bits for each part the style
// has. A style with only a title bar and a close box gives functions 4 | 32 = 36 and decorations 2
// | 8 | 16 = 26.
MotifHints motifHintsFor(const WindowStyle& style) {
  MotifHints hints;
  hints.flags = kHintsFunctions | kHintsDecorations;
  hints.functions = kFunctionMove;
  hints.decorations = kDecorBorder;
  auto offer = [&](bool part, unsigned long function, unsigned long decoration) {
    if (!part) return;
    hints.functions |= function;
    hints.decorations |= decoration;
  };
  // A title bar is decoration only, so it adds no function bit.
  offer(style.titleBar, 0, kDecorTitle);
  offer(style.closeBox, kFunctionClose, kDecorMenu);
  offer(style.sizable, kFunctionResize, kDecorResizeHandles);
  offer(style.minimiseBox, kFunctionMinimise, kDecorMinimise);
  offer(style.maximiseBox, kFunctionMaximise, kDecorMaximise);
  return hints;
}

void offerFrameFunctions(Display* display, unsigned long window, const WindowStyle& style) {
  if (!display || !window) return;
  const MotifHints hints = motifHintsFor(style);
  // Xlib takes format 32 data as an array of long, even where long has 64 bits, so the values must
  // not be narrowed to 32-bit integers.
  const long values[5] = {static_cast<long>(hints.flags), static_cast<long>(hints.functions),
                          static_cast<long>(hints.decorations), hints.inputMode, static_cast<long>(hints.status)};
  const Atom property = XInternAtom(display, "_MOTIF_WM_HINTS", False);
  XChangeProperty(display, window, property, property, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(values), 5);
  XFlush(display);
}

}  // namespace qj
