/*
 * Turns a colour into a pixel value of the window's own visual and sets it as the background the
 * server paints.
 */
#include "device/x11/x_window_background.h"

#include <X11/Xlib.h>


namespace qj {

namespace {

// A component of 0..255 placed in a visual's mask (of any width and position).
unsigned long inMask(unsigned component, unsigned long mask) {
  // An empty mask has no lowest set bit, so the search below would not find an end.
  if (mask == 0) return 0;
  int shift = 0;
  while (!(mask >> shift & 1)) ++shift;
  int bits = 0;
  while (mask >> (shift + bits) & 1) ++bits;
  // Narrow masks keep the component's top bits: 255 in mask 0xF800 gives shift 11 and bits 5, so
  // 255 >> 3 = 31, and 31 << 11 = 0xF800.
  const unsigned long scaled = bits >= 8 ? static_cast<unsigned long>(component) << (bits - 8) : component >> (8 - bits);
  return scaled << shift;
}

}  // namespace

void setXWindowBackground(Display* display, unsigned long window, int colour) {
  XWindowAttributes attributes{};
  if (!display || !window || !XGetWindowAttributes(display, window, &attributes) || !attributes.visual) return;
  const Visual* visual = attributes.visual;
  const unsigned long pixel = inMask(colour & 0xFF, visual->red_mask) | inMask((colour >> 8) & 0xFF, visual->green_mask) |
                              inMask((colour >> 16) & 0xFF, visual->blue_mask);
  XSetWindowBackground(display, window, pixel);
  XFlush(display);
}

void mapXWindowBlack(Display* display, unsigned long window) {
  // Requested before the map, so the server already has the colour when the window appears.
  XSetWindowBackground(display, window, 0);  // black in every true-colour visual
  XMapRaised(display, window);
  XFlush(display);
}

}  // namespace qj
