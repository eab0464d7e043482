// The one place where the runtime meets the outside world: time, the desktop, windows,
// keys, the mouse, the terminal and dialogs. The real device waits and reads; the
// headless device advances a virtual clock and plays a script.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/surface.h"

namespace qj {

class ConsoleDevice;
class DialogDevice;

struct DesktopMode {
  int width = 0;
  int height = 0;
  int depth = 32;
  int refreshHz = 60;
};

struct WindowRequest {
  int x = 0, y = 0;           // desktop position of the client area
  int width = 0, height = 0;  // client area (for a full screen: the logical screen size)
  std::string title;
  unsigned flags = 0;         // the OpenAppWindow flags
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

class Device {
 public:
  virtual ~Device() = default;

  // ---- Time ----
  virtual std::uint64_t nowMicros() = 0;  // monotonic
  virtual std::uint32_t tickCount() = 0;  // milliseconds since the system started
  virtual void sleepMicros(std::uint64_t micros) = 0;
  // Waits for the display's next vertical retrace (for window `id`).
  virtual void waitForRetrace(int id) = 0;

  // ---- Desktop and windows (ids are chosen by the runtime) ----
  virtual std::optional<DesktopMode> desktop() = 0;  // empty when no display
  virtual bool openWindow(int id, const WindowRequest& request) = 0;
  virtual void closeWindow(int id) = 0;
  virtual void setCaption(int id, const std::string& title) = 0;
  // The colour (red + green * 256 + blue * 65536) of window id's client area beyond its
  // pixels, where the window is made larger than them.
  virtual void setWindowBackground(int id, int colour) { (void)id, (void)colour; }
  // Shows `pixels` as the whole client area (or the scaled full screen) of window id.
  virtual void showPixels(int id, const Surface& pixels) = 0;
  // Memory for a surface of width x height in `format` that window `id` is to show as it
  // stands (its client area, a screen over all of it). Where the window system reads a
  // client's memory in place (an X shared-memory image), showPixels of a surface made in
  // it copies nothing; empty: the surface lives on the heap. The surface keeps its
  // content across presents either way.
  virtual std::shared_ptr<PixelHome> sharedPixels(int id, int width, int height, PixelFormat format) {
    (void)id, (void)width, (void)height, (void)format;
    return nullptr;
  }
  // A present of full screen `id` while it is in the background: nothing is shown (the
  // headless device still counts it as a frame).
  virtual void presentHidden(int id) { (void)id; }
  // The focus as the last events taken left it (PollKeyboard and PresentFrame take them).
  virtual bool windowHasFocus(int id) = 0;
  virtual bool windowPosition(int id, int& x, int& y) = 0;  // desktop position of client area
  // Cursor position in the client area of `id`; false when outside or unknown.
  virtual bool mousePosition(int id, int& x, int& y) = 0;

  // ---- Events and keys ----
  // Takes the next pending event (waiting for one when `wait`); code 0 when none.
  virtual WindowEvent nextEvent(bool wait) = 0;
  // Brings the key state up to date without taking events off the queue.
  virtual void pumpInput() = 0;
  virtual bool scanCodeDown(int scanCode) = 0;  // by key position; 1..255
  // True when the key went down since the last call for it, though it may be up again:
  // a tap shorter than the time between two keyboard snapshots is not lost. The call
  // forgets the press. (A device whose keys change only between frames has none.)
  virtual bool takeScanCodePress(int scanCode) { (void)scanCode; return false; }
  virtual bool virtualKeyDown(int virtualKey) = 0;
  // The characters of the keys released since the last call (Latin-1), oldest first.
  virtual std::string takeReleasedText() { return {}; }

  // ---- Window frames, the pointer and the desktop's pixels ----
  // Desktop position of window id's outer top-left corner, the window manager's frame
  // included.
  virtual bool windowOuterPosition(int id, int& x, int& y) { return windowPosition(id, x, y); }
  virtual void setCursorShown(bool shown) { (void)shown; }
  virtual bool warpCursor(int desktopX, int desktopY) { (void)desktopX; (void)desktopY; return false; }
  // True when the key is down, whichever window of the desktop has the focus, or was
  // pressed since the last call.
  virtual bool virtualKeyDownAnywhere(int virtualKey) { return virtualKeyDown(virtualKey); }
  // Fills `into` (its size is the rectangle's) with the desktop's pixels from (x, y);
  // false when the desktop cannot be read.
  virtual bool readDesktop(int x, int y, Surface& into) { (void)x; (void)y; (void)into; return false; }
  // Gives up the rest of the time slice (Sleep(0)).
  virtual void yieldSlice() {}

  // Extra bytes at the end of every row of a new screen's back buffer (tests of the
  // pitch rule pad them; real screens do not).
  virtual int screenRowPadding() { return 0; }
  // The program has ended with `code` and everything it made is released (a web page
  // says so; a process just exits).
  virtual void programEnded(int code) { (void)code; }
  // The seed of the random numbers when the run is to repeat a recorded one (a web page's
  // ?seed=S); empty: seeded from the system's entropy.
  virtual std::optional<std::uint32_t> chosenSeed() { return std::nullopt; }
  // True when the operation of that name (as the contract spells it, "MakeSprite") is to
  // fail in this run, so that the programs' failure paths can be tried.
  virtual bool failsOperation(std::string_view name) { (void)name; return false; }

  // ---- Process ----
  // Raises the process's scheduling priority as far as the system allows; false when
  // refused. Devices that run programs inside another process (headless) leave it.
  virtual bool raiseProcessPriority() { return false; }

  // ---- Terminal and dialogs ----
  virtual ConsoleDevice& console() = 0;
  virtual DialogDevice& dialogs() = 0;

  // Called by the runtime when a console program reaches a pause (Sleep, a wait for
  // input) or is about to wipe its grid; the headless device records a frame.
  virtual void consolePause() {}
};

Device& device();
bool hasDevice();                // false before a device is set (and after it is unset)
void setDevice(Device* device);  // not owned; nullptr restores nothing (must be set again)

// Ends the running program with exit code `code`: unwinds to runProgram or to the
// headless runner. `stopped` marks an end the runtime chose (frame limit, no input).
[[noreturn]] void endProgram(int code, bool stopped = false);

struct ProgramEnded {
  int code;
  bool stopped;
};

}  // namespace qj
