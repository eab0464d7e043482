// The display role: the desktop, windows and full screens, presents, window events, the
// keys, the pointer and the desktop's own pixels. Every function is the backend's to
// answer: a capability its window system lacks is answered with the failure value given
// beside it, which the runtime turns into the contract's failure value.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/pixel_home.h"
#include "core/surface.h"

namespace qj {

struct DesktopMode {
  int width = 0;
  int height = 0;
  int depth = 32;
  int refreshHz = 60;
};

// A window's frame as OpenAppWindow's flags ask for it, each part by its own bit.
struct WindowStyle {
  bool borderless = false;   // 0x80000000: no title bar or frame
  bool titleBar = false;     // 0xC00000
  bool closeBox = false;     // 0x80000: the close box and the window menu
  bool sizable = false;      // 0x40000: a sizable frame
  bool minimiseBox = false;  // 0x20000
  bool maximiseBox = false;  // 0x10000
  bool centred = false;      // 1: centred on the desktop

  static WindowStyle ofFlags(unsigned flags) {
    WindowStyle style;
    style.borderless = (flags & 0x80000000u) != 0;
    style.titleBar = (flags & 0xC00000u) == 0xC00000u;
    style.closeBox = (flags & 0x80000u) != 0;
    style.sizable = (flags & 0x40000u) != 0;
    style.minimiseBox = (flags & 0x20000u) != 0;
    style.maximiseBox = (flags & 0x10000u) != 0;
    style.centred = (flags & 1u) != 0;
    return style;
  }
};

struct WindowRequest {
  int x = 0, y = 0;           // desktop position of the client area
  int width = 0, height = 0;  // client area (for a full screen: the logical screen size)
  std::string title;
  WindowStyle style;
  bool fullScreen = false;    // borderless over the whole display, scaled, cursor hidden
};

// Event codes as the programs see them; 0 is "none".
enum EventCode : int {
  kEventNone = 0,
  kEventPaint = 15,
  kEventClose = 16,
  kEventActivate = 6,
  kEventKeyDown = 0x100,
  kEventKeyUp = 0x101,
  kEventChar = 0x102,
  kEventMouseMove = 0x200,
  kEventButtonDown = 0x201,
  kEventButtonUp = 0x202,
};

// One window event: its code and what it carries (for kEventChar, the typed characters,
// one byte each, Latin-1).
struct WindowEvent {
  WindowEvent(int eventCode = kEventNone, std::string eventText = {})  // NOLINT: from a code
      : code(eventCode), text(std::move(eventText)) {}
  int code;
  std::string text;
};

// Whether a display of this build may show a stretched frame unmade (showStretched): a
// web page's never does, and its build leaves out the paths that ask.
#if defined(__EMSCRIPTEN__)
inline constexpr bool kDisplaysShowStretchedFrames = false;
#else
inline constexpr bool kDisplaysShowStretchedFrames = true;
#endif

class DisplayDevice {
 public:
  virtual ~DisplayDevice() = default;

  // ---- The desktop, windows and presents (window ids are chosen by the runtime) ----
  virtual std::optional<DesktopMode> desktop() = 0;  // empty when there is no display
  virtual bool openWindow(int id, const WindowRequest& request) = 0;
  virtual void closeWindow(int id) = 0;
  virtual void setCaption(int id, const std::string& title) = 0;
  // The colour (red + green * 256 + blue * 65536) window id shows beyond its pixels where
  // the window is made larger than them (maximised); a display whose windows keep their
  // size ignores it.
  virtual void setWindowBackground(int id, int colour) = 0;
  // Shows `pixels` as the whole client area (or the scaled full screen) of window id.
  virtual void showPixels(int id, const Surface& pixels) = 0;
  // Shows, as the full screen of window id, a frame of frameWidth x frameHeight that is
  // the part (partX, partY, partWidth x partHeight) of `source` stretched over it, nearest
  // pixel as a stretch blit takes it, without the frame being made; false (nothing shown)
  // where the display cannot, and the caller makes the frame and shows that.
  virtual bool showStretched(int /*id*/, const Surface& /*source*/, int /*partX*/, int /*partY*/,
                             int /*partWidth*/, int /*partHeight*/, int /*frameWidth*/, int /*frameHeight*/) {
    return false;
  }
  // Whether the frame window id shows can be read back exactly into a surface of width x
  // height in `format` (the display keeps every pixel of it), and the reading itself,
  // false (the surface left alone) where it cannot.
  virtual bool canReadShownFrame(int /*id*/, int /*width*/, int /*height*/, PixelFormat /*format*/) { return false; }
  virtual bool readShownFrame(int /*id*/, Surface& /*frame*/) { return false; }
  // Memory for a surface of width x height in `format` that window `id` is to show as it
  // stands (its client area, a screen over all of it, a full screen of the desktop's size
  // shown 1:1). Where the window system reads a
  // client's memory in place (an X shared-memory image), showPixels of a surface made in
  // it copies nothing. nullptr: the surface lives on the heap (always right: a display
  // without such memory answers so). The surface keeps its content across presents
  // either way.
  virtual std::shared_ptr<PixelHome> sharedPixels(int id, int width, int height, PixelFormat format) = 0;
  // Waits for the display's next vertical retrace (for window `id`); a display that
  // cannot see it keeps to its refresh rate by deadlines.
  virtual void waitForRetrace(int id) = 0;

  // ---- Window state ----
  // The focus as the last events taken left it (PollKeyboard and PresentFrame take them).
  virtual bool windowHasFocus(int id) = 0;
  virtual bool windowPosition(int id, int& x, int& y) = 0;  // desktop position of client area
  // Desktop position of window id's outer top-left corner, the window manager's frame
  // included; a display that cannot tell the frame answers the client area's position.
  virtual bool windowOuterPosition(int id, int& x, int& y) = 0;

  // ---- Events and keys ----
  // Takes the next pending event (waiting for one when `wait`); code 0 when none.
  virtual WindowEvent nextEvent(bool wait) = 0;
  // Brings the key state up to date without taking events off the queue.
  virtual void pumpInput() = 0;
  virtual bool scanCodeDown(int scanCode) = 0;  // by key position; 1..255
  // True when the key went down since the last call for it, though it may be up again:
  // a tap shorter than the time between two keyboard snapshots is not lost. The call
  // forgets the press.
  virtual bool takeScanCodePress(int scanCode) = 0;
  // A keyboard snapshot's every scan code at once: down[code] is scanCodeDown(code) or
  // takeScanCodePress(code), whose presses it forgets; false for code 0. By default each
  // code is asked in turn; a backend that keeps its keys in one place answers in one call.
  virtual void takeScanCodeSnapshot(std::array<bool, 256>& down);
  virtual bool virtualKeyDown(int virtualKey) = 0;
  // True when the key is down, whichever window of the desktop has the focus, or was
  // pressed since the last call. A display that cannot see other programs' keys answers
  // for its own windows' keys.
  virtual bool virtualKeyDownAnywhere(int virtualKey) = 0;
  // The characters of the keys released since the last call (Latin-1), oldest first.
  virtual std::string takeReleasedText() = 0;

  // ---- The pointer and the desktop's pixels ----
  // Cursor position in the client area of `id`; false when outside or unknown.
  virtual bool mousePosition(int id, int& x, int& y) = 0;
  virtual void setCursorShown(bool shown) = 0;
  // Moves the pointer to a desktop position; false when the display does not let a
  // program move it.
  virtual bool warpCursor(int desktopX, int desktopY) = 0;
  // Fills `into` (its size is the rectangle's) with the desktop's pixels from (x, y);
  // false when the desktop cannot be read.
  virtual bool readDesktop(int x, int y, Surface& into) = 0;
};

}  // namespace qj
