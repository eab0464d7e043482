// A device without a display or terminal: a virtual clock that sleeps instantly, input
// played from a script at frame boundaries, and every frame handed to a sink.
//
// The virtual clock moves as real time would: Sleep(n) advances it n ms (Sleep(0) one
// millisecond, a yield), a present waiting for the retrace advances it to the next 1/60 s,
// a paced present sleeps until its due time, a picture shown while the clock stood still
// since the previous frame (a window program's repaint) advances it to the next 1/60 s,
// and a program reading the clock in a busy loop sees a millisecond pass every 1000 reads.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "device/common/key_state.h"
#include "device/device.h"
#include "device/headless/headless_console.h"
#include "device/headless/script.h"

namespace qj {

// One recorded frame: a picture (screen or client area) or a console grid; neither for a
// present of a full screen in the background, which shows nothing.
struct Frame {
  int number = 0;  // 1-based
  const Surface* pixels = nullptr;
  const ConsoleSnapshot* console = nullptr;
  std::uint64_t virtualMicros = 0;  // the virtual clock when it was shown
  std::uint64_t realMicros = 0;     // real time the program and runtime spent on it
  std::uint64_t realNanos = 0;      // the same in nanoseconds, for frames of a few microseconds
};

struct HeadlessOptions {
  std::uint32_t seed = 1;
  DesktopMode desktop{1920, 1080, 32, 60};
  int consoleColumns = 80;
  int consoleRows = 25;
  int rowPadding = 0;   // extra bytes at the end of every screen row
  int maxFrames = 0;    // stop the program after this many frames; 0: no limit
  // Stop the program when this much virtual time passes without a frame (one that
  // only waits or whose picture no longer changes); 0: no limit.
  std::uint64_t maxQuietMicros = 0;
  bool hasDisplay = true;
  bool hasConsole = true;
  std::set<FailingOperation> failingOperations;
  Surface desktopPicture;  // what a desktop capture reads; empty: the fixed pattern
  std::optional<std::uint32_t> startTick;  // the tick count at the start; empty: 10000
  // The window manager's frame of a window that is neither borderless nor a full screen:
  // how far its client area lies right of and below the window's outer corner.
  int frameLeft = 1, frameTop = 23;
  bool keepFrameMicros = true;  // fill HeadlessResult::frameMicros (8 bytes a frame)
  // Show a full front surface stretched from the back unmade and give it back, as an X
  // display does; false: as a display that cannot (the front surface then holds it).
  bool showsStretchedFrames = true;
  std::vector<ScriptEvent> script;
  std::function<void(const Frame&)> onFrame;  // time spent here is not counted
};

struct HeadlessResult {
  int exitCode = 0;
  bool stopped = false;  // the runtime ended it (frame limit, input the script lacks)
  int frames = 0;
  std::vector<std::uint64_t> frameMicros;  // real time per frame in program and runtime
  std::vector<std::string> messages;       // "TITLE | TEXT | FLAGS" of every message box
  // What the recorder prints, in order: "message TITLE | TEXT | FLAGS",
  // "caption WINDOW | TEXT", "cursor shown" / "cursor hidden" (\r, \n and \t written out,
  // other control characters as \xHH).
  std::vector<std::string> output;
};

// The clock, the display and the run's hooks in one, with the console and the dialogs
// beside them.
class HeadlessDevice final : public ClockDevice, public DisplayDevice, public RunHooks {
 public:
  explicit HeadlessDevice(HeadlessOptions options);
  ~HeadlessDevice() override;

  Devices roles() { return {this, this, console_.get(), dialogs_.get(), this}; }

  // ---- The clock ----
  std::uint64_t nowMicros() override;
  std::uint32_t tickCount() override;
  void sleepMicros(std::uint64_t micros) override;
  void yieldSlice() override { sleepMicros(0); }
  bool raiseProcessPriority() override { return false; }  // a process of another's

  // ---- The display ----
  std::optional<DesktopMode> desktop() override;
  bool openWindow(int id, const WindowRequest& request) override;
  void closeWindow(int id) override;
  void setCaption(int id, const std::string& title) override;
  void setWindowBackground(int, int) override {}  // (its windows keep their size)
  void showPixels(int id, const Surface& pixels) override;
#if !defined(__EMSCRIPTEN__)
  // A stretched frame is made here and recorded as any frame; it is kept until the next
  // present, so that the recorder takes the runtime's path for a display that holds its
  // frames. (A web page's run takes the plain path: it holds none, and keeps its size.)
  bool showStretched(int id, const Surface& source, int partX, int partY, int partWidth, int partHeight,
                     int frameWidth, int frameHeight) override;
  bool canReadShownFrame(int id, int width, int height, PixelFormat format) override;
  bool readShownFrame(int id, Surface& frame) override;
#endif
  std::shared_ptr<PixelHome> sharedPixels(int, int, int, PixelFormat) override { return nullptr; }
  void waitForRetrace(int id) override;
  bool windowHasFocus(int id) override;
  bool windowPosition(int id, int& x, int& y) override;
  bool windowOuterPosition(int id, int& x, int& y) override;

  WindowEvent nextEvent(bool wait) override;
  void pumpInput() override {}
  bool scanCodeDown(int scanCode) override;
  bool takeScanCodePress(int scanCode) override;
  void takeScanCodeSnapshot(std::array<bool, 256>& down) override;
  bool virtualKeyDown(int virtualKey) override;
  bool virtualKeyDownAnywhere(int virtualKey) override;
  std::string takeReleasedText() override { return keys_.takeReleasedText(); }

  bool mousePosition(int id, int& x, int& y) override;
  void setCursorShown(bool shown) override { noteCursor(shown); }
  bool warpCursor(int desktopX, int desktopY) override;
  bool readDesktop(int x, int y, Surface& into) override;

  // ---- The run's hooks ----
  bool failsOperation(FailingOperation operation) override {
    return options_.failingOperations.count(operation) != 0;
  }
  int screenRowPadding() override { return options_.rowPadding; }
  void presentHidden(int) override { recordFrame(nullptr, nullptr); }
  void consolePause() override;

  // ---- For the headless parts of the console and dialogs, and for tests ----
  const HeadlessOptions& options() const { return options_; }
  // Records one frame; applies the next frame's script events; may end the program.
  void recordFrame(const Surface* pixels, const ConsoleSnapshot* console);
  // Characters typed by the script ("type", "line"; Return as '\r'), oldest first.
  std::deque<char>& typedText() { return typed_; }
  // Takes the next dialog answer: a path, "" for cancel; empty when the script has none
  // (then the waiting program is stopped).
  std::optional<std::string> takeDialogAnswer();
  // Makes the script's next frame's events happen now, for a program that waits
  // without showing frames; false when the script has nothing more.
  bool advanceScript();
  // Adds an event to the script while the program runs (a test steering a program by
  // what its frames show); an event for a frame already begun acts at the next frame.
  void addScriptEvent(const ScriptEvent& event);
  void pushEvent(WindowEvent event) { events_.push_back(std::move(event)); }
  void setWindowFocus(int id, bool focused);
  void noteMessage(const std::string& line);
  // The pointer's visibility as the program left it; a change makes an output line.
  void noteCursor(bool shown);
  // One more output line, as it is to be printed (see HeadlessResult::output).
  void noteOutput(const std::string& line);

  bool cursorShown() const { return cursorShown_; }
  std::string caption(int id) const {
    auto it = windows_.find(id);
    return it == windows_.end() ? std::string() : it->second.request.title;
  }
  HeadlessResult& result() { return result_; }
  int framesShown() const { return result_.frames; }

 private:
  struct Window {
    WindowRequest request;
    bool focused = true;
  };
  void applyEventsOfFrame(int frame);
  void setKey(int scanCode, int virtualKey, bool down);
  void releaseTaps();
  void noteReleased(char typed);
  void noteActivity() { idleReads_ = 0; }
  void endWhenQuiet();

  HeadlessOptions options_;
  HeadlessResult result_;
  std::uint64_t clock_ = 0;  // virtual microseconds since "system start"
  int idleReads_ = 0;
  std::size_t nextScript_ = 0;
  std::map<int, Window> windows_;
  int lastWindow_ = -1;
  KeyState keys_;
  std::map<int, int> held_;  // the script's keys down, scan code to virtual-key code
  int mouseX_ = -1, mouseY_ = -1;  // client pixels of the last window opened
  std::deque<WindowEvent> events_;
  std::vector<ScriptEvent> tapped_;  // keys a tap holds until the frame ends
  bool appFocused_ = true;           // the script's "focus off" / "focus on"
  bool cursorShown_ = true;
  std::deque<char> typed_;
  std::deque<std::string> dialogAnswers_;
  std::unique_ptr<HeadlessConsole> console_;
  std::unique_ptr<DialogDevice> dialogs_;
  std::uint64_t frameStartNanos_ = 0;
  std::uint64_t lastFrameClock_ = 0;
  Surface stretchedFrame_;    // the last stretched frame shown,
  int stretchedWindow_ = -1;  // in this window, while it is the last one shown
};

// Runs `entry` in-process under a fresh headless device and fresh runtime state.
HeadlessResult runHeadless(int (*entry)(), HeadlessOptions options);

}  // namespace qj
