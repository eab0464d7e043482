// The device of a web page: frames to the page's canvas, keys, the mouse and focus from
// the page, time from the page's clock (or a virtual clock for tests), the console in the
// page's terminal and the dialogs as boxes in the page. The program's loop runs as it
// does on the desktop: every wait hands the page back to the browser (Asyncify) until
// the next animation frame or the end of the pause.
#include "device/web/web_device.h"
#include "device/web/web_backend.h"

#include <emscripten.h>

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <cstring>
#include <string>
#include <utility>

#include "device/common/average_down.h"
#include "device/common/key_state.h"
#include "device/web/page_options.h"
#include "device/web/web_page.h"

namespace qj {

namespace {

// The page stands for a desktop of this size; full screens are scaled into the page.
constexpr DesktopMode kPageDesktop{1280, 1024, 32, 60};
constexpr std::uint64_t kFrameMicros = 1'000'000 / 60;
constexpr std::uint64_t kMostOfAFrame = 10'000;

// What the page has told the program, filled by the page's calls below.
struct PageInput {
  KeyState keys;
  std::deque<WindowEvent> events;
  std::deque<char> terminalBytes;
  int mouseX = -1, mouseY = -1;
  bool focused = true;
};
PageInput page;

// The canvas's bytes R, G, B, A (little-endian 0xAABBGGRR) of a picture, in storage kept
// from one frame to the next. Every pixel is written, so the storage is not cleared first.
class CanvasBytes {
 public:
  const std::uint32_t* of(const Surface& pixels) {
    const std::size_t size = static_cast<std::size_t>(pixels.width) * pixels.height;
    if (size > size_) {
      bytes_.reset(new std::uint32_t[size]);
      size_ = size;
    }
    std::uint32_t* out = bytes_.get();
    for (int y = 0; y < pixels.height; ++y) {
      if (pixels.format == PixelFormat::Rgb888) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(pixels.row(y));
        for (int x = 0; x < pixels.width; ++x) {
          const std::uint32_t p = row[x];  // 0x00RRGGBB
          *out++ = 0xFF000000u | ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
        }
      } else {
        for (int x = 0; x < pixels.width; ++x) {
          std::uint8_t r, g, b;
          rgbOfPixel(pixels.format, pixels.pixelAt(x, y), r, g, b);
          *out++ = 0xFF000000u | (std::uint32_t(b) << 16) | (std::uint32_t(g) << 8) | r;
        }
      }
    }
    return bytes_.get();
  }

 private:
  std::unique_ptr<std::uint32_t[]> bytes_;
  std::size_t size_ = 0;
};

// The page's clock and display.
class WebDevice final : public ClockDevice, public DisplayDevice {
 public:

  // ---- Time ----
  std::uint64_t nowMicros() override {
    return static_cast<std::uint64_t>(emscripten_get_now() * 1000.0);
  }
  std::uint32_t tickCount() override { return static_cast<std::uint32_t>(nowMicros() / 1000 + 10000); }

  void sleepMicros(std::uint64_t micros) override {
    const std::uint64_t due = nowMicros() + micros;
    // A pause that ends before the next animation frame is that frame: a present paced
    // by both a timer and the animation frame would miss every other frame. A pause of
    // most of a frame (a loop's Sleep(16)) ends with that frame even if it comes a little
    // early, or the loop would show only every other one.
    if (micros > 0 && micros < kFrameMicros + 1000) {
      qj_page_next_animation_frame();
      animationFrameAt_ = nowMicros();
      frameWaited_ = true;
      if (nowMicros() >= due || micros >= kMostOfAFrame) return;
    }
    while (nowMicros() < due) emscripten_sleep(static_cast<unsigned>((due - nowMicros() + 999) / 1000));
    if (micros == 0) emscripten_sleep(0);
  }

  void waitForRetrace(int id) override {
    // A window's first picture waits for no animation frame: there is no picture before it
    // to keep the pace of, and the page shows it at its next frame all the same.
    if (!pictured_.count(id)) return;
    // Just woken by an animation frame in this present's frame-rate pause: that was the
    // retrace. (Not one a frame drawn since then has already used.)
    if (std::exchange(frameWaited_, false) && nowMicros() - animationFrameAt_ < 2000) return;
    qj_page_next_animation_frame();
    animationFrameAt_ = nowMicros();
  }

  void yieldSlice() override { keepPageAlive(); }
  bool raiseProcessPriority() override { return false; }  // the browser's to give

  // ---- Desktop and windows ----
  std::optional<DesktopMode> desktop() override { return kPageDesktop; }

  bool openWindow(int id, const WindowRequest& request) override {
    windows_[id] = request;
    qj_page_open_screen(id, request.width, request.height, request.fullScreen ? 1 : 0,
                        request.title.c_str());
    return true;
  }
  void closeWindow(int id) override {
    pictured_.erase(id);
    if (windows_.erase(id)) qj_page_close_screen(id);
  }
  void setCaption(int id, const std::string& title) override {
    if (windows_.count(id)) qj_page_set_caption(id, title.c_str());
  }
  void setWindowBackground(int, int) override {}  // a canvas keeps its picture's size
  // The canvas takes a copy of every picture: the page reads no memory of ours in place.
  std::shared_ptr<PixelHome> sharedPixels(int, int, int, PixelFormat) override { return nullptr; }

  void showPixels(int id, const Surface& pixels) override {
    if (!windows_.count(id)) return;
    qj_page_show(id, rgba_.of(pixels), pixels.width, pixels.height);
    pictured_.insert(id);
    frameWaited_ = false;
    keepPageAlive();
  }

  bool windowHasFocus(int id) override { return windows_.count(id) && page.focused; }
  bool windowPosition(int id, int& x, int& y) override {
    auto it = windows_.find(id);
    if (it == windows_.end()) return false;
    x = it->second.x;
    y = it->second.y;
    return true;
  }
  // The page's screens have no frame of a window manager around them.
  bool windowOuterPosition(int id, int& x, int& y) override { return windowPosition(id, x, y); }
  bool mousePosition(int id, int& x, int& y) override {
    auto it = windows_.find(id);
    if (it == windows_.end() || page.mouseX < 0 || page.mouseY < 0) return false;
    if (page.mouseX >= it->second.width || page.mouseY >= it->second.height) return false;
    x = page.mouseX;
    y = page.mouseY;
    return true;
  }

  // ---- Events and keys ----
  WindowEvent nextEvent(bool wait) override {
    if (!wait) keepPageAlive();
    while (page.events.empty() && wait) emscripten_sleep(10);
    if (page.events.empty()) return kEventNone;
    WindowEvent event = std::move(page.events.front());
    page.events.pop_front();
    return event;
  }
  void pumpInput() override { keepPageAlive(); }
  bool scanCodeDown(int scanCode) override { return page.keys.scanCodeDown(scanCode); }
  bool takeScanCodePress(int scanCode) override { return page.keys.takeScanCodePress(scanCode); }
  bool virtualKeyDown(int virtualKey) override { return page.keys.virtualKeyDown(virtualKey); }
  // The page sees only its own keys.
  bool virtualKeyDownAnywhere(int virtualKey) override { return page.keys.takeVirtualKeyDownOrPressed(virtualKey); }
  std::string takeReleasedText() override { return page.keys.takeReleasedText(); }

  void setCursorShown(bool shown) override { qj_page_show_cursor(shown ? 1 : 0); }
  // A page may not move the pointer.
  bool warpCursor(int, int) override { return false; }

  // The page is the desktop: a capture reads the page's picture of it (see the page's
  // script); under the virtual clock the fixed pattern the recorder shows, so that the two
  // can be compared.
  bool readDesktop(int x, int y, Surface& into) override {
    if (into.empty()) return true;
    // The page writes every pixel: the storage is not cleared first.
    const std::size_t pixels = static_cast<std::size_t>(into.width) * into.height;
    const std::unique_ptr<std::uint32_t[]> rgba(new std::uint32_t[pixels]);
    qj_page_desktop_picture(x, y, into.width, into.height, rgba.get());
    const std::uint32_t* in = rgba.get();
    for (int r = 0; r < into.height; ++r) {
      std::uint8_t* row = into.row(r);
      for (int c = 0; c < into.width; ++c) {
        const std::uint32_t p = *in++;  // bytes R, G, B, A
        const std::uint32_t pixel = into.pixelOf(static_cast<int>(p & 0xFFFFFFu));
        if (into.bytesPerPixel() == 4) {
          std::memcpy(row + std::size_t(c) * 4, &pixel, 4);
        } else {
          const auto p16 = static_cast<std::uint16_t>(pixel);
          std::memcpy(row + std::size_t(c) * 2, &p16, 2);
        }
      }
    }
    return true;
  }

 private:
  std::uint64_t animationFrameAt_ = 0;
  bool frameWaited_ = false;  // a pause ended with an animation frame no picture has used
  std::map<int, WindowRequest> windows_;
  std::set<int> pictured_;  // the windows that have shown a picture
  CanvasBytes rgba_;
};

class WebBackend final : public Backend {
 public:
  Devices roles() override { return {&device_, &device_, console_.get(), dialogs_.get(), nullptr}; }
  // The page's options were checked before the program started.
  std::optional<std::uint32_t> chosenSeed() override {
    PageOptions options;
    std::string error;
    return readPageOptions(options, error) ? options.seed : std::nullopt;
  }
  void programEnded(int code) override { qj_page_ended(code); }

 private:
  WebDevice device_;
  std::unique_ptr<ConsoleDevice> console_ = makeWebConsole();
  std::unique_ptr<DialogDevice> dialogs_ = makeWebDialogs();
};

bool pageIsThere() { return true; }
std::unique_ptr<Backend> makeWebBackend() { return std::make_unique<WebBackend>(); }

}  // namespace

constinit const BackendRow kWebBackend{"web", pageIsThere, makeWebBackend};

// ---- The page's input ----
std::deque<char>& pageTerminalBytes() { return page.terminalBytes; }

void showRecordedFrame(int number, const Surface& pixels) {
  static CanvasBytes rgba;
  qj_page_show_recorded(number, rgba.of(pixels), pixels.width, pixels.height);
  emscripten_sleep(0);  // every frame is handed to the page, so it can be looked at
}

void pageFailed(const std::string& text) { qj_page_failed(text.c_str()); }
void pageEnded(int code) { qj_page_ended(code); }

// A program that never waits (it draws as fast as it can) would keep the page from ever
// painting or reading a key: hand the page a turn at least once an animation frame. The
// virtual clock hands it one at every frame already.
void keepPageAlive() {
  static double lastTurn = 0;
  if (emscripten_get_now() - lastTurn < 1000.0 / 60) return;
  emscripten_sleep(0);
  lastTurn = emscripten_get_now();
}

}  // namespace qj

extern "C" {

EMSCRIPTEN_KEEPALIVE void qj_web_key(int scanCode, int virtualKey, int down) {
  qj::page.keys.noteKey(scanCode, virtualKey, down != 0);
  qj::page.events.push_back(down ? qj::kEventKeyDown : qj::kEventKeyUp);
}

// A key's character: typed when it goes down, counted by TypedText when it comes up.
EMSCRIPTEN_KEEPALIVE void qj_web_text(const char* latin1, int released) {
  if (released) qj::page.keys.addReleasedText(latin1);
  else qj::page.events.push_back(qj::WindowEvent(qj::kEventChar, latin1));
}

EMSCRIPTEN_KEEPALIVE void qj_web_mouse(int x, int y) {
  qj::page.mouseX = x;
  qj::page.mouseY = y;
  qj::page.events.push_back(qj::kEventMouseMove);
}

EMSCRIPTEN_KEEPALIVE void qj_web_focus(int focused) {
  qj::page.focused = focused != 0;
  if (!focused) qj::page.keys.loseFocus();  // keys read up in the background
  qj::page.events.push_back(qj::kEventActivate);
}

EMSCRIPTEN_KEEPALIVE void qj_web_close() { qj::page.events.push_back(qj::kEventClose); }

EMSCRIPTEN_KEEPALIVE void qj_web_terminal_input(const char* bytes, int length) {
  for (int i = 0; i < length; ++i) qj::page.terminalBytes.push_back(bytes[i]);
}

// A screen's picture averaged down to the room the page has for it: compiled code does
// these sums many times faster than the page's script could at the first frame.
EMSCRIPTEN_KEEPALIVE int qj_web_average_down(const std::uint8_t* rgba, int width, int height,
                                             std::uint8_t* out, int outWidth, int outHeight) {
  return qj::averageDown(rgba, width, height, out, outWidth, outHeight) ? 1 : 0;
}

}  // extern "C"
