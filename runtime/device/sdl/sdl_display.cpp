#include "device/sdl/sdl_display.h"

#include <cstdio>

#include "device/posix/close_signals.h"
#include "device/sdl/scan_codes.h"
#include "device/sdl/sdl_video.h"
#include "device/sdl/sdl_x11.h"
#include "device/x11/x_display_loss.h"
#include "device/x11/x_window_watch.h"

namespace qj {

namespace {

// How often a wait for an event looks for a close signal.
constexpr int kSignalCheckMillis = 50;

}  // namespace

SdlDisplay::SdlDisplay(ClockDevice& clock, SdlDisplayOptions options)
    : clock_(clock), sharedPixelsOn_(options.sharedPixels) {
  if (options.stats) {
    // The processor's time is read inside the run's span, so that its share is never over
    // what the span allows.
    const std::uint64_t start = clock_.nowMicros();
    stats_ = std::make_unique<PresentStats>(start, processCpuMicros());
  }
  setDisplayLossFarewell([](void* self) { static_cast<SdlDisplay*>(self)->sayStats(); }, this);
}

SdlDisplay::~SdlDisplay() {
  for (auto& [id, w] : windows_) {
    if (w.lost) keepVideoToTheEnd_ = true;
    else destroySdlWindow(w);
  }
  windows_.clear();
  takeXErrors();  // those of windows destroyed from outside, before Xlib's own handler is back
  if (!keepVideoToTheEnd_) stopSdlVideo();
  sayStats();
  setDisplayLossFarewell(nullptr, nullptr);
}

void SdlDisplay::sayStats() {
  if (!stats_) return;
  const std::uint64_t cpu = processCpuMicros();
  std::fprintf(stderr, "%s\n", stats_->line(clock_.nowMicros(), cpu).c_str());
  stats_.reset();
}

std::optional<DesktopMode> SdlDisplay::desktop() { return sdlDesktopMode(); }

bool SdlDisplay::openWindow(int id, const WindowRequest& request) {
  if (!startSdlVideo()) return false;
  closeWindow(id);
  SdlWindow w;
  if (!openSdlWindow(request, w)) return false;
  // The pointer leaves a full screen with its first picture: making the blank cursor takes
  // the server's time that the picture should have first.
  w.cursorToHide = request.fullScreen;
  w.shareRows = sharedPixelsOn_;
  windows_[id] = std::move(w);
  return true;
}

void SdlDisplay::closeWindow(int id) {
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
  destroySdlWindow(it->second);
  windows_.erase(it);
}

void SdlDisplay::setWindowBackground(int id, int colour) {
  auto it = windows_.find(id);
  if (it == windows_.end() || it->second.fullScreen) return;
  it->second.background = colour;
  it->second.barsPaintedOn = nullptr;
  setSdlWindowBackground(it->second, colour);
}

void SdlDisplay::setCaption(int id, const std::string& title) {
  auto it = windows_.find(id);
  if (it != windows_.end()) SDL_SetWindowTitle(it->second.window, title.c_str());
}

std::shared_ptr<PixelHome> SdlDisplay::sharedPixels(int id, int width, int height, PixelFormat format) {
  auto it = windows_.find(id);
  if (it == windows_.end() || it->second.lost || !sharedPixelsOn_) return nullptr;
  // A full screen is scaled into the window's own pixels, unless it is shown 1:1 (the
  // desktop's size): then it is the whole window, as a window's screen is.
  if (it->second.fullScreen && !showsOneToOne(it->second, width, height)) return nullptr;
  return sharedImageFor(it->second, width, height, format);
}

void SdlDisplay::showPixels(int id, const Surface& pixels) {
  auto it = windows_.find(id);
  if (it == windows_.end() || it->second.lost) return;
  const std::uint64_t start = clock_.nowMicros();
  noteShown(it->second, start, presentToWindow(it->second, pixels));
}

bool SdlDisplay::showStretched(int id, const Surface& source, int partX, int partY, int partWidth, int partHeight,
                               int frameWidth, int frameHeight) {
  auto it = windows_.find(id);
  if (it == windows_.end() || it->second.lost) return false;
  const std::uint64_t start = clock_.nowMicros();
  if (!presentStretched(it->second, source, PictureRect{partX, partY, partWidth, partHeight}, frameWidth, frameHeight))
    return false;
  noteShown(it->second, start, true);
  return true;
}

void SdlDisplay::noteShown(SdlWindow& w, std::uint64_t start, bool shown) {
  if (shown && stats_) stats_->notePresent(start, clock_.nowMicros());
  if (w.cursorToHide) {
    w.cursorToHide = false;
    SDL_ShowCursor(SDL_DISABLE);
  }
}

bool SdlDisplay::canReadShownFrame(int id, int width, int height, PixelFormat format) {
  auto it = windows_.find(id);
  return it != windows_.end() && !it->second.lost && it->second.shownByRows &&
         it->second.pictureRows.canReadFrame(width, height, format);
}

bool SdlDisplay::readShownFrame(int id, Surface& frame) {
  auto it = windows_.find(id);
  return it != windows_.end() && !it->second.lost && it->second.shownByRows && it->second.pictureRows.readFrame(frame);
}

// There is no retrace to wait for in a window system's shared image: presents that ask
// for it keep to the display's refresh rate by deadlines instead (a full screen in the
// background too, instead of spinning).
void SdlDisplay::waitForRetrace(int id) {
  auto it = windows_.find(id);
  if (it == windows_.end()) return;
  const std::uint64_t wait = it->second.pacer.waitBefore(clock_.nowMicros(), sdlRefreshHz(it->second.window));
  if (wait > 0) clock_.sleepMicros(wait);
}

// Asked for every sprite drawn, so it reads the state the events left and takes none:
// taking events costs microseconds a call.
bool SdlDisplay::windowHasFocus(int id) {
  auto it = windows_.find(id);
  return it != windows_.end() && it->second.focused;
}

bool SdlDisplay::windowPosition(int id, int& x, int& y) {
  auto it = windows_.find(id);
  if (it == windows_.end()) return false;
  finishShowing(it->second);  // placed by the window manager as it maps it
  SDL_GetWindowPosition(it->second.window, &x, &y);
  return true;
}

bool SdlDisplay::windowOuterPosition(int id, int& x, int& y) {
  if (!windowPosition(id, x, y)) return false;
  int top = 0, left = 0, bottom = 0, right = 0;  // the window manager's frame, if it says
  if (SDL_GetWindowBordersSize(windows_[id].window, &top, &left, &bottom, &right) == 0) {
    x -= left;
    y -= top;
  }
  return true;
}

bool SdlDisplay::mousePosition(int id, int& x, int& y) {
  auto it = windows_.find(id);
  if (it == windows_.end()) return false;
  pumpInput();
  if (const XWindowOfSdl xw = xWindowOfSdl(it->second.window); xw.display) {
    pointer_.positionIn(xw.display, xw.window, x, y);  // the server's answer counts warps too
  } else {
    int gx = 0, gy = 0, wx = 0, wy = 0;
    SDL_GetGlobalMouseState(&gx, &gy);
    SDL_GetWindowPosition(it->second.window, &wx, &wy);
    x = gx - wx;
    y = gy - wy;
  }
  return x >= 0 && y >= 0 && x < it->second.width && y < it->second.height;
}

void SdlDisplay::setCursorShown(bool shown) {
  for (auto& [id, w] : windows_) w.cursorToHide = false;  // the program's word is the last
  if (startSdlVideo()) SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

bool SdlDisplay::warpCursor(int desktopX, int desktopY) {
  pointer_.forget();
  return startSdlVideo() && SDL_WarpMouseGlobal(desktopX, desktopY) == 0;
}

// Our windows' key events catch a quick press between two queries; the server's key
// map sees keys held while another program has the focus.
bool SdlDisplay::virtualKeyDownAnywhere(int virtualKey) {
  if (!KeyState::valid(virtualKey)) return false;
  const bool ours = keys_.takeVirtualKeyDownOrPressed(virtualKey);
  return ours || x11_.keyDown(virtualKey);
}

WindowEvent SdlDisplay::nextEvent(bool wait) {
  pumpInput();
  while (queue_.empty() && wait) {
    SDL_Event e;
    if (!sdlVideoUp()) return kEventNone;
    // Woken now and then to see a close signal, which SDL's wait does not.
    if (SDL_WaitEventTimeout(&e, kSignalCheckMillis) == 1) take(e);
    noteLostWindows();
    endIfCloseSignalled();
  }
  if (queue_.empty()) return kEventNone;
  WindowEvent event = std::move(queue_.front());
  queue_.pop_front();
  return event;
}

void SdlDisplay::pumpInput() {
  endIfCloseSignalled();
  if (!sdlVideoUp()) return;
  SDL_Event e;
  while (SDL_PollEvent(&e) == 1) take(e);
  noteLostWindows();
}

bool SdlDisplay::stepScreensAside() {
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

void SdlDisplay::bringScreensBack() {
  for (auto& [id, w] : windows_) {
    if (!w.fullScreen || w.lost) continue;
    SDL_ShowWindow(w.window);
    SDL_RaiseWindow(w.window);
    SDL_ShowCursor(SDL_DISABLE);
    showAgain(w);
  }
  pumpInput();
}

// Windows destroyed from outside end the program as a close request does.
void SdlDisplay::noteLostWindows() {
  for (auto& [id, w] : windows_) {
    if (w.lost || !xWindowLost(w.xWindow)) continue;
    w.lost = true;
    queue_.push_back(kEventClose);
  }
}

SdlWindow* SdlDisplay::windowOf(Uint32 sdlId) {
  for (auto& [id, w] : windows_)
    if (SDL_GetWindowID(w.window) == sdlId) return &w;
  return nullptr;
}

void SdlDisplay::take(const SDL_Event& e) {
  if (e.type == SDL_MOUSEMOTION || e.type == SDL_WINDOWEVENT) pointer_.forget();
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const bool down = e.type == SDL_KEYDOWN;
      typed_.noteKey(e.key, down, keys_);
      keys_.noteKey(scanCodeOfSdl(e.key.keysym.scancode), virtualKeyOfSdl(e.key.keysym.sym), down);
      queue_.push_back(down ? kEventKeyDown : kEventKeyUp);
      break;
    }
    case SDL_TEXTINPUT: queue_.push_back(WindowEvent(kEventChar, typed_.noteTextInput(e.text.text, keys_))); break;
    case SDL_MOUSEMOTION: queue_.push_back(kEventMouseMove); break;
    case SDL_MOUSEBUTTONDOWN: queue_.push_back(kEventButtonDown); break;
    case SDL_MOUSEBUTTONUP: queue_.push_back(kEventButtonUp); break;
    case SDL_WINDOWEVENT: takeWindowEvent(e.window); break;
    case SDL_SYSWMEVENT: noteSdlXEvent(e); break;
    default: break;
  }
}

void SdlDisplay::takeWindowEvent(const SDL_WindowEvent& e) {
  SdlWindow* w = windowOf(e.windowID);
  switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE: queue_.push_back(kEventClose); break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_FOCUS_LOST:
      if (w) w->focused = e.event == SDL_WINDOWEVENT_FOCUS_GAINED;
      if (e.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        keys_.loseFocus();
        typed_.drop();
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
}

}  // namespace qj
