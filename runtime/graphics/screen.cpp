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
  Surface back = Surface::make(width, height, format, screenRowPadding(), std::move(home));
  if (back.empty()) return false;
  int number = 0;
  screen.backEntry = surfaces().create(HandleKind::ScreenBack, number);
  screen.backEntry->pixels = std::move(back);
  return true;
}

// What a full screen's present showed becomes its front surface's pixels, for a program
// that holds that surface: the display's picture itself where it can give them back.
void keepFrontCurrent(Screen& screen) {
  if (!graphics().frontSurfaceTaken || !screen.fullScreen) return;
  const Surface& back = screen.back();
  if (kDisplaysShowStretchedFrames &&
      display().canReadShownFrame(screen.deviceWindow, back.width, back.height, back.format)) {
    leaveFrontToDisplay(screen);
    return;
  }
  Surface& front = frontBufferEntry(screen).pixels;
  screen.frontInDisplay = false;  // every pixel written here
  if (front.pitch == back.pitch)
    std::memcpy(front.storage.data(), back.storage.data(), back.storage.size());
  else
    copySurface(front, back, 0, 0, false, 0);
}

// A screen in a window shows through the window's client area.
void presentInWindow(Screen& screen) {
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
    display().showPixels(screen.hostWindow, pixels);
    return;
  }
  bringClientUpToDate(*window);
  copySurface(client, pixels, screen.offsetX, screen.offsetY, false, 0);
  paintWindow(screen.hostWindow);
}

// Rows first..last-1 of `s`, whole, in `pixel`. Black, the usual clear, has all its pixel
// bytes alike: the rows of an unpadded buffer are then one memset, the C library's fastest
// store, well ahead of a row-by-row 16-bit fill.
void fillRows(Surface& s, int first, int last, std::uint32_t pixel) {
  if (first >= last) return;
  const std::uint32_t byte = pixel & 0xFF;
  const bool bytesAlike = pixel == byte * (s.bytesPerPixel() == 4 ? 0x01010101u : 0x0101u);
  if (bytesAlike && s.pitch == s.width * s.bytesPerPixel())
    std::memset(s.row(first), static_cast<int>(byte), std::size_t(last - first) * std::size_t(s.pitch));
  else
    fillBox(s, 0, first, s.width, last - first, Paint{pixel, false}, false);
}

// Paces presents by deadlines over 1/(rate+1) s apart: the next deadline is the last
// one plus the period, so the present's own cost does not lengthen the period and a
// frame that is quicker than the period shows at exactly the rate. The first present,
// and one that comes more than a period late, start the deadlines again from the end of
// their present (returns true for them), so that a slow frame or a pause is not followed
// by a rush of frames.
bool waitForFrameRate(Screen& screen) {
  if (screen.frameRate <= 0) return false;
  const std::uint64_t now = clockDevice().nowMicros();
  const std::uint64_t due = screen.frameDueMicros;
  if (!screen.pacedOnce || now > due + frameRatePeriod(screen)) return true;
  if (now < due) clockDevice().sleepMicros(due - now);
  screen.frameDueMicros = due + frameRatePeriod(screen);
  return false;
}

}  // namespace

// Until the program takes the front surface nothing reads it, and it stays black: it is
// made only then, so a program that never does keeps one frame-sized buffer fewer.
SurfaceEntry& qj::frontBufferEntry(Screen& screen) {
  if (!screen.frontEntry) {
    int number = 0;
    screen.frontEntry = surfaces().create(HandleKind::ScreenFront, number);
    const Surface& back = screen.back();
    screen.frontEntry->pixels = Surface::make(back.width, back.height, back.format, screenRowPadding());
  }
  return *screen.frontEntry;
}

SurfaceEntry& qj::frontBuffer(Screen& screen) {
  SurfaceEntry& front = frontBufferEntry(screen);
  if (kDisplaysShowStretchedFrames && screen.frontInDisplay) {
    screen.frontInDisplay = false;
    // Where the display let go of its picture meanwhile (its window gone), the pages let
    // go of read as black.
    display().readShownFrame(screen.deviceWindow, front.pixels);
  }
  return front;
}

// The frame the display shows is the front's: a second copy of it here would only be
// memory the program holds for nothing.
void qj::leaveFrontToDisplay(Screen& screen) {
  letPagesGo(frontBufferEntry(screen).pixels.storage);
  screen.frontInDisplay = true;
}

int OpenFullScreen(int width, int height, int depth, const std::string& title) {
  Screen& screen = graphics().screen;
  if (operationFails(FailingOperation::OpenFullScreen)) return 0;
  if (screen.open || (depth != 15 && depth != 16 && depth != 24 && depth != 32)) return 0;
  if (width < 1 || height < 1 || width > kMaxSurfaceSide || height > kMaxSurfaceSide) return 0;
  WindowRequest request;
  request.width = width;
  request.height = height;
  request.title = title;
  request.fullScreen = true;
  if (!display().openWindow(kFullScreenWindow, request)) return 0;
  // A screen of the desktop's size is shown 1:1: where the window system reads it in
  // place, it lives there and a present copies nothing.
  const PixelFormat format = depth <= 16 ? PixelFormat::Rgb565 : PixelFormat::Rgb888;
  if (!makeBackBuffer(screen, width, height, format, display().sharedPixels(kFullScreenWindow, width, height, format))) {
    display().closeWindow(kFullScreenWindow);
    return 0;
  }
  screen.open = true;
  screen.fullScreen = true;
  screen.deviceWindow = kFullScreenWindow;
  return 1;
}

void LeaveFullScreen() {
  Screen& screen = graphics().screen;
  if (!screen.open || !screen.fullScreen) return;
  display().closeWindow(screen.deviceWindow);  // the desktop is back at once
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
    home = display().sharedPixels(number, width, height, PixelFormat::Rgb888);
  if (!makeBackBuffer(screen, width, height, PixelFormat::Rgb888, std::move(home))) return 0;
  screen.open = true;
  screen.hostWindow = number;
  screen.deviceWindow = number;
  screen.offsetX = x;
  screen.offsetY = y;
  screen.frameRate = kWindowScreenFrameRate;
  return 1;
}

// The clear is written when something next reaches the pixels, so that rows a program
// paints over whole right after it are written once, not twice.
void ClearFrame(int colour) {
  Screen& screen = graphics().screen;
  if (!screen.open) return;
  screen.clearPending = true;
  screen.clearPixel = screen.backEntry->pixels.pixelOf(colour & 0xFFFFFF);
  screen.clearedRows = 0;
}

void Screen::writePendingClear() {
  clearPending = false;
  fillRows(backEntry->pixels, clearedRows, backEntry->pixels.height, clearPixel);
}

bool qj::paintRowsOverClear(Screen& screen, std::int64_t x, std::int64_t y, std::int64_t width,
                            std::int64_t height, int colour) {
  Surface& back = screen.backEntry->pixels;
  if (x > 0 || x + width < back.width || width <= 0 || height <= 0) return false;
  const int top = static_cast<int>(std::clamp<std::int64_t>(y, 0, back.height));
  const int bottom = static_cast<int>(std::clamp<std::int64_t>(y + height, 0, back.height));
  if (top >= bottom) return true;  // off the screen: nothing to paint
  if (top > screen.clearedRows) fillRows(back, screen.clearedRows, top, screen.clearPixel);
  fillRows(back, top, bottom, back.pixelOf(colour));
  screen.clearedRows = std::max(screen.clearedRows, bottom);
  if (screen.clearedRows == back.height) screen.clearPending = false;
  return true;
}

void SetFrameRate(int framesPerSecond) { graphics().screen.frameRate = std::max(framesPerSecond, 0); }

void PresentFrame(int sync) {
  Screen& screen = graphics().screen;
  // Without an open output the frame cycle has nowhere to go: end as a closed one would.
  if (!screen.open) endProgram(0);
  DisplayDevice& d = display();
  if (screen.fullScreen) {
    // Pending window events are handled here; a close request ends the program.
    for (int e; (e = d.nextEvent(false).code) != kEventNone;)
      if (e == kEventClose) endProgram(0);
  }
  const bool restartDeadlines = waitForFrameRate(screen);
  if (sync) d.waitForRetrace(screen.deviceWindow);
  if (screen.fullScreen) {
    if (d.windowHasFocus(screen.deviceWindow)) {
      d.showPixels(screen.deviceWindow, screen.back());
      keepFrontCurrent(screen);
    } else {
      notePresentHidden(screen.deviceWindow);
    }
  } else {
    presentInWindow(screen);
  }
  if (restartDeadlines) {
    screen.frameDueMicros = clockDevice().nowMicros() + frameRatePeriod(screen);
    screen.pacedOnce = true;
  }
}
