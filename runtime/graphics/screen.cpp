// Screens and the frame cycle: opening, clearing, presenting at the frame rate.
#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include "device/device.h"
#include "graphics/graphics_state.h"
#include "graphics/pixels/raster.h"
#include "graphics/window_hooks.h"
#include "quickjolt/quickjolt.h"

using namespace qj;

namespace {

constexpr int kFullScreenWindow = -2;  // the device window of a full screen
constexpr int kWindowScreenFrameRate = 60;


std::uint64_t frameRatePeriod(const Screen& screen) {
  return 1'000'000 / (static_cast<std::uint64_t>(screen.frameRate) + 1) + 1;
}

bool makeBackBuffer(Screen& screen, int width, int height, PixelFormat format,
                    std::shared_ptr<PixelHome> home = nullptr) {
  Surface back = Surface::make(width, height, format, device().screenRowPadding(), std::move(home));
  if (back.empty()) return false;
  int number = 0;
  screen.backEntry = surfaces().create(HandleKind::ScreenBack, number);
  screen.backEntry->pixels = std::move(back);
  return true;
}

// A full screen's visible buffer, black until something is shown on it.
void makeFrontBuffer(Screen& screen) {
  int number = 0;
  screen.frontEntry = surfaces().create(HandleKind::ScreenFront, number);
  const Surface& back = screen.back();
  screen.frontEntry->pixels = Surface::make(back.width, back.height, back.format, device().screenRowPadding());
}

// What a full screen's present shows becomes its front surface's pixels, for a program
// that holds that surface.
void keepFrontCurrent(const Screen& screen) {
  if (!graphics().frontSurfaceTaken || !screen.frontEntry) return;
  Surface& front = screen.frontEntry->pixels;
  const Surface& back = screen.back();
  if (front.pitch == back.pitch)
    std::memcpy(front.storage.data(), back.storage.data(), back.storage.size());
  else
    copySurface(front, back, 0, 0, false, 0);
}

// A screen in a window shows through the window's client area.
void presentInWindow(const Screen& screen) {
  SurfaceEntry* window = surfaces().find(HandleKind::Window, screen.hostWindow);
  if (!window) return;
  Surface& client = window->pixels;
  const Surface& pixels = screen.back();
  // A screen over the whole client area of a window without image views hides all of
  // it: it is shown as it stands, which spares a copy of every frame. The own pixels
  // then lag behind; they take the screen in before anything reads them again.
  if (!(window->flags & kClientHasViews) && screen.offsetX == 0 && screen.offsetY == 0 &&
      pixels.width == client.width && pixels.height == client.height &&
      pixels.format == client.format) {
    window->flags |= kClientBehindScreen;
    device().showPixels(screen.hostWindow, pixels);
    return;
  }
  window->flags &= ~kClientBehindScreen;
  copySurface(client, pixels, screen.offsetX, screen.offsetY, false, 0);
  paintWindow(screen.hostWindow);
}

// Paces presents by deadlines over 1/(rate+1) s apart: the next deadline is the last
// one plus the period, so the present's own cost does not lengthen the period and a
// frame that is quicker than the period shows at exactly the rate. The first present,
// and one that comes more than a period late, start the deadlines again from the end of
// their present (returns true for them), so that a slow frame or a pause is not followed
// by a rush of frames.
bool waitForFrameRate(Screen& screen) {
  if (screen.frameRate <= 0) return false;
  Device& d = device();
  const std::uint64_t now = d.nowMicros();
  const std::uint64_t due = screen.frameDueMicros;
  if (!screen.pacedOnce || now > due + frameRatePeriod(screen)) return true;
  if (now < due) d.sleepMicros(due - now);
  screen.frameDueMicros = due + frameRatePeriod(screen);
  return false;
}

}  // namespace

int OpenFullScreen(int width, int height, int depth, const std::string& title) {
  Screen& screen = graphics().screen;
  if (operationFails("OpenFullScreen")) return 0;
  if (screen.open || (depth != 15 && depth != 16 && depth != 24 && depth != 32)) return 0;
  if (width < 1 || height < 1 || width > kMaxSurfaceSide || height > kMaxSurfaceSide) return 0;
  WindowRequest request;
  request.width = width;
  request.height = height;
  request.title = title;
  request.fullScreen = true;
  if (!device().openWindow(kFullScreenWindow, request)) return 0;
  if (!makeBackBuffer(screen, width, height, depth <= 16 ? PixelFormat::Rgb565 : PixelFormat::Rgb888)) {
    device().closeWindow(kFullScreenWindow);
    return 0;
  }
  makeFrontBuffer(screen);
  screen.open = true;
  screen.fullScreen = true;
  screen.deviceWindow = kFullScreenWindow;
  return 1;
}

void LeaveFullScreen() {
  Screen& screen = graphics().screen;
  if (!screen.open || !screen.fullScreen) return;
  device().closeWindow(screen.deviceWindow);  // the desktop is back at once
  surfaces().drop(HandleKind::ScreenBack, 0);
  surfaces().drop(HandleKind::ScreenFront, 0);
  screen = Screen();
}

int OpenScreenInWindow(Handle window, int x, int y, int width, int height, int, int, int) {
  Screen& screen = graphics().screen;
  const DecodedHandle host = decodeHandle(window);
  if (screen.open || host.kind != HandleKind::Window || !surfaces().find(host.kind, host.number))
    return 0;
  const int number = host.number;
  // A screen over the whole client area is what the window shows (presentInWindow): where
  // the window system can read it in place, it lives there and a present copies nothing.
  const Surface& client = surfaces().find(host.kind, number)->pixels;
  std::shared_ptr<PixelHome> home;
  if (x == 0 && y == 0 && width == client.width && height == client.height)
    home = device().sharedPixels(number, width, height, PixelFormat::Rgb888);
  if (!makeBackBuffer(screen, width, height, PixelFormat::Rgb888, std::move(home))) return 0;
  screen.open = true;
  screen.hostWindow = number;
  screen.deviceWindow = number;
  screen.offsetX = x;
  screen.offsetY = y;
  screen.frameRate = kWindowScreenFrameRate;
  return 1;
}

void ClearFrame(int colour) {
  Screen& screen = graphics().screen;
  if (!screen.open) return;
  Surface& back = screen.back();
  const std::uint32_t pixel = back.pixelOf(colour & 0xFFFFFF);
  // Black, the usual clear, has all its pixel bytes alike: an unpadded buffer is then one
  // memset, the C library's fastest store, well ahead of a row-by-row 16-bit fill.
  const std::uint32_t byte = pixel & 0xFF;
  const bool bytesAlike = pixel == byte * (back.bytesPerPixel() == 4 ? 0x01010101u : 0x0101u);
  if (bytesAlike && back.pitch == back.width * back.bytesPerPixel())
    std::memset(back.storage.data(), static_cast<int>(byte), back.storage.size());
  else
    fillSurface(back, pixel);
}

void SetFrameRate(int framesPerSecond) { graphics().screen.frameRate = std::max(framesPerSecond, 0); }

void PresentFrame(int sync) {
  Screen& screen = graphics().screen;
  // Without an open output the frame cycle has nowhere to go: end as a closed one would.
  if (!screen.open) endProgram(0);
  Device& d = device();
  if (screen.fullScreen) {
    // Pending window events are handled here; a close request ends the program.
    for (int e; (e = d.nextEvent(false).code) != kEventNone;)
      if (e == kEventClose) endProgram(0);
  }
  const bool restartDeadlines = waitForFrameRate(screen);
  if (sync) d.waitForRetrace(screen.deviceWindow);
  if (screen.fullScreen) {
    if (d.windowHasFocus(screen.deviceWindow)) {
      keepFrontCurrent(screen);
      d.showPixels(screen.deviceWindow, screen.back());
    } else {
      d.presentHidden(screen.deviceWindow);
    }
  } else {
    presentInWindow(screen);
  }
  if (restartDeadlines) {
    screen.frameDueMicros = d.nowMicros() + frameRatePeriod(screen);
    screen.pacedOnce = true;
  }
}
