/*
 * Plays a program's screen, keyboard, mouse and clock without real ones. Time is a microsecond
 * counter that waits, clock reads and unpaced pictures push on; input comes from a script ordered
 * by frame number. A shown picture or changed console grid reaches recordFrame, which hands it to
 * the callback, lets tapped keys up and applies the next frame's events. Those fill queues of
 * window events, typed characters and dialog answers, and a call waiting on an empty queue moves
 * the script on instead of blocking. The run ends at the frame limit, after too long without a
 * frame, or when a wait outlasts the script.
 */
#include "device/headless/headless_device.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "device/run_harness.h"

namespace qj {

namespace {

// Integer division makes this 16666, so sixty retraces come to 999960 microseconds, slightly under
// a second.
constexpr std::uint64_t kRetraceMicros = 1'000'000 / 60;
constexpr std::uint32_t kDefaultStartTick = 10'000;
// Sleep(0) gives up the rest of the time slice; a millisecond is the least a tick
// count can show.
constexpr std::uint64_t kYieldMicros = 1000;
// A program that reads the clock this often in a row without doing anything else is
// waiting for time to pass: let a millisecond go by.
constexpr int kIdleReadsPerMillisecond = 1000;

std::uint64_t realNanos() {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
      std::chrono::steady_clock::now().time_since_epoch()).count());
}

}  // namespace

HeadlessDevice::HeadlessDevice(HeadlessOptions options) : options_(std::move(options)) {
  clock_ = std::uint64_t(options_.startTick.value_or(kDefaultStartTick)) * 1000;
  lastFrameClock_ = clock_;
  console_ = makeHeadlessConsole(*this, options_.consoleColumns, options_.consoleRows);
  dialogs_ = makeHeadlessDialogs(*this);
  // Events for frame 1 or earlier must be in place before the program starts, since recordFrame
  // only applies those of the frame after the one it records.
  applyEventsOfFrame(1);
  // Taken last, so that setting up the device is not counted in the first frame's real time.
  frameStartNanos_ = realNanos();
}

HeadlessDevice::~HeadlessDevice() = default;

// Reading the clock normally leaves it still; the 1000th counted read moves it on 1 ms, so a loop
// that polls for a deadline gets there, or reaches the quiet limit.
std::uint64_t HeadlessDevice::nowMicros() {
  if (++idleReads_ >= kIdleReadsPerMillisecond) {
    idleReads_ = 0;
    clock_ += 1000;
    endWhenQuiet();
  }
  return clock_;
}

// The cast keeps the low 32 bits, so the count goes from 4294967295 back to 0 and callers must
// compare ticks by difference.
std::uint32_t HeadlessDevice::tickCount() { return static_cast<std::uint32_t>(nowMicros() / 1000); }

void HeadlessDevice::sleepMicros(std::uint64_t micros) {
  noteActivity();
  // A sleep of 0 still costs 1 ms; otherwise a loop of such sleeps would hold virtual time still.
  clock_ += micros > 0 ? micros : kYieldMicros;
  endWhenQuiet();
}

void HeadlessDevice::waitForRetrace(int) {
  noteActivity();
  // Goes to the next multiple of the period, a whole period on when already at one: from 10000000
  // the clock goes to 601 * 16666 = 10016266.
  clock_ = (clock_ / kRetraceMicros + 1) * kRetraceMicros;
  endWhenQuiet();
}

// Quiet time is virtual and counted from the last frame, or from the start before the first one. A
// limit of 0 turns the check off, and a gap exactly equal to the limit still passes.
void HeadlessDevice::endWhenQuiet() {
  if (options_.maxQuietMicros > 0 && clock_ - lastFrameClock_ > options_.maxQuietMicros)
    endProgram(0, true);
}

std::optional<DesktopMode> HeadlessDevice::desktop() {
  if (!options_.hasDisplay) return std::nullopt;
  return options_.desktop;
}

bool HeadlessDevice::openWindow(int id, const WindowRequest& request) {
  noteActivity();
  if (!options_.hasDisplay) return false;
  Window w;
  w.request = request;
  // Full screen wins over centring. A 640 wide window centred on an 800 wide desktop gets x = 80;
  // one wider than the desktop gets a negative x.
  if (request.fullScreen) {
    w.request.x = 0;
    w.request.y = 0;
  } else if (request.style.centred) {
    w.request.x = (options_.desktop.width - request.width) / 2;
    w.request.y = (options_.desktop.height - request.height) / 2;
  }
  windows_[id] = w;
  // warpCursor measures from this window. Closing it leaves the id here, and the origin then falls
  // back to 0, 0.
  lastWindow_ = id;
  return true;
}

void HeadlessDevice::closeWindow(int id) { windows_.erase(id); }

void HeadlessDevice::setCaption(int id, const std::string& title) {
  noteActivity();
  auto it = windows_.find(id);
  // A repeated title adds no output line; the title given at opening counts as the first one.
  if (it == windows_.end() || it->second.request.title == title) return;
  it->second.request.title = title;
  noteOutput("caption " + std::to_string(id) + " | " + title);
}

void HeadlessDevice::showPixels(int, const Surface& pixels) {
  // This picture replaces any stretched one, which must no longer be read back; showStretched sets
  // the mark again after its own call.
  stretchedWindow_ = -1;
  // Drawing a picture takes time: a repaint that nothing paced shows the next 1/60 s.
  if (clock_ == lastFrameClock_) clock_ = (clock_ / kRetraceMicros + 1) * kRetraceMicros;
  recordFrame(&pixels, nullptr);
}

#if !defined(__EMSCRIPTEN__)
// The frame is made by the stretch's rule written out plainly (frame pixel d of an axis
// shows part pixel (2d + 1) * part / (2 * frame), the one under its centre), so that the
// recorded frames check the runtime's own stretch too.
bool HeadlessDevice::showStretched(int id, const Surface& source, int partX, int partY, int partWidth,
                                   int partHeight, int frameWidth, int frameHeight) {
  if (!options_.showsStretchedFrames || windows_.find(id) == windows_.end()) return false;
  // The frame is kept between calls and remade only when its size or format changes;
  // readShownFrame reads from it later.
  if (stretchedFrame_.width != frameWidth || stretchedFrame_.height != frameHeight ||
      stretchedFrame_.format != source.format)
    stretchedFrame_ = Surface::make(frameWidth, frameHeight, source.format);
  if (stretchedFrame_.empty()) return false;
  // Shrinking 4 pixels to 2 picks 1 and 3; enlarging 2 to 4 picks 0, 0, 1, 1. The products are
  // 64-bit so that large sizes do not overflow an int.
  auto under = [](int d, int part, int frame) {
    return static_cast<int>((2 * static_cast<std::int64_t>(d) + 1) * part / (2 * static_cast<std::int64_t>(frame)));
  };
  // Source columns are the same for every row, so they are worked out once. Nothing is clipped
  // here: the part must lie inside the source.
  std::vector<int> columns(static_cast<std::size_t>(frameWidth));
  for (int x = 0; x < frameWidth; ++x) columns[static_cast<std::size_t>(x)] = partX + under(x, partWidth, frameWidth);
  const int bytes = source.bytesPerPixel();
  for (int y = 0; y < frameHeight; ++y) {
    const std::uint8_t* from = source.row(partY + under(y, partHeight, frameHeight));
    std::uint8_t* to = stretchedFrame_.row(y);
    for (int x = 0; x < frameWidth; ++x)
      std::memcpy(to + x * bytes, from + columns[static_cast<std::size_t>(x)] * bytes, static_cast<std::size_t>(bytes));
  }
  showPixels(id, stretchedFrame_);
  // Must follow showPixels, which clears the mark.
  stretchedWindow_ = id;
  return true;
}

bool HeadlessDevice::canReadShownFrame(int id, int width, int height, PixelFormat format) {
  // Only an exact match of window, size and format can be read, and closing the window ends it, as
  // the mark itself outlives the window.
  return id == stretchedWindow_ && windows_.count(id) && width == stretchedFrame_.width &&
         height == stretchedFrame_.height && format == stretchedFrame_.format;
}

bool HeadlessDevice::readShownFrame(int id, Surface& frame) {
  if (!canReadShownFrame(id, frame.width, frame.height, frame.format)) return false;
  for (int y = 0; y < frame.height; ++y)
    std::memcpy(frame.row(y), stretchedFrame_.row(y), static_cast<std::size_t>(frame.width) * frame.bytesPerPixel());
  return true;
}
#endif

bool HeadlessDevice::windowHasFocus(int id) {
  auto it = windows_.find(id);
  return appFocused_ && it != windows_.end() && it->second.focused;
}

void HeadlessDevice::noteMessage(const std::string& line) {
  // Kept raw here, and escaped in the output list, where its order among captions and cursor
  // changes can be seen.
  result_.messages.push_back(line);
  noteOutput("message " + line);
}

void HeadlessDevice::noteCursor(bool shown) {
  if (shown == cursorShown_) return;
  cursorShown_ = shown;
  noteOutput(shown ? "cursor shown" : "cursor hidden");
}

void HeadlessDevice::noteOutput(const std::string& line) {
  std::string escaped;
  escaped.reserve(line.size());
  // One line each, and nothing that would drive a terminal.
  static const char kHex[] = "0123456789abcdef";
  for (char c : line) {
    // Where char is signed, bytes from 0x80 up would be negative and pass for control characters;
    // as unsigned they are kept as they are. Byte 0x1B becomes \x1b.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\r') {
      escaped += "\\r";
    } else if (c == '\n') {
      escaped += "\\n";
    } else if (c == '\t') {
      escaped += "\\t";
    } else if (byte < 0x20 || byte == 0x7F) {
      escaped += "\\x";
      escaped += kHex[byte >> 4];
      escaped += kHex[byte & 15];
    } else {
      escaped += c;
    }
  }
  result_.output.push_back(std::move(escaped));
}

void HeadlessDevice::setWindowFocus(int id, bool focused) {
  auto it = windows_.find(id);
  if (it != windows_.end()) it->second.focused = focused;
}

bool HeadlessDevice::windowPosition(int id, int& x, int& y) {
  auto it = windows_.find(id);
  if (it == windows_.end()) return false;
  x = it->second.request.x;
  y = it->second.request.y;
  return true;
}

bool HeadlessDevice::windowOuterPosition(int id, int& x, int& y) {
  auto it = windows_.find(id);
  if (it == windows_.end()) return false;
  const WindowRequest& r = it->second.request;
  // Only a framed window has its outer corner away from the client corner: with a frame 4 wide at
  // the left and 23 high at the top, client 80, 60 gives outer 76, 37.
  const bool framed = !r.fullScreen && !r.style.borderless;
  x = r.x - (framed ? options_.frameLeft : 0);
  y = r.y - (framed ? options_.frameTop : 0);
  return true;
}

// The pointer is kept in client pixels of the last window opened, as the script gives it.
bool HeadlessDevice::warpCursor(int desktopX, int desktopY) {
  noteActivity();
  auto it = windows_.find(lastWindow_);
  const int originX = it == windows_.end() ? 0 : it->second.request.x;
  const int originY = it == windows_.end() ? 0 : it->second.request.y;
  // May come out negative, left of or above the window; mousePosition then reports the pointer as
  // outside. No mouse event is queued for a warp.
  mouseX_ = desktopX - originX;
  mouseY_ = desktopY - originY;
  return true;
}

// Script keys are the desktop's keys: they reach the program whichever window has the focus.
bool HeadlessDevice::virtualKeyDownAnywhere(int virtualKey) {
  noteActivity();
  return keys_.takeVirtualKeyDownOrPressed(virtualKey);
}

bool HeadlessDevice::readDesktop(int x, int y, Surface& into) {
  noteActivity();
  if (!options_.hasDisplay) return false;
  const Surface& picture = options_.desktopPicture;
  for (int r = 0; r < into.height; ++r) {
    std::uint8_t* row = into.row(r);
    for (int c = 0; c < into.width; ++c) {
      // Without a picture, desktop pixel (300, 10) has red 44, green 10 and blue 54, red in the
      // lowest byte. With one, places beyond its right or bottom edge are black.
      const int dx = x + c, dy = y + r;
      // The fixed pattern: red x mod 256, green y mod 256, blue (x + y) mod 256.
      int colour = (dx & 0xFF) | ((dy & 0xFF) << 8) | (((dx + dy) & 0xFF) << 16);
      if (!picture.empty())
        colour = dx < picture.width && dy < picture.height ? picture.colourOf(picture.pixelAt(dx, dy)) : 0;
      const std::uint32_t pixel = into.pixelOf(colour);
      if (into.bytesPerPixel() == 4) std::memcpy(row + std::size_t(c) * 4, &pixel, 4);
      else { const auto p16 = static_cast<std::uint16_t>(pixel); std::memcpy(row + std::size_t(c) * 2, &p16, 2); }
    }
  }
  return true;
}

bool HeadlessDevice::mousePosition(int id, int& x, int& y) {
  noteActivity();
  auto it = windows_.find(id);
  if (it == windows_.end() || mouseX_ < 0 || mouseY_ < 0) return false;
  if (mouseX_ >= it->second.request.width || mouseY_ >= it->second.request.height) return false;
  x = mouseX_;
  y = mouseY_;
  return true;
}

WindowEvent HeadlessDevice::nextEvent(bool wait) {
  noteActivity();
  // A loop, because one step of the script may bring only a dialog answer and no event. Once the
  // script is used up nothing could end the wait, so the run ends.
  while (events_.empty() && wait) {
    if (!advanceScript()) endProgram(0, true);
  }
  if (events_.empty()) return kEventNone;
  WindowEvent event = std::move(events_.front());
  events_.pop_front();
  return event;
}

bool HeadlessDevice::scanCodeDown(int scanCode) {
  noteActivity();
  return keys_.scanCodeDown(scanCode);
}

bool HeadlessDevice::takeScanCodePress(int scanCode) { return keys_.takeScanCodePress(scanCode); }

void HeadlessDevice::takeScanCodeSnapshot(std::array<bool, 256>& down) {
  noteActivity();
  keys_.takeScanCodeSnapshot(down);
}

bool HeadlessDevice::virtualKeyDown(int virtualKey) {
  noteActivity();
  return keys_.virtualKeyDown(virtualKey);
}

void HeadlessDevice::consolePause() {
  noteActivity();
  // A pause with an unchanged grid records no frame, so it does not bring the script's next frame
  // nearer.
  if (const ConsoleSnapshot* grid = console_->changedFrame()) recordFrame(nullptr, grid);
}

std::optional<std::string> HeadlessDevice::takeDialogAnswer() {
  noteActivity();
  // Events passed on the way to an answer stay queued for the program. An empty answer is a
  // scripted cancel; no value means that the script ran out.
  while (dialogAnswers_.empty()) {
    if (!advanceScript()) return std::nullopt;
  }
  std::string answer = dialogAnswers_.front();
  dialogAnswers_.pop_front();
  return answer;
}

bool HeadlessDevice::advanceScript() {
  // A tap's key comes up before anything later happens.
  if (!tapped_.empty()) {
    releaseTaps();
    return true;
  }
  if (nextScript_ >= options_.script.size()) return false;
  // Jumps to the next scripted frame number without recording a frame, so a waiting program gets
  // its input early. Each true return has used up taps or events, which is what ends the callers'
  // loops.
  applyEventsOfFrame(options_.script[nextScript_].frame);
  return true;
}

void HeadlessDevice::addScriptEvent(const ScriptEvent& event) {
  auto& script = options_.script;
  // The search starts at the first event not yet applied and relies on the rest being sorted by
  // frame. Equal frames keep the order of adding: a new 5 among 3, 5, 8 goes just before the 8.
  const auto at = std::upper_bound(script.begin() + static_cast<std::ptrdiff_t>(nextScript_), script.end(),
                                   event.frame, [](int frame, const ScriptEvent& e) { return frame < e.frame; });
  script.insert(at, event);
}

void HeadlessDevice::applyEventsOfFrame(int frame) {
  const auto& script = options_.script;
  // Takes late events too, so one added for a frame already past is applied at the next step.
  for (; nextScript_ < script.size() && script[nextScript_].frame <= frame; ++nextScript_) {
    const ScriptEvent& e = script[nextScript_];
    switch (e.kind) {
      case ScriptEvent::KeyDown:
      case ScriptEvent::KeyUp: {
        const bool down = e.kind == ScriptEvent::KeyDown;
        // Asked before setKey forgets the key: a release with no press before it gives no released
        // text.
        if (!down && held_.count(e.scanCode)) noteReleased(e.typed);
        setKey(e.scanCode, e.virtualKey, down);
        if (down && e.virtualKey == 13) typed_.push_back('\r');
        if (down && e.virtualKey == 8) typed_.push_back('\b');
        break;
      }
      case ScriptEvent::Tap:
        setKey(e.scanCode, e.virtualKey, true);
        tapped_.push_back(e);
        break;
      case ScriptEvent::FocusOff:
      case ScriptEvent::FocusOn:
        // held_ survives the loss of focus, which is how the keys still down can be pressed again
        // when it returns.
        appFocused_ = e.kind == ScriptEvent::FocusOn;
        // Keys read up in the background; with the focus back, the window system tells
        // of the keys still held as going down.
        if (appFocused_)
          for (const auto& [scanCode, virtualKey] : held_) keys_.noteKey(scanCode, virtualKey, true);
        else
          keys_.loseFocus();
        events_.push_back(kEventActivate);
        break;
      case ScriptEvent::Close: events_.push_back(kEventClose); break;
      case ScriptEvent::Mouse:
        mouseX_ = e.x;
        mouseY_ = e.y;
        events_.push_back(kEventMouseMove);
        break;
      case ScriptEvent::Type:
      case ScriptEvent::Line:
        for (char c : e.text) typed_.push_back(c);
        // Each typed character is a key pressed and released (Return gives none).
        for (char c : e.text)
          if (c != '\r' && c != '\b') keys_.addReleasedText(std::string_view(&c, 1));
        // The closing Return goes only to the typed characters; the character event carries the
        // text without it.
        if (e.kind == ScriptEvent::Line) typed_.push_back('\r');
        events_.push_back(WindowEvent(kEventChar, e.text));
        break;
      case ScriptEvent::Choose: dialogAnswers_.push_back(e.text); break;
      case ScriptEvent::Cancel: dialogAnswers_.push_back(""); break;
    }
  }
}

// TypedText's characters: those of printing keys (Return, Backspace and Tab give none).
void HeadlessDevice::noteReleased(char typed) {
  // The unsigned cast lets characters from 0x80 up through; a typed value of 0, for a key without
  // a character, is dropped.
  if (static_cast<unsigned char>(typed) >= 32) keys_.addReleasedText(std::string_view(&typed, 1));
}

void HeadlessDevice::setKey(int scanCode, int virtualKey, bool down) {
  if (down) held_[scanCode] = virtualKey;
  else held_.erase(scanCode);
  keys_.noteKey(scanCode, virtualKey, down);
  events_.push_back(down ? kEventKeyDown : kEventKeyUp);
}

// A tapped key comes up before the next frame; its character is typed as it does.
void HeadlessDevice::releaseTaps() {
  // Each key goes up before its character is queued, so the program sees key up first and then the
  // character event.
  for (const ScriptEvent& e : tapped_) {
    setKey(e.scanCode, e.virtualKey, false);
    noteReleased(e.typed);
    if (e.typed) {
      typed_.push_back(e.typed);
      events_.push_back(WindowEvent(kEventChar, std::string(1, e.typed)));
    }
  }
  tapped_.clear();
}

void HeadlessDevice::recordFrame(const Surface* pixels, const ConsoleSnapshot* console) {
  noteActivity();
  // Measured before the callback runs, and restarted on the last line, so the time spent recording
  // is charged to no frame.
  const std::uint64_t spentNanos = realNanos() - frameStartNanos_;
  const std::uint64_t spent = spentNanos / 1000;
  if (options_.keepFrameMicros) result_.frameMicros.push_back(spent);
  const int number = ++result_.frames;
  // Restarts the quiet time, and lets showPixels see a second picture shown at the same instant.
  lastFrameClock_ = clock_;
  if (options_.onFrame) {
    Frame f;
    f.number = number;
    f.pixels = pixels;
    f.console = console;
    f.virtualMicros = clock_;
    f.realMicros = spent;
    f.realNanos = spentNanos;
    options_.onFrame(f);
  }
  // Checked after the callback, so the last allowed frame is still delivered; a limit of 0 or less
  // means none.
  if (options_.maxFrames > 0 && number >= options_.maxFrames) endProgram(0, true);
  // Taps come up before the new events go in, so a key tapped in two frames running goes up
  // between its two presses.
  releaseTaps();
  applyEventsOfFrame(number + 1);
  frameStartNanos_ = realNanos();
}

HeadlessResult runHeadless(int (*entry)(), HeadlessOptions options) {
  HeadlessDevice headless(std::move(options));
  const RunEnd end = runWith(headless.roles(), headless.options().seed, entry);
  HeadlessResult& result = headless.result();
  result.exitCode = end.code;
  result.stopped = end.stopped;
  // The result belongs to the device, which dies on return; being a reference, it would be copied
  // without the move.
  return std::move(result);
}

}  // namespace qj
