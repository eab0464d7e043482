#include "device/headless/headless_device.h"

#include <algorithm>
#include <chrono>

#include "core/runtime_state.h"

namespace qj {

namespace {

constexpr std::uint64_t kRetraceMicros = 1'000'000 / 60;
// A program that reads the clock this often in a row without doing anything else is
// waiting for time to pass: let a millisecond go by.
constexpr int kIdleReadsPerMillisecond = 1000;

std::uint64_t realMicros() {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now().time_since_epoch()).count());
}

}  // namespace

HeadlessDevice::HeadlessDevice(HeadlessOptions options) : options_(std::move(options)) {
  console_ = makeHeadlessConsole(*this, options_.consoleColumns, options_.consoleRows);
  dialogs_ = makeHeadlessDialogs(*this);
  applyEventsOfFrame(1);
  frameStartReal_ = realMicros();
}

HeadlessDevice::~HeadlessDevice() = default;

std::uint64_t HeadlessDevice::nowMicros() {
  if (++idleReads_ >= kIdleReadsPerMillisecond) {
    idleReads_ = 0;
    clock_ += 1000;
    endWhenQuiet();
  }
  return clock_;
}

std::uint32_t HeadlessDevice::tickCount() { return static_cast<std::uint32_t>(nowMicros() / 1000); }

void HeadlessDevice::sleepMicros(std::uint64_t micros) {
  noteActivity();
  clock_ += micros;
  endWhenQuiet();
}

void HeadlessDevice::waitForRetrace(int) {
  noteActivity();
  clock_ = (clock_ / kRetraceMicros + 1) * kRetraceMicros;
  endWhenQuiet();
}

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
  if (request.fullScreen) {
    w.request.x = 0;
    w.request.y = 0;
  } else if (request.flags & 1u) {
    w.request.x = (options_.desktop.width - request.width) / 2;
    w.request.y = (options_.desktop.height - request.height) / 2;
  }
  windows_[id] = w;
  lastWindow_ = id;
  return true;
}

void HeadlessDevice::closeWindow(int id) { windows_.erase(id); }

void HeadlessDevice::setCaption(int id, const std::string& title) {
  noteActivity();
  auto it = windows_.find(id);
  if (it != windows_.end()) it->second.request.title = title;
}

void HeadlessDevice::showPixels(int, const Surface& pixels) { recordFrame(&pixels, nullptr); }

bool HeadlessDevice::windowHasFocus(int id) {
  auto it = windows_.find(id);
  return it != windows_.end() && it->second.focused;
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
  return scanCode >= 0 && scanCode < 256 && scanDown_[scanCode];
}

bool HeadlessDevice::virtualKeyDown(int virtualKey) {
  noteActivity();
  return virtualKey >= 0 && virtualKey < 256 && virtualDown_[virtualKey];
}

ConsoleDevice& HeadlessDevice::console() { return *console_; }
DialogDevice& HeadlessDevice::dialogs() { return *dialogs_; }

void HeadlessDevice::consolePause() {
  noteActivity();
  if (const ConsoleSnapshot* grid = console_->changedFrame()) recordFrame(nullptr, grid);
}

std::optional<std::string> HeadlessDevice::takeDialogAnswer() {
  noteActivity();
  while (dialogAnswers_.empty()) {
    if (!advanceScript()) return std::nullopt;
  }
  std::string answer = dialogAnswers_.front();
  dialogAnswers_.pop_front();
  return answer;
}

bool HeadlessDevice::advanceScript() {
  if (nextScript_ >= options_.script.size()) return false;
  applyEventsOfFrame(options_.script[nextScript_].frame);
  return true;
}

void HeadlessDevice::addScriptEvent(const ScriptEvent& event) {
  auto& script = options_.script;
  const auto at = std::upper_bound(script.begin() + static_cast<std::ptrdiff_t>(nextScript_), script.end(),
                                   event.frame, [](int frame, const ScriptEvent& e) { return frame < e.frame; });
  script.insert(at, event);
}

void HeadlessDevice::applyEventsOfFrame(int frame) {
  const auto& script = options_.script;
  for (; nextScript_ < script.size() && script[nextScript_].frame <= frame; ++nextScript_) {
    const ScriptEvent& e = script[nextScript_];
    switch (e.kind) {
      case ScriptEvent::KeyDown:
      case ScriptEvent::KeyUp: {
        const bool down = e.kind == ScriptEvent::KeyDown;
        scanDown_[e.scanCode & 0xFF] = down;
        virtualDown_[e.virtualKey & 0xFF] = down;
        events_.push_back(down ? kEventKeyDown : kEventKeyUp);
        if (down && e.virtualKey == 13) typed_.push_back('\r');
        if (down && e.virtualKey == 8) typed_.push_back('\b');
        break;
      }
      case ScriptEvent::Close: events_.push_back(kEventClose); break;
      case ScriptEvent::Mouse:
        mouseX_ = e.x;
        mouseY_ = e.y;
        events_.push_back(kEventMouseMove);
        break;
      case ScriptEvent::Type:
      case ScriptEvent::Line:
        for (char c : e.text) typed_.push_back(c);
        if (e.kind == ScriptEvent::Line) typed_.push_back('\r');
        events_.push_back(WindowEvent(kEventChar, e.text));
        break;
      case ScriptEvent::Choose: dialogAnswers_.push_back(e.text); break;
      case ScriptEvent::Cancel: dialogAnswers_.push_back(""); break;
    }
  }
}

void HeadlessDevice::recordFrame(const Surface* pixels, const ConsoleSnapshot* console) {
  noteActivity();
  const std::uint64_t shownAt = realMicros();
  result_.frameMicros.push_back(shownAt - frameStartReal_);
  const int number = ++result_.frames;
  lastFrameClock_ = clock_;
  if (options_.onFrame) {
    Frame f;
    f.number = number;
    f.pixels = pixels;
    f.console = console;
    f.virtualMicros = clock_;
    options_.onFrame(f);
  }
  if (options_.maxFrames > 0 && number >= options_.maxFrames) endProgram(0, true);
  applyEventsOfFrame(number + 1);
  frameStartReal_ = realMicros();
}

HeadlessResult runHeadless(int (*entry)(), HeadlessOptions options) {
  HeadlessDevice headless(std::move(options));
  setDevice(&headless);
  startRuntime(headless.options().seed);
  HeadlessResult& result = headless.result();
  try {
    result.exitCode = entry();
  } catch (const ProgramEnded& ended) {
    result.exitCode = ended.code;
    result.stopped = ended.stopped;
  }
  stopRuntime();
  setDevice(nullptr);
  return std::move(result);
}

}  // namespace qj
