#include "device/sdl/sdl_device.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <sys/resource.h>
#include <utility>
#include <vector>
#include <sched.h>
#include <time.h>

#include "device/common/close_signals.h"
#include "device/common/no_display.h"
#include "device/console_device.h"
#include "device/dialog_device.h"
#include "device/sdl/frame_scaler.h"
#include "device/sdl/present_stats.h"
#include "device/sdl/scan_codes.h"
#include "device/sdl/x_shared_image.h"
#include "device/sdl/x_window_watch.h"
#include "device/x11/x11_desktop.h"
#include "device/x11/x_display_loss.h"
#include "device/x11/x_pointer.h"
#include "device/x11/x_window_background.h"
#include "device/x11/x_window_hints.h"

namespace qj {

namespace {

// Typed text as the programs take it: one byte per character, Latin-1; characters
// beyond Latin-1 are dropped.
std::string latin1OfUtf8(const char* utf8) {
  std::string out;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8); *p;) {
    if (*p < 0x80) {
      out.push_back(static_cast<char>(*p++));
    } else if ((*p & 0xE0) == 0xC0 && (p[1] & 0xC0) == 0x80) {
      const unsigned code = ((p[0] & 0x1Fu) << 6) | (p[1] & 0x3Fu);
      if (code >= 0x80 && code <= 0xFF) out.push_back(static_cast<char>(code));
      p += 2;
    } else {
      ++p;
      while ((*p & 0xC0) == 0x80) ++p;
    }
  }
  return out;
}

// The display path: each frame is written once, by our scaler, straight into the window
// system's own pixels (SDL's window surface, on X11 a shared-memory image), and handed
// to the window system. No GPU API is in between: the pixels shown are the frame's. A
// window's surface that lives in a shared image of its own (sharedPixels) is not written
// at all: it is handed over as it stands.
struct SdlWindow {
  SDL_Window* window = nullptr;
  unsigned long xWindow = 0;  // on X11, to know it when it is destroyed from outside
  int width = 0, height = 0;  // the client area, or the full screen's logical size
  bool fullScreen = false;
  int background = 0;  // a window's colour beyond its picture (SetWindowBackground)
  bool focused = true;
  bool lost = false;   // destroyed from outside: nothing more is shown in it
  bool shown = false;  // the window surface holds a picture
  // The window surface the bars were painted on and where the picture stands in it.
  SDL_Surface* barsPaintedOn = nullptr;
  PictureRect picture;
  std::unique_ptr<FrameScaler> scaler = std::make_unique<FrameScaler>();
  Surface staging;  // for a window surface in a format of neither kind we write
  std::uint64_t retraceDue = 0;  // the deadline of the next retrace-paced present
  // The shared images of the window's surfaces, and the one its last present showed.
  std::vector<std::shared_ptr<XSharedImage>> sharedImages;
  XSharedImage* shownShared = nullptr;
};

// Bits per pixel as the display reports them: 15, 16, 24 (three bytes a pixel) or 32.
int depthOf(Uint32 format) {
  const int bits = SDL_BITSPERPIXEL(format);
  if (bits == 15 || bits == 16) return bits;
  return SDL_BYTESPERPIXEL(format) == 3 ? 24 : 32;
}

// Niceness of the high priority class; an ordinary user may not go below 0.
constexpr int kHighPriorityNice = -10;
// How often a wait for an event looks for a close signal.
constexpr int kSignalCheckMillis = 50;

class SdlDevice;

// The desktop's dialogs, shown with every full screen stepped aside first: a full
// screen stays above ordinary windows, and a box behind it could be neither seen nor
// answered. The screen comes back when the box is gone.
class ScreenAwareDialogs final : public DialogDevice {
 public:
  ScreenAwareDialogs(SdlDevice& owner, std::unique_ptr<DialogDevice> dialogs)
      : owner_(owner), dialogs_(std::move(dialogs)) {}
  std::string chooseOpenFile(const std::string& title, const std::string& defaultPath,
                             const std::string& pattern, int index) override;
  int showMessageBox(const std::string& title, const std::string& text, int flags) override;

 private:
  SdlDevice& owner_;
  std::unique_ptr<DialogDevice> dialogs_;
};

class SdlDevice final : public Device {
 public:
  SdlDevice()
      : console_(makeTerminalConsole()),
        dialogs_(std::make_unique<ScreenAwareDialogs>(*this, makeDesktopDialogs())) {
    const char* stats = std::getenv("QJ_STATS");
    if (stats && std::strcmp(stats, "1") == 0) stats_ = std::make_unique<PresentStats>(nowMicros(), processCpuMicros());
    catchCloseSignals();
    setDisplayLossFarewell([](void* self) { static_cast<SdlDevice*>(self)->sayStats(); }, this);
    const char* shared = std::getenv("QJ_SHARED_PIXELS");
    sharedPixelsOff_ = shared && std::strcmp(shared, "0") == 0;
  }

  ~SdlDevice() override {
    for (auto& [id, w] : windows_) {
      if (w.lost) keepVideoToTheEnd_ = true;
      else destroy(w);
    }
    windows_.clear();
    takeXErrors();  // those of windows destroyed from outside, before Xlib's own handler is back
    if (!keepVideoToTheEnd_) {
      if (videoUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
      SDL_Quit();
    }
    sayStats();
    setDisplayLossFarewell(nullptr, nullptr);
  }

  std::uint64_t nowMicros() override {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now().time_since_epoch()).count());
  }

  std::uint32_t tickCount() override {
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000);
  }

  void sleepMicros(std::uint64_t micros) override {
    if (!sleepUnlessSignalled(micros)) endOnCloseSignal();
  }

  // There is no retrace to wait for in a window system's shared image: presents that
  // ask for it keep to the display's refresh rate by deadlines instead (a full screen in
  // the background too, instead of spinning).
  void waitForRetrace(int id) override {
    auto it = windows_.find(id);
    if (it != windows_.end()) paceToRefresh(it->second);
  }

  std::optional<DesktopMode> desktop() override {
    if (!startVideo()) return std::nullopt;
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return std::nullopt;
    DesktopMode d;
    d.width = mode.w;
    d.height = mode.h;
    d.depth = depthOf(mode.format);
    d.refreshHz = mode.refresh_rate > 0 ? mode.refresh_rate : 60;
    return d;
  }

  bool openWindow(int id, const WindowRequest& request) override {
    if (!startVideo()) return false;
    closeWindow(id);
    SdlWindow w;
    w.width = request.width;
    w.height = request.height;
    w.fullScreen = request.fullScreen;
    // A framed window is shown once the window manager can read what its frame offers.
    const bool framed = !request.fullScreen && !(request.flags & 0x80000000u);
    Uint32 flags = framed ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    int x = request.x, y = request.y;
    if (request.fullScreen) {
      flags |= SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS;
      x = y = SDL_WINDOWPOS_UNDEFINED;
    } else {
      if (request.flags & 0x80000000u) flags |= SDL_WINDOW_BORDERLESS;
      if (request.flags & kWindowSizingFrame) flags |= SDL_WINDOW_RESIZABLE;
      if (request.flags & 1u) x = y = SDL_WINDOWPOS_CENTERED;
    }
    w.window = SDL_CreateWindow(request.title.c_str(), x, y, request.width, request.height, flags);
    if (!w.window) return failed("cannot open a window");
    watchXWindows(w.window);
    w.xWindow = xWindowOf(w.window);
    if (framed) {
      offerFrameFunctionsOf(w.window, request.flags);
      SDL_ShowWindow(w.window);
    }
    if (request.fullScreen) SDL_ShowCursor(SDL_DISABLE);
    // Black until the first frame.
    if (SDL_Surface* surface = SDL_GetWindowSurface(w.window)) {
      SDL_FillRect(surface, nullptr, 0);
      SDL_UpdateWindowSurface(w.window);
    }
    windows_[id] = std::move(w);
    return true;
  }

  void closeWindow(int id) override {
    auto it = windows_.find(id);
    if (it == windows_.end()) return;
    if (it->second.lost) {
      // SDL would take the window out of its full screen and wait for the window system
      // to unmap it, which never comes for a window that is gone: leave it to the end of
      // the process, which closes the connection.
      keepVideoToTheEnd_ = true;
      detachShared(it->second);
      windows_.erase(it);
      return;
    }
    if (it->second.fullScreen) SDL_ShowCursor(SDL_ENABLE);
    destroy(it->second);
    windows_.erase(it);
  }

  void setWindowBackground(int id, int colour) override {
    auto it = windows_.find(id);
    if (it == windows_.end() || it->second.fullScreen) return;
    it->second.background = colour;
    it->second.barsPaintedOn = nullptr;
    setWindowBackgroundOf(it->second.window, colour);
  }

  void setCaption(int id, const std::string& title) override {
    auto it = windows_.find(id);
    if (it != windows_.end()) SDL_SetWindowTitle(it->second.window, title.c_str());
  }

  std::shared_ptr<PixelHome> sharedPixels(int id, int width, int height, PixelFormat format) override {
    auto it = windows_.find(id);
    if (it == windows_.end() || it->second.lost || it->second.fullScreen || sharedPixelsOff_) return nullptr;
    SdlWindow& w = it->second;
    // The images whose surfaces are gone go with them.
    std::erase_if(w.sharedImages, [&](const std::shared_ptr<XSharedImage>& image) {
      if (image.use_count() > 1 || image->occupied()) return false;
      if (w.shownShared == image.get()) w.shownShared = nullptr;
      image->detach();
      return true;
    });
    auto image = makeXSharedImage(w.window, width, height, format);
    if (image) w.sharedImages.push_back(image);
    return image;
  }

  void showPixels(int id, const Surface& pixels) override {
    auto it = windows_.find(id);
    if (it == windows_.end() || it->second.lost) return;
    const std::uint64_t start = nowMicros();
    if (present(it->second, pixels) && stats_) stats_->notePresent(start, nowMicros());
  }

  // Asked for every sprite drawn, so it reads the state the events left and takes none:
  // taking events costs microseconds a call.
  bool windowHasFocus(int id) override {
    auto it = windows_.find(id);
    return it != windows_.end() && it->second.focused;
  }

  bool windowPosition(int id, int& x, int& y) override {
    auto it = windows_.find(id);
    if (it == windows_.end()) return false;
    SDL_GetWindowPosition(it->second.window, &x, &y);
    return true;
  }

  bool mousePosition(int id, int& x, int& y) override {
    auto it = windows_.find(id);
    if (it == windows_.end()) return false;
    pumpInput();
    if (!pointer_.positionIn(it->second.window, x, y)) {  // (the server's answer counts warps too)
      int gx = 0, gy = 0, wx = 0, wy = 0;
      SDL_GetGlobalMouseState(&gx, &gy);
      SDL_GetWindowPosition(it->second.window, &wx, &wy);
      x = gx - wx;
      y = gy - wy;
    }
    return x >= 0 && y >= 0 && x < it->second.width && y < it->second.height;
  }

  WindowEvent nextEvent(bool wait) override {
    pumpInput();
    while (queue_.empty() && wait) {
      SDL_Event e;
      if (!videoUp_) return kEventNone;
      // Woken now and then to see a close signal, which SDL's wait does not.
      if (SDL_WaitEventTimeout(&e, kSignalCheckMillis) == 1) take(e);
      noteLostWindows();
      endOnCloseSignal();
    }
    if (queue_.empty()) return kEventNone;
    WindowEvent event = std::move(queue_.front());
    queue_.pop_front();
    return event;
  }

  void pumpInput() override {
    endOnCloseSignal();
    if (!videoUp_) return;
    SDL_Event e;
    while (SDL_PollEvent(&e) == 1) take(e);
    noteLostWindows();
  }

  bool scanCodeDown(int scanCode) override { return scanCode > 0 && scanCode < 256 && scanDown_[scanCode]; }
  bool takeScanCodePress(int scanCode) override {
    if (scanCode <= 0 || scanCode >= 256 || !scanPressed_[scanCode]) return false;
    scanPressed_[scanCode] = false;
    return true;
  }
  bool virtualKeyDown(int virtualKey) override {
    return virtualKey > 0 && virtualKey < 256 && virtualDown_[virtualKey];
  }

  std::string takeReleasedText() override { return std::exchange(releasedText_, {}); }

  ConsoleDevice& console() override { return *console_; }
  DialogDevice& dialogs() override { return *dialogs_; }

  bool raiseProcessPriority() override {
    errno = 0;
    const int current = getpriority(PRIO_PROCESS, 0);
    if (errno == 0 && current <= kHighPriorityNice) return true;
    return setpriority(PRIO_PROCESS, 0, kHighPriorityNice) == 0;
  }

  // Hides every full screen (for a dialog); true when there was one.
  bool stepScreensAside() {
    bool any = false;
    for (auto& [id, w] : windows_) {
      if (!w.fullScreen || w.lost) continue;  // (SDL would wait for a lost one for ever)
      SDL_HideWindow(w.window);
      SDL_ShowCursor(SDL_ENABLE);
      any = true;
    }
    if (any) pumpInput();
    return any;
  }

  // Shows the full screens again in front, with their last picture.
  void bringScreensBack() {
    for (auto& [id, w] : windows_) {
      if (!w.fullScreen || w.lost) continue;
      SDL_ShowWindow(w.window);
      SDL_RaiseWindow(w.window);
      SDL_ShowCursor(SDL_DISABLE);
      showAgain(w);
    }
    pumpInput();
  }

  // ---- Window frames, the pointer, keys of the whole desktop, the desktop's pixels ----
  bool windowOuterPosition(int id, int& x, int& y) override {
    if (!windowPosition(id, x, y)) return false;
    int top = 0, left = 0, bottom = 0, right = 0;  // the window manager's frame, if it says
    if (SDL_GetWindowBordersSize(windows_[id].window, &top, &left, &bottom, &right) == 0) {
      x -= left;
      y -= top;
    }
    return true;
  }

  void setCursorShown(bool shown) override {
    if (startVideo()) SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
  }

  bool warpCursor(int desktopX, int desktopY) override {
    pointer_.forget();
    return startVideo() && SDL_WarpMouseGlobal(desktopX, desktopY) == 0;
  }

  // Our windows' key events catch a quick press between two queries; the server's key
  // map sees keys held while another program has the focus.
  bool virtualKeyDownAnywhere(int virtualKey) override {
    if (virtualKey <= 0 || virtualKey >= 256) return false;
    const bool pressed = virtualDown_[virtualKey] || pressedSinceQuery_[virtualKey];
    pressedSinceQuery_[virtualKey] = false;
    return pressed || x11_.keyDown(virtualKey);
  }

  bool readDesktop(int x, int y, Surface& into) override { return x11_.readRoot(x, y, into); }

  void yieldSlice() override { sched_yield(); }

  // After a close signal the program ends, once, through the runtime's normal end.
  void endOnCloseSignal() {
    if (!closeSignalled() || endingOnSignal_) return;
    endingOnSignal_ = true;
    endProgram(0);
  }

 private:
  void sayStats() {
    if (stats_) std::fprintf(stderr, "%s\n", stats_->line(nowMicros(), processCpuMicros()).c_str());
    stats_.reset();
  }

  // ---- Typed text: a key's character arrives as text input after its key-down, and
  // counts when the key is released ----
  void noteKeyForText(const SDL_KeyboardEvent& key, bool down) {
    const int code = key.keysym.scancode;
    if (code <= 0 || code >= SDL_NUM_SCANCODES) return;
    if (down) {
      if (!key.repeat) {
        keyText_[code].clear();
        lastKeyDown_ = code;
      }
      return;
    }
    releasedText_ += keyText_[code];
    keyText_[code].clear();
    if (lastKeyDown_ == code) lastKeyDown_ = 0;
  }

  void noteTextInput(const char* utf8) {
    const std::string text = latin1OfUtf8(utf8);
    // The first character of a press belongs to its key; text without a key held (an
    // input method's) counts at once.
    if (lastKeyDown_ != 0 && keyText_[lastKeyDown_].empty())
      keyText_[lastKeyDown_] = text;
    else if (lastKeyDown_ == 0)
      releasedText_ += text;
  }

  void dropKeyTexts() {
    for (std::string& t : keyText_) t.clear();
    lastKeyDown_ = 0;
  }

  bool startVideo() {
    if (videoUp_) return true;
    if (videoFailed_) return false;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // the close signals are ours
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // The window surface is the window system's own image, not a texture of a GPU
    // renderer (which, without a GPU, is a software rasteriser many times dearer).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Wayland's library complains on standard error when it has no runtime directory to
    // find a compositor in; without one (and no absolute socket named) there is no Wayland
    // display to find, so it is not asked.
    const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (!std::getenv("SDL_VIDEODRIVER") && (!runtimeDir || !*runtimeDir) && !(wayland && wayland[0] == '/'))
      SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      videoFailed_ = true;
      sayNoDisplay(SDL_GetError());
      return false;
    }
    // Without a display SDL falls back to a driver that shows nothing, and a program would
    // run unseen for ever: unless such a driver was asked for by name, that is no display.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
        !SDL_getenv("SDL_VIDEODRIVER")) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      videoFailed_ = true;
      sayNoDisplay();
      return false;
    }
    endQuietlyOnDisplayLoss();
    videoUp_ = true;
    return true;
  }

  static bool failed(const char* what) {
    std::fprintf(stderr, "quickjolt: %s: %s\n", what, SDL_GetError());
    return false;
  }

  static void destroy(SdlWindow& w) {
    detachShared(w);
    if (w.window) SDL_DestroyWindow(w.window);
    w = SdlWindow();
  }

  // The server lets go of the window's shared images; surfaces living in them keep their
  // memory (as ordinary memory from now on).
  static void detachShared(SdlWindow& w) {
    for (auto& image : w.sharedImages) image->detach();
    w.sharedImages.clear();
    w.shownShared = nullptr;
  }

  // A surface living in one of the window's shared images is shown as it stands.
  static bool presentShared(SdlWindow& w, const Surface& pixels) {
    if (w.fullScreen) return false;
    for (auto& image : w.sharedImages)
      if (image->holds(pixels)) {
        if (!image->put()) return false;
        w.shownShared = image.get();
        w.shown = true;
        return true;
      }
    return false;
  }

  // Writes the frame into the window surface (scaled for a full screen, 1:1 from the
  // top-left for a window) and hands the changed part to the window system.
  static bool present(SdlWindow& w, const Surface& pixels) {
    if (presentShared(w, pixels)) return true;
    w.shownShared = nullptr;
    SDL_Surface* surface = SDL_GetWindowSurface(w.window);
    if (!surface || !surface->pixels) return false;
    PixelTarget target{static_cast<std::uint8_t*>(surface->pixels), surface->w, surface->h, surface->pitch,
                       PixelFormat::Rgb888};
    const Uint32 format = surface->format->format;
    const bool direct = format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_RGB565;
    if (format == SDL_PIXELFORMAT_RGB565) target.format = PixelFormat::Rgb565;
    if (!direct) {
      // A rare display format: write ours into a staging image, and let SDL convert it.
      if (w.staging.width != surface->w || w.staging.height != surface->h)
        w.staging = Surface::make(surface->w, surface->h, PixelFormat::Rgb888);
      if (w.staging.empty()) return false;
      target.pixels = w.staging.storage.data();
      target.pitch = w.staging.pitch;
    }
    const PictureRect picture = w.fullScreen ? fitPicture(pixels.width, pixels.height, surface->w, surface->h)
                                             : PictureRect{0, 0, pixels.width, pixels.height};
    // The bars are painted once for each surface and layout; a frame then writes its
    // picture alone, and only the picture goes to the window system.
    const bool newLayout = w.barsPaintedOn != surface || !(w.picture == picture) || !direct;
    if (newLayout) {
      // Beyond a window's picture (a window grown past it) lies its background.
      const int barColour = w.fullScreen ? 0 : w.background;
      FrameScaler::paintBars(target, picture,
                             target.format == PixelFormat::Rgb888 ? rgb888Of(barColour) : rgb565Of(barColour));
      w.barsPaintedOn = surface;
      w.picture = picture;
    }
    w.scaler->scale(pixels, target, picture);
    if (!direct &&
        SDL_ConvertPixels(surface->w, surface->h, SDL_PIXELFORMAT_RGB888, target.pixels, target.pitch, format,
                          surface->pixels, surface->pitch) != 0)
      return false;
    w.shown = true;
    SDL_Rect changed{std::max(picture.x, 0), std::max(picture.y, 0), 0, 0};
    changed.w = std::min(picture.x + picture.width, surface->w) - changed.x;
    changed.h = std::min(picture.y + picture.height, surface->h) - changed.y;
    if (newLayout || changed.w <= 0 || changed.h <= 0) return SDL_UpdateWindowSurface(w.window) == 0;
    return SDL_UpdateWindowSurfaceRects(w.window, &changed, 1) == 0;
  }

  // Shows the window's last picture again (its content stays when it is uncovered).
  static void showAgain(SdlWindow& w) {
    if (w.lost || !w.shown) return;
    if (w.shownShared && w.shownShared->put()) return;
    if (SDL_UpdateWindowSurface(w.window) == 0) return;
    // The window surface went with a change of size: black until the next frame.
    w.shown = false;
    w.barsPaintedOn = nullptr;
    if (SDL_Surface* surface = SDL_GetWindowSurface(w.window)) {
      SDL_FillRect(surface, nullptr, 0);
      SDL_UpdateWindowSurface(w.window);
    }
  }

  // Deadline pacing: the next deadline is the last one plus the period, so that the
  // present's own cost does not add to the period; more than a period late (a slow frame,
  // a pause) starts again from now rather than rushing to catch up.
  void paceToRefresh(SdlWindow& w) {
    int hz = 60;
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(w.window);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
      hz = mode.refresh_rate;
    const std::uint64_t period = 1'000'000 / static_cast<std::uint64_t>(hz);
    const std::uint64_t now = nowMicros();
    std::uint64_t due = w.retraceDue;
    if (due == 0 || now > due + period) due = now;
    else if (now < due) sleepMicros(due - now);
    w.retraceDue = due + period;
  }

  // Windows destroyed from outside end the program as a close request does.
  void noteLostWindows() {
    for (auto& [id, w] : windows_) {
      if (w.lost || !xWindowLost(w.xWindow)) continue;
      w.lost = true;
      queue_.push_back(kEventClose);
    }
  }

  SdlWindow* windowOf(Uint32 sdlId) {
    for (auto& [id, w] : windows_)
      if (SDL_GetWindowID(w.window) == sdlId) return &w;
    return nullptr;
  }

  void take(const SDL_Event& e) {
    if (e.type == SDL_MOUSEMOTION || e.type == SDL_WINDOWEVENT) pointer_.forget();
    switch (e.type) {
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const bool down = e.type == SDL_KEYDOWN;
        noteKeyForText(e.key, down);
        if (int code = scanCodeOfSdl(e.key.keysym.scancode)) {
          scanDown_[code] = down;
          if (down) scanPressed_[code] = true;  // seen by the next snapshot, however short
        }
        if (int vk = virtualKeyOfSdl(e.key.keysym.sym)) {
          virtualDown_[vk] = down;
          if (down) pressedSinceQuery_[vk] = true;
        }
        queue_.push_back(down ? kEventKeyDown : kEventKeyUp);
        break;
      }
      case SDL_TEXTINPUT:
        noteTextInput(e.text.text);
        queue_.push_back(WindowEvent(kEventChar, latin1OfUtf8(e.text.text)));
        break;
      case SDL_MOUSEMOTION: queue_.push_back(kEventMouseMove); break;
      case SDL_MOUSEBUTTONDOWN: queue_.push_back(kEventButtonDown); break;
      case SDL_MOUSEBUTTONUP: queue_.push_back(kEventButtonUp); break;
      case SDL_WINDOWEVENT: {
        SdlWindow* w = windowOf(e.window.windowID);
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE: queue_.push_back(kEventClose); break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
          case SDL_WINDOWEVENT_FOCUS_LOST:
            if (w) w->focused = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {  // keys read up in the background
              scanDown_.fill(false);
              scanPressed_.fill(false);
              virtualDown_.fill(false);
              dropKeyTexts();
            }
            queue_.push_back(kEventActivate);
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (w) w->barsPaintedOn = nullptr;  // a new window surface comes with the size
            break;
          case SDL_WINDOWEVENT_EXPOSED:
            if (w) showAgain(*w);  // the window's content stays
            queue_.push_back(kEventPaint);
            break;
          default: break;
        }
        break;
      }
      case SDL_SYSWMEVENT: noteXEvent(e); break;
      default: break;
    }
  }

  bool videoUp_ = false;
  bool videoFailed_ = false;
  std::map<int, SdlWindow> windows_;
  std::deque<WindowEvent> queue_;
  std::array<bool, 256> scanDown_{};
  std::array<bool, 256> scanPressed_{};  // went down since the last snapshot asked
  std::array<bool, 256> virtualDown_{};
  std::array<std::string, SDL_NUM_SCANCODES> keyText_;  // each held key's character
  int lastKeyDown_ = 0;       // the SDL scan code whose text input comes next
  std::string releasedText_;  // for TypedText
  std::array<bool, 256> pressedSinceQuery_{};
  X11Desktop x11_;
  XPointer pointer_;
  std::unique_ptr<ConsoleDevice> console_;
  std::unique_ptr<DialogDevice> dialogs_;
  bool keepVideoToTheEnd_ = false;  // a window was lost: SDL would wait for it for ever
  bool endingOnSignal_ = false;
  std::unique_ptr<PresentStats> stats_;  // with QJ_STATS=1
  bool sharedPixelsOff_ = false;  // QJ_SHARED_PIXELS=0: every present copies, as over a remote display
};

}  // namespace

std::string ScreenAwareDialogs::chooseOpenFile(const std::string& title,
                                               const std::string& defaultPath,
                                               const std::string& pattern, int index) {
  owner_.endOnCloseSignal();
  const bool stepped = owner_.stepScreensAside();
  std::string path = dialogs_->chooseOpenFile(title, defaultPath, pattern, index);
  owner_.endOnCloseSignal();  // the dialog ended by one
  if (stepped) owner_.bringScreensBack();
  return path;
}

int ScreenAwareDialogs::showMessageBox(const std::string& title, const std::string& text,
                                       int flags) {
  owner_.endOnCloseSignal();
  const bool stepped = owner_.stepScreensAside();
  const int button = dialogs_->showMessageBox(title, text, flags);
  owner_.endOnCloseSignal();  // the box ended by one
  if (stepped) owner_.bringScreensBack();
  return button;
}

std::unique_ptr<Device> makeRealDevice() { return std::make_unique<SdlDevice>(); }

}  // namespace qj
