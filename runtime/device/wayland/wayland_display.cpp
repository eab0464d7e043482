#include "device/wayland/wayland_display.h"

#include <algorithm>
#include <cstdio>
#include <libdecor.h>
#include <wayland-client.h>

#include "device/common/frame_scaler.h"
#include "device/device.h"
#include "device/posix/close_signals.h"
#include "device/wayland/portal_screenshot.h"
#include "device/wayland/shm_buffers.h"
#include "device/wayland/shm_pixel_home.h"
#include "device/wayland/surface_scale.h"
#include "device/wayland/wayland_keys.h"
#include "device/wayland/wayland_window.h"

namespace qj {

namespace {

// How long a window may take to be configured, and a present to find a released buffer.
constexpr std::uint64_t kConfigureMicros = 3'000'000;
constexpr std::uint64_t kBufferWaitMicros = 100'000;
// A wait for events wakes this often to see a close signal.
constexpr std::int64_t kSignalCheckMicros = 50'000;
// How long a present in place waits for the compositor to release the buffer it replaced
// before it makes one more (a compositor that reads buffers at its repaint keeps two).
constexpr std::uint64_t kReleaseWaitMicros = 4'000;

// All of a buffer's rows, for a picture written whole.
const std::vector<RowBand> kAllRows = {{0, INT32_MAX}};

}  // namespace

WaylandDisplay::WaylandDisplay(ClockDevice& clock, std::unique_ptr<WaylandConnection> connection,
                               WaylandDisplayOptions options)
    : clock_(clock), connection_(std::move(connection)), sharedPixelsOn_(options.sharedPixels) {
  input_ = std::make_unique<SeatInput>(connection_->seat(), connection_->compositor(), connection_->shm(),
                                       static_cast<InputEvents&>(*this));
  if (options.stats) stats_ = std::make_unique<PresentStats>(clock_.nowMicros(), processCpuMicros());
  wl_display_roundtrip(connection_->display());  // the seat's capabilities
}

WaylandDisplay::~WaylandDisplay() {
  windows_.clear();
  input_.reset();
  if (decorations_) libdecor_unref(decorations_);
  connection_.reset();
  if (stats_) std::fprintf(stderr, "%s\n", stats_->line(clock_.nowMicros(), processCpuMicros()).c_str());
}

// ---- The desktop, windows and presents ----

std::optional<DesktopMode> WaylandDisplay::desktop() {
  const WaylandOutput* out = firstOutput();
  if (!out || out->width <= 0 || out->height <= 0) return std::nullopt;
  DesktopMode d;
  d.width = out->width / out->scale;
  d.height = out->height / out->scale;
  d.depth = 32;
  d.refreshHz = refreshHz(nullptr);
  return d;
}

bool WaylandDisplay::openWindow(int id, const WindowRequest& request) {
  if (!connection_->alive()) return false;
  libdecor* frames = request.fullScreen ? nullptr : decorations();
  if (!request.fullScreen && !frames) return false;
  closeWindow(id);
  auto made = std::make_unique<WaylandWindow>(id, request, connection_->compositor(), connection_->shell(), frames,
                                              queue_, clock_);
  WaylandWindow& w = *made;
  w.useFractionalScale(connection_->viewporter(), connection_->fractionalScale());
  windows_[id] = std::move(made);
  // The first configure says the size; a surface is shown only with a buffer after it.
  const std::uint64_t giveUp = clock_.nowMicros() + kConfigureMicros;
  for (std::uint64_t now; !w.configured && connection_->alive() && (now = clock_.nowMicros()) < giveUp;)
    connection_->dispatch(static_cast<std::int64_t>(giveUp - now));
  if (!w.configured) {
    windows_.erase(id);
    std::fprintf(stderr, "quickjolt: the Wayland compositor did not configure the window\n");
    return false;
  }
  if (w.fullScreen) input_->setCursorHiddenOver(w.surface);
  showBlack(w);
  return true;
}

void WaylandDisplay::closeWindow(int id) {
  auto it = windows_.find(id);
  if (it == windows_.end()) return;
  if (it->second->fullScreen) input_->setCursorHiddenOver(nullptr);
  if (pointerWindow_ == id) pointerWindow_ = kNone;
  windows_.erase(it);
  connection_->flush();
}

void WaylandDisplay::setWindowBackground(int id, int colour) {
  if (WaylandWindow* w = find(id)) {
    w->background = colour;
    w->buffers.forgetBars();
  }
}

void WaylandDisplay::setCaption(int id, const std::string& title) {
  if (WaylandWindow* w = find(id)) {
    w->setTitle(title);
    connection_->flush();
  }
}

std::shared_ptr<PixelHome> WaylandDisplay::sharedPixels(int id, int width, int height, PixelFormat format) {
  WaylandWindow* w = find(id);
  if (!w || w->lost || w->fullScreen || format != PixelFormat::Rgb888 || !sharedPixelsOn_) return nullptr;
  // The homes whose surfaces are gone go with them.
  std::erase_if(w->homes, [](const std::shared_ptr<ShmPixelHome>& home) {
    if (home.use_count() > 1 || home->occupied()) return false;
    home->detach();
    return true;
  });
  auto home = ShmPixelHome::make(connection_->shm(), width, height);
  if (home) w->homes.push_back(home);
  return home;
}

void WaylandDisplay::showPixels(int id, const Surface& pixels) {
  endIfLost();
  WaylandWindow* w = find(id);
  if (!w) return;
  const std::uint64_t start = clock_.nowMicros();
  if (present(*w, pixels) && stats_) stats_->notePresent(start, clock_.nowMicros());
}

// Presents that ask for the retrace keep to the output's refresh rate by deadlines, as
// on X11: a game's speed is so many frames a second whatever the compositor repaints
// at, and a window the compositor does not draw (hidden: no frame callbacks) does not
// spin. The rate is the one the compositor's presentation feedback gives (else the
// output's mode). While the compositor shows the window's frames at that rate (its
// presentation times one period apart; without presentation feedback, its frame
// callbacks), a frame callback that comes in the last quarter of the period starts the
// frame at once, and the deadlines from then on: the presents keep in step with its
// repaints. A compositor that shows frames at a rate of its own (weston's X11 output,
// every ~20 ms) gets them at the deadlines.
void WaylandDisplay::waitForRetrace(int id) {
  endIfLost();
  endIfCloseSignalled();
  WaylandWindow* w = find(id);
  if (!w) return;
  const int hz = refreshHz(w);
  const std::uint64_t period = 1'000'000 / static_cast<std::uint64_t>(hz);
  std::uint64_t now = clock_.nowMicros();
  const std::uint64_t due = now + w->pacer.waitBefore(now, hz);
  const bool inStepWithCompositor =
      connection_->presentation() ? w->presentation.shownAt(period) : w->callbacksAt(period);
  const std::uint64_t inStep = due - period / 4;
  while (now < due) {
    if (inStepWithCompositor && !w->frameCallback && now >= inStep) {
      w->pacer = DeadlinePacer();
      w->pacer.waitBefore(now, hz);
      return;
    }
    const std::uint64_t until = w->frameCallback || !inStepWithCompositor ? due : inStep;
    if (!connection_->dispatch(static_cast<std::int64_t>(until - now))) {
      const std::uint64_t later = clock_.nowMicros();
      if (later < due) clock_.sleepMicros(due - later);
      return;
    }
    now = clock_.nowMicros();
  }
}

// ---- Window state ----

bool WaylandDisplay::windowHasFocus(int id) {
  WaylandWindow* w = find(id);
  return w && w->focused;
}

bool WaylandDisplay::windowPosition(int id, int& x, int& y) {
  if (!find(id)) return false;
  x = y = 0;
  return true;
}

// ---- Events and keys ----

WindowEvent WaylandDisplay::nextEvent(bool wait) {
  if (!lostNoted_) pumpInput();
  while (queue_.empty() && wait && connection_->alive()) {
    const std::int64_t toRepeat = repeat_.microsToNext(clock_.nowMicros());
    connection_->dispatch(toRepeat < 0 ? kSignalCheckMicros : std::min(toRepeat, kSignalCheckMicros));
    noteRepeats();
    noteLost();
    endIfCloseSignalled();
  }
  if (queue_.empty()) return kEventNone;
  WindowEvent event = std::move(queue_.front());
  queue_.pop_front();
  return event;
}

void WaylandDisplay::pumpInput() {
  endIfLost();
  endIfCloseSignalled();
  connection_->dispatch(0);
  noteRepeats();
  noteLost();
}

bool WaylandDisplay::virtualKeyDownAnywhere(int virtualKey) {
  if (!lostNoted_) pumpInput();
  return keys_.takeVirtualKeyDownOrPressed(virtualKey);
}

// ---- The pointer ----

bool WaylandDisplay::mousePosition(int id, int& x, int& y) {
  if (!find(id)) return false;
  if (!lostNoted_) pumpInput();
  if (pointerWindow_ != id) return false;
  x = pointerX_;
  y = pointerY_;
  return true;
}

bool WaylandDisplay::readDesktop(int x, int y, Surface& into) { return readDesktopThroughPortal(x, y, into); }

void WaylandDisplay::setCursorShown(bool shown) {
  input_->setCursorShown(shown);
  connection_->flush();
}

// ---- Helpers ----

// The frames' library is started by the first window: its plugin maps a drawing toolkit
// (cairo, pango, GLib) and a buffer for the frame's shadow, which a program of full
// screens only, showing no frame, has no use for.
libdecor* WaylandDisplay::decorations() {
  if (decorations_) return decorations_;
  static libdecor_interface decorationsInterface = {
      .error = [](libdecor*, libdecor_error, const char* message) {
        std::fprintf(stderr, "quickjolt: window frames: %s\n", message);
      },
      .reserved0 = nullptr, .reserved1 = nullptr, .reserved2 = nullptr, .reserved3 = nullptr,
      .reserved4 = nullptr, .reserved5 = nullptr, .reserved6 = nullptr, .reserved7 = nullptr,
      .reserved8 = nullptr, .reserved9 = nullptr};
  decorations_ = libdecor_new(connection_->display(), &decorationsInterface);
  return decorations_;
}

WaylandWindow* WaylandDisplay::find(int id) {
  auto it = windows_.find(id);
  return it == windows_.end() ? nullptr : it->second.get();
}

WaylandWindow* WaylandDisplay::windowOf(const wl_surface* surface) {
  for (auto& [id, w] : windows_)
    if (w->surface == surface) return w.get();
  return nullptr;
}

const WaylandOutput* WaylandDisplay::firstOutput() const {
  const auto& outputs = connection_->outputs();
  return outputs.empty() ? nullptr : outputs.front().get();
}

// The window's refresh as its presentation feedback tells it, else the first output's mode.
int WaylandDisplay::refreshHz(const WaylandWindow* w) const {
  if (w && w->presentation.refreshMicros() > 0)
    return std::max(1, static_cast<int>((1'000'000 + w->presentation.refreshMicros() / 2) / w->presentation.refreshMicros()));
  const WaylandOutput* out = firstOutput();
  return out && out->refreshMilliHz > 0 ? (out->refreshMilliHz + 500) / 1000 : 60;
}

// The window's scale in 120ths: the fractional scale the compositor prefers for it where
// it tells one; else the integer scale of the outputs it is on (before it is on any: of
// all of them), the largest, so that it is sharp on every one.
int WaylandDisplay::scaleOf(const WaylandWindow& w) const {
  if (w.viewport && w.preferredScale120 > 0) return w.preferredScale120;
  int scale = 1;
  for (auto& out : connection_->outputs()) {
    const bool on = w.outputs.empty() || std::find(w.outputs.begin(), w.outputs.end(), out->output) != w.outputs.end();
    if (on) scale = std::max(scale, out->scale);
  }
  return scale * kScaleUnit;
}

// The surface's size in logical units: the compositor's for full screens and sizable
// windows, the program's for fixed ones.
void WaylandDisplay::logicalSize(const WaylandWindow& w, int& width, int& height) const {
  const bool theirs = (w.fullScreen || w.sizable) && w.shownWidth > 0 && w.shownHeight > 0;
  width = theirs ? w.shownWidth : w.width;
  height = theirs ? w.shownHeight : w.height;
}

void WaylandDisplay::bufferSize(const WaylandWindow& w, int scale120, int& width, int& height) const {
  logicalSize(w, width, height);
  width = deviceLength(width, scale120);
  height = deviceLength(height, scale120);
}

// A released buffer of the window's size, waiting a while for the compositor to give one
// back when all are held.
ShmBuffer* WaylandDisplay::freeBuffer(WaylandWindow& w, int width, int height) {
  const std::uint64_t giveUp = clock_.nowMicros() + kBufferWaitMicros;
  while (true) {
    if (ShmBuffer* b = w.buffers.take(connection_->shm(), width, height)) return b;
    const std::uint64_t now = clock_.nowMicros();
    if (w.buffers.size() == 0 || now >= giveUp || !connection_->dispatch(static_cast<std::int64_t>(giveUp - now)))
      return nullptr;
  }
}

// The buffer goes to the compositor with the rows it must read again. At a fractional
// scale the viewport shows the device-sized buffer as the logical size, one buffer pixel
// to one device pixel: the compositor scales nothing, the pixels are our scaler's.
void WaylandDisplay::commit(WaylandWindow& w, ShmBuffer& b, int scale120, const std::vector<RowBand>& damage) {
  if (scale120 % kScaleUnit == 0) {
    w.showAtBufferScale(scale120 / kScaleUnit);
  } else {
    int width = 0, height = 0;
    logicalSize(w, width, height);
    w.showAtLogicalSize(width, height);
  }
  wl_surface_attach(w.surface, b.buffer(), 0, 0);
  if (connection_->compositorVersion() >= 4) {
    for (const RowBand& band : damage) wl_surface_damage_buffer(w.surface, 0, band.top, INT32_MAX, band.rows);
  } else {
    wl_surface_damage(w.surface, 0, 0, INT32_MAX, INT32_MAX);
  }
  w.askForFrame();
  w.presentation.ask(connection_->presentation(), w.surface, connection_->presentationClock());
  wl_surface_commit(w.surface);
  b.hand();
  connection_->flush();
}

void WaylandDisplay::showBlack(WaylandWindow& w) {
  const int scale120 = scaleOf(w);
  int width = 0, height = 0;
  bufferSize(w, scale120, width, height);
  if (ShmBuffer* b = freeBuffer(w, width, height)) {
    FrameScaler::paintBars(b->target(), PictureRect{});
    b->barsPainted = false;
    commit(w, *b, scale120, kAllRows);
    w.shownBy = &w.buffers;
  }
}

// A surface living in one of the window's homes, at the size of the window's buffers, goes
// to the compositor as it stands. Any other frame is written once, by our scaler, into a
// buffer the compositor does not hold: 1:1 (in blocks of the output's scale) from the
// top-left for a window, as large as fits with black bars for a full screen.
bool WaylandDisplay::present(WaylandWindow& w, const Surface& pixels) {
  const int scale120 = scaleOf(w);
  int width = 0, height = 0;
  bufferSize(w, scale120, width, height);
  for (auto& home : w.homes)
    if (home->holds(pixels) && width == pixels.width && height == pixels.height) {
      if (presentInPlace(w, *home)) return connection_->alive();
      break;
    }
  ShmBuffer* b = freeBuffer(w, width, height);
  if (!b) return false;
  const PictureRect picture =
      w.fullScreen ? fitPicture(pixels.width, pixels.height, width, height)
                   : PictureRect{0, 0, deviceLength(pixels.width, scale120), deviceLength(pixels.height, scale120)};
  if (!b->barsPainted || !(b->barsFor == picture)) {
    // Beyond a window's picture (a window grown past it) lies its background.
    FrameScaler::paintBars(b->target(), picture, w.fullScreen ? 0 : rgb888Of(w.background));
    b->barsFor = picture;
    b->barsPainted = true;
  }
  w.scaler.scale(pixels, b->target(), picture);
  commit(w, *b, scale120, kAllRows);
  w.shownBy = &w.buffers;
  return connection_->alive();
}

// The backing goes to the compositor as it stands, with the rows that changed since the
// compositor's last picture from the same home; then a released buffer takes the
// surface's place, so the program never draws into one the compositor holds. A buffer
// the commit replaces is released as the compositor takes the commit: two buffers do,
// unless the compositor keeps the old one longer (a third is made then). False (nothing
// sent) when no buffer could take the backing's place: the frame is then written by copy.
bool WaylandDisplay::presentInPlace(WaylandWindow& w, ShmPixelHome& home) {
  if (w.shownBy != &home) home.forgetShown();
  const bool replacesOurs = w.shownBy == &home;
  if (!replacesOurs && !home.spare(connection_->shm(), true)) return false;
  const RowSet changed = home.changedSinceShown();
  commit(w, home.backing(), kScaleUnit, changed.bands(8));
  home.noteCommitted(changed);
  w.shownBy = &home;
  // The ring's black buffer of the window's start is not needed again.
  w.buffers.clear();
  ShmBuffer* spare = spareAfterCommit(home);
  // Without a spare the compositor holds them all: the program draws into the one it
  // just got, the only way on (a compositor that never releases shows a tear at worst).
  if (spare) home.moveTo(*spare);
  return true;
}

// A released buffer of the home's: the one the commit replaced comes back at once from
// most compositors; one that does not comes in a few milliseconds makes a new one.
ShmBuffer* WaylandDisplay::spareAfterCommit(ShmPixelHome& home) {
  const std::uint64_t start = clock_.nowMicros();
  ShmBuffer* spare = home.spare(connection_->shm(), false);
  while (!spare) {
    const std::uint64_t waited = clock_.nowMicros() - start;
    if (waited >= kReleaseWaitMicros) spare = home.spare(connection_->shm(), true);
    if (spare || waited >= kBufferWaitMicros) break;
    const std::uint64_t until = waited < kReleaseWaitMicros ? kReleaseWaitMicros : kBufferWaitMicros;
    if (!connection_->dispatch(static_cast<std::int64_t>(until - waited))) break;
    spare = home.spare(connection_->shm(), false);
  }
  return spare;
}

// A compositor gone ends the program as a closed window does: each window gets its close
// request, and a program that goes on without taking it (asks for keys, shows a frame,
// waits for a retrace) ends there, with exit code 0.
void WaylandDisplay::noteLost() {
  if (connection_->alive() || lostNoted_) return;
  lostNoted_ = true;
  for (auto& [id, w] : windows_) {
    w->lost = true;
    queue_.push_back(kEventClose);
  }
}

void WaylandDisplay::endIfLost() {
  if (lostNoted_) endProgram(0);
}

// ---- The seat's events ----

void WaylandDisplay::keyboardFocus(wl_surface* surface, bool entered) {
  // The leave of a window closed meanwhile names no window of ours: its held key's repeats
  // end all the same.
  if (!entered) {
    noteRepeats();
    repeat_.stop();
  }
  WaylandWindow* w = windowOf(surface);
  if (!w) return;
  w->focused = entered;
  if (!entered) {
    keys_.loseFocus();
    texts_.dropAll();
  }
  queue_.push_back(kEventActivate);
}

// The repeats that fell due before the event now handled come first, as the X server's
// would have.
void WaylandDisplay::key(std::uint32_t key, int virtualKey, const std::string& text, bool down, bool repeats) {
  noteRepeats();
  keys_.noteKey(scanCodeOfEvdev(key), virtualKey, down);
  queue_.push_back(down ? kEventKeyDown : kEventKeyUp);
  if (down) {
    const std::string typed = texts_.pressed(key, text);
    if (!typed.empty()) queue_.push_back(WindowEvent(kEventChar, typed));
    if (repeats) {
      repeat_.pressed(key, clock_.nowMicros());
      repeatVirtualKey_ = virtualKey;
      repeatText_ = typed;
    }
  } else {
    repeat_.released(key);
    keys_.addReleasedText(texts_.released(key));
  }
}

// A repeat is a press again, as on X11: the key's press is seen once more, a key-down
// event and its character come again; the text typed counts once, on the release.
void WaylandDisplay::noteRepeats() {
  for (int due = repeat_.takeDue(clock_.nowMicros()); due > 0; --due) {
    keys_.noteKey(scanCodeOfEvdev(repeat_.key()), repeatVirtualKey_, true);
    queue_.push_back(kEventKeyDown);
    if (!repeatText_.empty()) queue_.push_back(WindowEvent(kEventChar, repeatText_));
  }
}

bool WaylandDisplay::pointerAt(wl_surface* surface, int x, int y) {
  WaylandWindow* w = surface ? windowOf(surface) : nullptr;
  pointerWindow_ = w ? w->id : kNone;
  pointerX_ = x;
  pointerY_ = y;
  if (w) queue_.push_back(kEventMouseMove);
  return w != nullptr;
}

void WaylandDisplay::button(bool down) { queue_.push_back(down ? kEventButtonDown : kEventButtonUp); }

}  // namespace qj
