#include "device/x11/x11_desktop.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <cstring>

#include "device/x11/x_display_loss.h"

namespace qj {

namespace {

// An X request that fails reports here instead of ending the process.
bool requestFailed = false;
int noteFailure(Display*, XErrorEvent*) {
  requestFailed = true;
  return 0;
}

unsigned long keySymOf(int virtualKey) {
  switch (virtualKey) {
    case 13: return XK_Return;
    case 27: return XK_Escape;
    default: return NoSymbol;
  }
}

int shiftOf(unsigned long mask) {
  int shift = 0;
  while (mask && !(mask & 1)) { mask >>= 1; ++shift; }
  return shift;
}

}  // namespace

X11Desktop::~X11Desktop() {
  if (display_) XCloseDisplay(display_);
}

_XDisplay* X11Desktop::display() {
  if (!tried_) {
    tried_ = true;
    display_ = XOpenDisplay(nullptr);
    if (display_) endQuietlyOnDisplayLoss();  // (asked before the first window, it is the first)
  }
  return display_;
}

bool X11Desktop::keyDown(int virtualKey) {
  const unsigned long sym = keySymOf(virtualKey);
  Display* d = display();
  if (!d || sym == NoSymbol) return false;
  const KeyCode code = XKeysymToKeycode(d, sym);
  if (code == 0) return false;
  char keys[32];
  XQueryKeymap(d, keys);
  return (keys[code / 8] & (1 << (code % 8))) != 0;
}

bool X11Desktop::readRoot(int x, int y, Surface& into) {
  Display* d = display();
  if (!d || into.empty()) return false;
  const Window root = DefaultRootWindow(d);
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(d, root, &attributes)) return false;
  if (x < 0 || y < 0 || x + into.width > attributes.width || y + into.height > attributes.height)
    return false;
  XSync(d, False);
  requestFailed = false;
  auto* previous = XSetErrorHandler(noteFailure);
  XImage* image = XGetImage(d, root, x, y, static_cast<unsigned>(into.width),
                            static_cast<unsigned>(into.height), AllPlanes, ZPixmap);
  XSync(d, False);
  XSetErrorHandler(previous);
  if (!image || requestFailed) {
    if (image) XDestroyImage(image);
    return false;
  }
  const int redShift = shiftOf(image->red_mask), greenShift = shiftOf(image->green_mask),
            blueShift = shiftOf(image->blue_mask);
  const bool plain888 = image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 &&
                        image->green_mask == 0xFF00 && image->blue_mask == 0xFF &&
                        image->byte_order == LSBFirst && into.format == PixelFormat::Rgb888;
  for (int r = 0; r < into.height; ++r) {
    std::uint8_t* row = into.row(r);
    if (plain888) {  // the usual 24-bit server: our own pixel layout, less the top byte
      const char* from = image->data + static_cast<std::size_t>(r) * image->bytes_per_line;
      std::memcpy(row, from, static_cast<std::size_t>(into.width) * 4);
      auto* pixels = reinterpret_cast<std::uint32_t*>(row);
      for (int c = 0; c < into.width; ++c) pixels[c] &= 0x00FFFFFFu;
      continue;
    }
    for (int c = 0; c < into.width; ++c) {
      const unsigned long p = XGetPixel(image, c, r);
      auto component = [&](unsigned long mask, int shift) {
        const unsigned long bits = mask >> shift;
        return bits ? static_cast<int>(((p & mask) >> shift) * 255 / bits) : 0;
      };
      const int colour = component(image->red_mask, redShift) |
                         (component(image->green_mask, greenShift) << 8) |
                         (component(image->blue_mask, blueShift) << 16);
      const std::uint32_t pixel = into.pixelOf(colour);
      if (into.bytesPerPixel() == 4) std::memcpy(row + std::size_t(c) * 4, &pixel, 4);
      else { const auto p16 = static_cast<std::uint16_t>(pixel); std::memcpy(row + std::size_t(c) * 2, &p16, 2); }
    }
  }
  XDestroyImage(image);
  return true;
}

}  // namespace qj
