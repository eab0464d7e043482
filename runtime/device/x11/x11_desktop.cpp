#include "device/x11/x11_desktop.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstring>

#include "device/x11/x_display_loss.h"

namespace qj {

namespace {

// The size of one band of a desktop read: small enough to stay in the C library's heap.
constexpr int kBandBytes = 64 * 1024;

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

// The position of the mask's lowest set bit: 0xFF00 gives 8. An empty mask gives 0; without the
// test for it the loop would not end.
int shiftOf(unsigned long mask) {
  int shift = 0;
  while (mask && !(mask & 1)) { mask >>= 1; ++shift; }
  return shift;
}

// Rows 0.. of `band` into `into` from row `top`, in the surface's pixel format.
void copyBand(XImage& band, Surface& into, int top) {
  const int redShift = shiftOf(band.red_mask), greenShift = shiftOf(band.green_mask),
            blueShift = shiftOf(band.blue_mask);
  const bool plain888 = band.bits_per_pixel == 32 && band.red_mask == 0xFF0000 && band.green_mask == 0xFF00 &&
                        band.blue_mask == 0xFF && band.byte_order == LSBFirst && into.format == PixelFormat::Rgb888;
  for (int r = 0; r < band.height; ++r) {
    std::uint8_t* row = into.row(top + r);
    if (plain888) {  // the usual 24-bit server: our own pixel layout, less the top byte
      const char* from = band.data + static_cast<std::size_t>(r) * band.bytes_per_line;
      std::memcpy(row, from, static_cast<std::size_t>(into.width) * 4);
      auto* pixels = reinterpret_cast<std::uint32_t*>(row);
      for (int c = 0; c < into.width; ++c) pixels[c] &= 0x00FFFFFFu;
      continue;
    }
    for (int c = 0; c < into.width; ++c) {
      const unsigned long p = XGetPixel(&band, c, r);
      auto component = [&](unsigned long mask, int shift) {
        const unsigned long bits = mask >> shift;
        return bits ? static_cast<int>(((p & mask) >> shift) * 255 / bits) : 0;
      };
      const int colour = component(band.red_mask, redShift) | (component(band.green_mask, greenShift) << 8) |
                         (component(band.blue_mask, blueShift) << 16);
      const std::uint32_t pixel = into.pixelOf(colour);
      if (into.bytesPerPixel() == 4) std::memcpy(row + std::size_t(c) * 4, &pixel, 4);
      else { const auto p16 = static_cast<std::uint16_t>(pixel); std::memcpy(row + std::size_t(c) * 2, &p16, 2); }
    }
  }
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
  // Xlib returns 0 for a symbol that no key on this keyboard produces.
  if (code == 0) return false;
  char keys[32];
  XQueryKeymap(d, keys);
  // The map has one bit for each of 256 key codes: code 36 is bit 4 of byte 4.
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
  // The rectangle comes in bands of rows, each written into `into` as it arrives, so that
  // the program never holds a second picture of the desktop's size; the server is held
  // meanwhile, so that the bands show one moment of the desktop.
  const int bandRows = std::max(1, kBandBytes / (into.width * 4));
  XGrabServer(d);
  XSync(d, False);
  requestFailed = false;
  auto* previous = XSetErrorHandler(noteFailure);
  bool read = true;
  for (int top = 0; read && top < into.height; top += bandRows) {
    const int rows = std::min(bandRows, into.height - top);
    XImage* band = XGetImage(d, root, x, y + top, static_cast<unsigned>(into.width), static_cast<unsigned>(rows),
                             AllPlanes, ZPixmap);
    XSync(d, False);
    read = band && !requestFailed;
    if (read) copyBand(*band, into, top);
    if (band) XDestroyImage(band);
  }
  XSetErrorHandler(previous);
  XUngrabServer(d);
  XFlush(d);
  return read;
}

}  // namespace qj
