#include "device/wayland/wayland_device.h"

#include <sched.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <thread>
#include <wayland-client.h>

#include "device/console_device.h"
#include "device/dialog_device.h"
#include "device/sdl/frame_scaler.h"
#include "device/sdl/present_stats.h"
#include "device/wayland/seat_input.h"
#include "device/wayland/shm_buffers.h"
#include "device/wayland/text_of_keys.h"
#include "device/wayland/wayland_connection.h"
#include "device/wayland/wayland_keys.h"
#include "xdg-shell-client.h"

namespace qj {

namespace {

constexpr unsigned kWindowSizable = 0x70000u;
// Niceness of the high priority class; an ordinary user may not go below 0.
constexpr int kHighPriorityNice = -10;
// How long a window may take to be configured, and a present to find a released buffer.
constexpr int kConfigureMillis = 3000;
constexpr int kBufferWaitMillis = 100;

class WaylandDevice;

// One toplevel: its surface, the size the compositor gave it, the outputs it is on (for
// their scale), its buffers and the frame callback of its last present.
struct WaylandWindow {
  WaylandDevice* owner = nullptr;
  int id = 0;
  wl_surface* surface = nullptr;
  xdg_surface* xdgSurface = nullptr;
  xdg_toplevel* toplevel = nullptr;
  int width = 0, height = 0;  // the client area, or the full screen's logical size
  bool fullScreen = false;
  bool sizable = false;
  int pendingWidth = 0, pendingHeight = 0;  // the toplevel's configure, until the surface's
  int shownWidth = 0, shownHeight = 0;      // the surface's size in the compositor's units
  bool configured = false;
  bool focused = true;
  bool lost = false;  // the compositor has gone: nothing more is shown
  std::vector<wl_output*> outputs;
  ShmBufferRing buffers;
  std::unique_ptr<FrameScaler> scaler = std::make_unique<FrameScaler>();
  wl_callback* frameCallback = nullptr;  // asked with the last commit, not yet done
  std::uint64_t retraceDue = 0;  // the deadline of the next retrace-paced present
  std::uint64_t lastDone = 0, doneBefore = 0;  // when the last two frame callbacks came
  ~WaylandWindow() {
    if (frameCallback) wl_callback_destroy(frameCallback);
    buffers.clear();
    if (toplevel) xdg_toplevel_destroy(toplevel);
    if (xdgSurface) xdg_surface_destroy(xdgSurface);
    if (surface) wl_surface_destroy(surface);
  }
};

std::uint64_t monotonicMicros() {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now().time_since_epoch()).count());
}

class WaylandDevice final : public Device, private InputEvents {
 public:
  explicit WaylandDevice(std::unique_ptr<WaylandConnection> connection)
      : connection_(std::move(connection)),
        console_(makeTerminalConsole()),
        dialogs_(makeDesktopDialogs()) {
    input_ = std::make_unique<SeatInput>(connection_->seat(), connection_->compositor(), connection_->shm(),
                                          static_cast<InputEvents&>(*this));
    const char* stats = std::getenv("QJ_STATS");
    if (stats && std::strcmp(stats, "1") == 0) stats_ = std::make_unique<PresentStats>();
    wl_display_roundtrip(connection_->display());  // the seat's capabilities
  }

  ~WaylandDevice() override {
    windows_.clear();
    input_.reset();
    connection_.reset();
    if (stats_) std::fprintf(stderr, "%s\n", stats_->line().c_str());
  }

  // ---- Time ----
  std::uint64_t nowMicros() override { return monotonicMicros(); }

  std::uint32_t tickCount() override {
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000);
  }

  void sleepMicros(std::uint64_t micros) override {
    std::this_thread::sleep_for(std::chrono::microseconds(micros));
  }

  // Presents that ask for the retrace keep to the output's refresh rate by deadlines, as
  // on X11: a game's speed is so many frames a second whatever the compositor repaints
  // at, and a window the compositor does not draw (hidden: no frame callbacks) does not
  // spin. While the compositor's frame callbacks come at that rate, one that comes in
  // the last quarter of the period starts the frame at once: the presents keep in step
  // with its repaints.
  void waitForRetrace(int id) override {
    endIfLost();
    WaylandWindow* w = find(id);
    if (!w) return;
    const std::uint64_t period = refreshPeriodMicros();
    std::uint64_t now = nowMicros();
    std::uint64_t due = w->retraceDue;
    if (due == 0 || now > due + period) due = now;
    const std::uint64_t inStep = due - period / 4;
    const std::uint64_t beat = w->lastDone - w->doneBefore;
    const bool callbacksAtRefresh = w->doneBefore != 0 && beat > period * 9 / 10 && beat < period * 11 / 10;
    while (now < due) {
      if (callbacksAtRefresh && !w->frameCallback && now >= inStep) {
        due = now;
        break;
      }
      const std::uint64_t until = w->frameCallback || !callbacksAtRefresh ? due : inStep;
      if (until > now && !connection_->dispatch(static_cast<std::int64_t>(until - now))) {
        sleepMicros(due - std::min(due, nowMicros()));
        break;
      }
      now = nowMicros();
    }
    w->retraceDue = due + period;
  }

  // ---- Desktop and windows ----
  std::optional<DesktopMode> desktop() override {
    const WaylandOutput* out = firstOutput();
    if (!out || out->width <= 0 || out->height <= 0) return std::nullopt;
    DesktopMode d;
    d.width = out->width / out->scale;
    d.height = out->height / out->scale;
    d.depth = 32;
    d.refreshHz = out->refreshMilliHz > 0 ? (out->refreshMilliHz + 500) / 1000 : 60;
    return d;
  }

  bool openWindow(int id, const WindowRequest& request) override {
    if (!connection_->alive()) return false;
    closeWindow(id);
    auto made = std::make_unique<WaylandWindow>();
    WaylandWindow& w = *made;
    w.owner = this;
    w.id = id;
    w.width = request.width;
    w.height = request.height;
    w.fullScreen = request.fullScreen;
    w.sizable = !request.fullScreen && (request.flags & kWindowSizable) == kWindowSizable;
    w.surface = wl_compositor_create_surface(connection_->compositor());
    static const wl_surface_listener surfaceListener = {.enter = &WaylandDevice::surfaceEnter,
                                                        .leave = &WaylandDevice::surfaceLeave};
    wl_surface_add_listener(w.surface, &surfaceListener, &w);
    w.xdgSurface = xdg_wm_base_get_xdg_surface(connection_->shell(), w.surface);
    static const xdg_surface_listener xdgSurfaceListener = {.configure = &WaylandDevice::surfaceConfigure};
    xdg_surface_add_listener(w.xdgSurface, &xdgSurfaceListener, &w);
    w.toplevel = xdg_surface_get_toplevel(w.xdgSurface);
    static const xdg_toplevel_listener toplevelListener = {
        .configure = &WaylandDevice::toplevelConfigure,
        .close = &WaylandDevice::toplevelClose,
        .configure_bounds = [](void*, xdg_toplevel*, std::int32_t, std::int32_t) {},
        .wm_capabilities = [](void*, xdg_toplevel*, wl_array*) {}};
    xdg_toplevel_add_listener(w.toplevel, &toplevelListener, &w);
    xdg_toplevel_set_title(w.toplevel, request.title.c_str());
    // The desktop entry's name, so that the desktop shows its icon and name.
    xdg_toplevel_set_app_id(w.toplevel, (std::string("quickjolt-") + program_invocation_short_name).c_str());
    if (w.fullScreen) {
      xdg_toplevel_set_fullscreen(w.toplevel, nullptr);
    } else if (!w.sizable) {
      xdg_toplevel_set_min_size(w.toplevel, w.width, w.height);
      xdg_toplevel_set_max_size(w.toplevel, w.width, w.height);
    }
    wl_surface_commit(w.surface);
    WaylandWindow* window = made.get();
    windows_[id] = std::move(made);
    // The first configure says the size; a surface is shown only with a buffer after it.
    const std::uint64_t giveUp = nowMicros() + kConfigureMillis * 1000ull;
    while (!window->configured && connection_->alive() && nowMicros() < giveUp)
      connection_->dispatch(static_cast<std::int64_t>(giveUp - std::min(giveUp, nowMicros())));
    if (!window->configured) {
      windows_.erase(id);
      std::fprintf(stderr, "quickjolt: the compositor did not configure the window\n");
      return false;
    }
    if (w.fullScreen) input_->setCursorHiddenOver(window->surface);
    showBlack(*window);
    return true;
  }

  void closeWindow(int id) override {
    auto it = windows_.find(id);
    if (it == windows_.end()) return;
    if (it->second->fullScreen) input_->setCursorHiddenOver(nullptr);
    if (pointerWindow_ == id) pointerWindow_ = kNone;
    windows_.erase(it);
    connection_->flush();
  }

  void setCaption(int id, const std::string& title) override {
    if (WaylandWindow* w = find(id)) {
      xdg_toplevel_set_title(w->toplevel, title.c_str());
      connection_->flush();
    }
  }

  void showPixels(int id, const Surface& pixels) override {
    endIfLost();
    WaylandWindow* w = find(id);
    if (!w) return;
    const std::uint64_t start = nowMicros();
    if (present(*w, pixels) && stats_) stats_->notePresent(start, nowMicros(), processCpuMicros());
  }

  bool windowHasFocus(int id) override {
    WaylandWindow* w = find(id);
    return w && w->focused;
  }

  // The compositor keeps where its windows stand to itself.
  bool windowPosition(int id, int& x, int& y) override {
    if (!find(id)) return false;
    x = y = 0;
    return true;
  }

  bool mousePosition(int id, int& x, int& y) override {
    if (!find(id)) return false;
    if (!lostNoted_) pumpInput();
    if (pointerWindow_ != id) return false;
    x = pointerX_;
    y = pointerY_;
    return true;
  }

  // ---- Events and keys ----
  WindowEvent nextEvent(bool wait) override {
    if (!lostNoted_) pumpInput();
    while (queue_.empty() && wait && connection_->alive()) {
      connection_->dispatch(-1);
      noteLost();
    }
    if (queue_.empty()) return kEventNone;
    WindowEvent event = std::move(queue_.front());
    queue_.pop_front();
    return event;
  }

  void pumpInput() override {
    endIfLost();
    connection_->dispatch(0);
    noteLost();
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

  // Wayland tells a client only of its own windows' keys: "anywhere" is any of ours.
  bool virtualKeyDownAnywhere(int virtualKey) override {
    if (virtualKey <= 0 || virtualKey >= 256) return false;
    if (!lostNoted_) pumpInput();
    const bool pressed = virtualDown_[virtualKey] || pressedSinceQuery_[virtualKey];
    pressedSinceQuery_[virtualKey] = false;
    return pressed;
  }

  void setCursorShown(bool shown) override {
    input_->setCursorShown(shown);
    connection_->flush();
  }

  void yieldSlice() override { sched_yield(); }

  bool raiseProcessPriority() override {
    errno = 0;
    const int current = getpriority(PRIO_PROCESS, 0);
    if (errno == 0 && current <= kHighPriorityNice) return true;
    return setpriority(PRIO_PROCESS, 0, kHighPriorityNice) == 0;
  }

  ConsoleDevice& console() override { return *console_; }
  DialogDevice& dialogs() override { return *dialogs_; }

 private:
  static constexpr int kNone = INT_MIN;

  WaylandWindow* find(int id) {
    auto it = windows_.find(id);
    return it == windows_.end() ? nullptr : it->second.get();
  }

  WaylandWindow* windowOf(const wl_surface* surface) {
    for (auto& [id, w] : windows_)
      if (w->surface == surface) return w.get();
    return nullptr;
  }

  const WaylandOutput* firstOutput() const {
    const auto& outputs = connection_->outputs();
    return outputs.empty() ? nullptr : outputs.front().get();
  }

  std::uint64_t refreshPeriodMicros() const {
    const WaylandOutput* out = firstOutput();
    const int milliHz = out && out->refreshMilliHz > 0 ? out->refreshMilliHz : 60000;
    return 1'000'000'000ull / static_cast<std::uint64_t>(milliHz);
  }

  // The scale of the outputs the window is on (before it is on any: of all of them), the
  // largest, so that it is sharp on every one.
  int scaleOf(const WaylandWindow& w) const {
    int scale = 1;
    for (auto& out : connection_->outputs()) {
      const bool on = w.outputs.empty() ||
                      std::find(w.outputs.begin(), w.outputs.end(), out->output) != w.outputs.end();
      if (on) scale = std::max(scale, out->scale);
    }
    return scale;
  }

  // A released buffer of the window's size, waiting a while for the compositor to give
  // one back when all are held.
  ShmBuffer* freeBuffer(WaylandWindow& w, int width, int height) {
    const std::uint64_t giveUp = nowMicros() + kBufferWaitMillis * 1000ull;
    while (true) {
      if (ShmBuffer* b = w.buffers.take(connection_->shm(), width, height)) return b;
      const std::uint64_t now = nowMicros();
      if (w.buffers.size() == 0 || now >= giveUp || !connection_->dispatch(static_cast<std::int64_t>(giveUp - now)))
        return nullptr;
    }
  }

  void commit(WaylandWindow& w, ShmBuffer& b, int scale) {
    wl_surface_set_buffer_scale(w.surface, scale);
    wl_surface_attach(w.surface, b.buffer(), 0, 0);
    if (connection_->compositorVersion() >= 4) wl_surface_damage_buffer(w.surface, 0, 0, INT32_MAX, INT32_MAX);
    else wl_surface_damage(w.surface, 0, 0, INT32_MAX, INT32_MAX);
    if (!w.frameCallback) {
      static const wl_callback_listener listener = {.done = &WaylandDevice::frameDone};
      w.frameCallback = wl_surface_frame(w.surface);
      wl_callback_add_listener(w.frameCallback, &listener, &w);
    }
    wl_surface_commit(w.surface);
    b.hand();
    connection_->flush();
  }

  // The surface's size in device pixels: the compositor's for full screens and sizable
  // windows, the program's for fixed ones.
  void bufferSize(const WaylandWindow& w, int scale, int& width, int& height) const {
    const bool theirs = (w.fullScreen || w.sizable) && w.shownWidth > 0 && w.shownHeight > 0;
    width = (theirs ? w.shownWidth : w.width) * scale;
    height = (theirs ? w.shownHeight : w.height) * scale;
  }

  void showBlack(WaylandWindow& w) {
    const int scale = scaleOf(w);
    int width = 0, height = 0;
    bufferSize(w, scale, width, height);
    if (ShmBuffer* b = freeBuffer(w, width, height)) {
      FrameScaler::paintBars(b->target(), PictureRect{});
      b->barsPainted = false;
      commit(w, *b, scale);
    }
  }

  // The frame written once, by our scaler, into a buffer the compositor does not hold:
  // 1:1 (or in whole blocks at an output scale) from the top-left for a window, as large
  // as fits with black bars for a full screen.
  bool present(WaylandWindow& w, const Surface& pixels) {
    const int scale = scaleOf(w);
    int width = 0, height = 0;
    bufferSize(w, scale, width, height);
    ShmBuffer* b = freeBuffer(w, width, height);
    if (!b) return false;
    const PictureRect picture = w.fullScreen ? fitPicture(pixels.width, pixels.height, width, height)
                                             : PictureRect{0, 0, pixels.width * scale, pixels.height * scale};
    if (!b->barsPainted || !(b->barsFor == picture)) {
      FrameScaler::paintBars(b->target(), picture);
      b->barsFor = picture;
      b->barsPainted = true;
    }
    w.scaler->scale(pixels, b->target(), picture);
    commit(w, *b, scale);
    return connection_->alive();
  }

  // A compositor gone ends the program as a closed window does: each window gets its
  // close request, and a program that goes on without taking it (asks for keys, shows a
  // frame, waits for a retrace) ends there, with exit code 0.
  void noteLost() {
    if (connection_->alive() || lostNoted_) return;
    lostNoted_ = true;
    for (auto& [id, w] : windows_) {
      w->lost = true;
      queue_.push_back(kEventClose);
    }
  }

  void endIfLost() {
    if (lostNoted_) endProgram(0);
  }

  // ---- The compositor's events about our surfaces ----
  static void surfaceEnter(void* data, wl_surface*, wl_output* output) {
    static_cast<WaylandWindow*>(data)->outputs.push_back(output);
  }
  static void surfaceLeave(void* data, wl_surface*, wl_output* output) {
    auto& outputs = static_cast<WaylandWindow*>(data)->outputs;
    std::erase(outputs, output);
  }
  static void toplevelConfigure(void* data, xdg_toplevel*, std::int32_t width, std::int32_t height, wl_array*) {
    auto* w = static_cast<WaylandWindow*>(data);
    w->pendingWidth = width;
    w->pendingHeight = height;
  }
  static void toplevelClose(void* data, xdg_toplevel*) {
    static_cast<WaylandWindow*>(data)->owner->queue_.push_back(kEventClose);
  }
  static void surfaceConfigure(void* data, xdg_surface* surface, std::uint32_t serial) {
    auto* w = static_cast<WaylandWindow*>(data);
    xdg_surface_ack_configure(surface, serial);
    w->configured = true;
    w->shownWidth = w->pendingWidth;
    w->shownHeight = w->pendingHeight;
  }
  static void frameDone(void* data, wl_callback* callback, std::uint32_t) {
    auto* w = static_cast<WaylandWindow*>(data);
    wl_callback_destroy(callback);
    w->frameCallback = nullptr;
    w->doneBefore = w->lastDone;
    w->lastDone = monotonicMicros();
  }

  // ---- The seat's events ----
  void keyboardFocus(wl_surface* surface, bool entered) override {
    WaylandWindow* w = windowOf(surface);
    if (!w) return;
    w->focused = entered;
    if (!entered) {  // keys read up in the background
      scanDown_.fill(false);
      scanPressed_.fill(false);
      virtualDown_.fill(false);
      texts_.dropAll();
    }
    queue_.push_back(kEventActivate);
  }

  void key(std::uint32_t key, int virtualKey, const std::string& text, bool down) override {
    if (int code = scanCodeOfEvdev(key)) {
      scanDown_[code] = down;
      if (down) scanPressed_[code] = true;  // seen by the next snapshot, however short
    }
    if (virtualKey > 0 && virtualKey < 256) {
      virtualDown_[virtualKey] = down;
      if (down) pressedSinceQuery_[virtualKey] = true;
    }
    queue_.push_back(down ? kEventKeyDown : kEventKeyUp);
    if (down) {
      const std::string typed = texts_.pressed(key, text);
      if (!typed.empty()) queue_.push_back(WindowEvent(kEventChar, typed));
    } else {
      releasedText_ += texts_.released(key);
    }
  }

  void pointerAt(wl_surface* surface, int x, int y) override {
    WaylandWindow* w = surface ? windowOf(surface) : nullptr;
    pointerWindow_ = w ? w->id : kNone;
    pointerX_ = x;
    pointerY_ = y;
    if (w) queue_.push_back(kEventMouseMove);
  }

  void button(bool down) override { queue_.push_back(down ? kEventButtonDown : kEventButtonUp); }

  std::unique_ptr<WaylandConnection> connection_;
  std::unique_ptr<SeatInput> input_;
  std::map<int, std::unique_ptr<WaylandWindow>> windows_;
  std::deque<WindowEvent> queue_;
  std::array<bool, 256> scanDown_{};
  std::array<bool, 256> scanPressed_{};  // went down since the last snapshot asked
  std::array<bool, 256> virtualDown_{};
  std::array<bool, 256> pressedSinceQuery_{};
  TextOfKeys texts_;
  std::string releasedText_;  // for TypedText
  int pointerWindow_ = kNone;
  int pointerX_ = -1, pointerY_ = -1;
  std::unique_ptr<ConsoleDevice> console_;
  std::unique_ptr<DialogDevice> dialogs_;
  std::unique_ptr<PresentStats> stats_;  // with QJ_STATS=1
  bool lostNoted_ = false;  // the compositor went and the windows were told
};

}  // namespace

bool waylandDisplayUsable() { return WaylandConnection::open() != nullptr; }

std::unique_ptr<Device> makeWaylandDevice() {
  auto connection = WaylandConnection::open();
  if (!connection) return nullptr;
  return std::make_unique<WaylandDevice>(std::move(connection));
}

}  // namespace qj
