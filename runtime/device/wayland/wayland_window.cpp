/*
 * Gives one window its surface and shell role and keeps what the compositor reports about it. A
 * full screen gets a plain xdg toplevel, a window a libdecor frame; on both paths a configure runs
 * takeSize, then takeConfigure, so the shown size is set before the window counts as configured.
 * The static functions are C callbacks that find the window through their data pointer, so it must
 * not move while they are registered. Close requests go into the caller's event queue, which must
 * outlive the window.
 */
#include "device/wayland/wayland_window.h"

#include <algorithm>
#include <cstdlib>
#include <libdecor.h>
#include <wayland-client.h>

#include "device/application_id.h"
#include "fractional-scale-v1-client.h"
#include "viewporter-client.h"

namespace qj {

WaylandWindow::WaylandWindow(int windowId, const WindowRequest& request, wl_compositor* compositor,
                             xdg_wm_base* shell, libdecor* decorations, std::deque<WindowEvent>& events,
                             ClockDevice& clock)
    : id(windowId),
      width(request.width),
      height(request.height),
      fullScreen(request.fullScreen),
      sizable(!request.fullScreen && request.style.sizable),
      presentation(clock),
      events_(events),
      clock_(clock) {
  surface = wl_compositor_create_surface(compositor);
  static const wl_surface_listener surfaceListener = {.enter = &WaylandWindow::surfaceEnter,
                                                      .leave = &WaylandWindow::surfaceLeave};
  wl_surface_add_listener(surface, &surfaceListener, this);
  // The program's application id, as its desktop entry names it (so that the desktop
  // shows its icon and name); else the binary's name.
  const std::string& appId = applicationId();
  const char* shownAppId = appId.empty() ? program_invocation_short_name : appId.c_str();
  if (fullScreen) {
    plain = std::make_unique<PlainToplevel>(
        shell, surface,
        [this](int contentWidth, int contentHeight) {
          takeSize(contentWidth, contentHeight);
          takeConfigure();
        },
        [this] { events_.push_back(kEventClose); });
    setTitle(request.title);
    plain->setAppId(shownAppId);
    plain->setFullScreen();
    // xdg-shell wants a first commit without a buffer, after the role is set up; the compositor
    // answers it with the first configure, and only then may a buffer be attached.
    wl_surface_commit(surface);
    return;
  }
  // Static because libdecor keeps the pointer for as long as the frame lives.
  static libdecor_frame_interface frameInterface = {
      .configure = &WaylandWindow::frameConfigure,
      .close = &WaylandWindow::frameClose,
      .commit = &WaylandWindow::frameCommit,
      .dismiss_popup = [](libdecor_frame*, const char*, void*) {},
      .reserved0 = nullptr, .reserved1 = nullptr, .reserved2 = nullptr, .reserved3 = nullptr,
      .reserved4 = nullptr, .reserved5 = nullptr, .reserved6 = nullptr, .reserved7 = nullptr,
      .reserved8 = nullptr, .reserved9 = nullptr};
  frame = libdecor_decorate(decorations, surface, &frameInterface, this);
  setTitle(request.title);
  libdecor_frame_set_app_id(frame, shownAppId);
  // Equal minimum and maximum pin the size: a 640x480 request can then be neither dragged nor
  // tiled to another content size.
  if (!sizable) {
    libdecor_frame_set_min_content_size(frame, width, height);
    libdecor_frame_set_max_content_size(frame, width, height);
    libdecor_frame_unset_capabilities(
        frame, static_cast<libdecor_capabilities>(LIBDECOR_ACTION_RESIZE | LIBDECOR_ACTION_FULLSCREEN));
  }
  libdecor_frame_map(frame);
}

WaylandWindow::~WaylandWindow() {
  // A callback still pending holds this window as its data; destroying it keeps frameDone from
  // running on freed memory.
  if (frameCallback) wl_callback_destroy(frameCallback);
  for (auto& home : homes) home->detach();  // a surface living in one keeps its memory
  buffers.clear();
  if (fractionalScale) wp_fractional_scale_v1_destroy(fractionalScale);
  if (viewport) wp_viewport_destroy(viewport);
  // The role objects go before the wl_surface they are built on, as xdg-shell requires.
  plain.reset();
  if (frame) libdecor_frame_unref(frame);
  if (surface) wl_surface_destroy(surface);
}

// Some programs set their caption every frame: only a change goes to the compositor.
void WaylandWindow::setTitle(const std::string& text) {
  // An empty text is sent even when title_ is empty too, so that an empty first caption still
  // reaches the toplevel.
  if (text == title_ && !text.empty()) return;
  title_ = text;
  if (plain) plain->setTitle(text.c_str());
  else libdecor_frame_set_title(frame, text.c_str());
}

void WaylandWindow::useFractionalScale(wp_viewporter* viewporter, wp_fractional_scale_manager_v1* manager) {
  // Both globals are needed, or the window stays with whole buffer scales. A second viewport for
  // the same surface would be a protocol error, hence the last test.
  if (!viewporter || !manager || viewport) return;
  viewport = wp_viewporter_get_viewport(viewporter, surface);
  fractionalScale = wp_fractional_scale_manager_v1_get_fractional_scale(manager, surface);
  static const wp_fractional_scale_v1_listener listener = {.preferred_scale = &WaylandWindow::preferredScale};
  wp_fractional_scale_v1_add_listener(fractionalScale, &listener, this);
}

// Needs the viewport from useFractionalScale. The viewport does the scaling, so the buffer scale
// stays 1: a 1200x900 buffer with an 800x600 destination shows at 1.5. Like all surface state, it
// takes effect with the next commit.
void WaylandWindow::showAtLogicalSize(int logicalWidth, int logicalHeight) {
  wl_surface_set_buffer_scale(surface, 1);
  if (logicalWidth == destinationWidth_ && logicalHeight == destinationHeight_) return;
  wp_viewport_set_destination(viewport, logicalWidth, logicalHeight);
  destinationWidth_ = logicalWidth;
  destinationHeight_ = logicalHeight;
}

void WaylandWindow::showAtBufferScale(int scale) {
  wl_surface_set_buffer_scale(surface, scale);
  // A destination left set would go on overriding the size that follows from the buffer scale; -1,
  // -1 unsets it.
  if (viewport && destinationWidth_ != -1) {
    wp_viewport_set_destination(viewport, -1, -1);
    destinationWidth_ = destinationHeight_ = -1;
  }
}

// The scale comes in 120ths: 180 means 1.5.
void WaylandWindow::preferredScale(void* data, wp_fractional_scale_v1*, std::uint32_t scale120) {
  static_cast<WaylandWindow*>(data)->preferredScale120 = static_cast<int>(scale120);
}

// At most one callback is pending at a time. The request belongs to the surface's next commit, so
// it must come before that commit.
void WaylandWindow::askForFrame() {
  if (frameCallback) return;
  static const wl_callback_listener listener = {.done = &WaylandWindow::frameDone};
  frameCallback = wl_surface_frame(surface);
  wl_callback_add_listener(frameCallback, &listener, this);
}

// Whether the last two frame callbacks came one period apart, within a tenth. For 16667
// microseconds the bounds are 15000 and 18333, both excluded. A doneBefore of 0 means there are
// not yet two times to compare.
bool WaylandWindow::callbacksAt(std::uint64_t periodMicros) const {
  const std::uint64_t beat = lastDone - doneBefore;
  return doneBefore != 0 && beat > periodMicros * 9 / 10 && beat < periodMicros * 11 / 10;
}

void WaylandWindow::surfaceEnter(void* data, wl_surface*, wl_output* output) {
  static_cast<WaylandWindow*>(data)->outputs.push_back(output);
}

void WaylandWindow::surfaceLeave(void* data, wl_surface*, wl_output* output) {
  std::erase(static_cast<WaylandWindow*>(data)->outputs, output);
}

// The size the compositor gives the content (none: ours), taken at once.
void WaylandWindow::takeSize(int contentWidth, int contentHeight) {
  // A fixed 640x480 window offered 800x600 still shows 640x480. The requested width and height
  // stay untouched, so a later configure without a size returns to them.
  const bool theirs = contentWidth > 0 && contentHeight > 0 && (fullScreen || sizable);
  shownWidth = theirs ? contentWidth : width;
  shownHeight = theirs ? contentHeight : height;
}

// The configure's acknowledgement (and a frame redrawn for the new state: focused or not,
// its size) takes effect with our surface's next commit: a window that shows no new
// frame (one that only waits for its close) needs a commit of its own. The first
// configure's comes with the first buffer.
void WaylandWindow::takeConfigure() {
  if (configured) wl_surface_commit(surface);
  configured = true;
}

void WaylandWindow::frameConfigure(libdecor_frame* frame, libdecor_configuration* configuration, void* data) {
  auto* w = static_cast<WaylandWindow*>(data);
  int contentWidth = 0, contentHeight = 0;
  if (!libdecor_configuration_get_content_size(configuration, frame, &contentWidth, &contentHeight))
    contentWidth = contentHeight = 0;
  w->takeSize(contentWidth, contentHeight);
  libdecor_state* state = libdecor_state_new(w->shownWidth, w->shownHeight);
  // This acknowledges the configure with the size chosen, so it must precede the surface commit in
  // takeConfigure.
  libdecor_frame_commit(frame, state, configuration);
  libdecor_state_free(state);
  w->takeConfigure();
}

void WaylandWindow::frameClose(libdecor_frame*, void* data) {
  static_cast<WaylandWindow*>(data)->events_.push_back(kEventClose);
}

// The frame's own surfaces changed: they show with the next commit of ours.
void WaylandWindow::frameCommit(libdecor_frame*, void* data) {
  wl_surface_commit(static_cast<WaylandWindow*>(data)->surface);
}

// A callback fires once: clearing the pointer lets askForFrame request the next. The time is read
// from our own clock, not from the event's argument, and the previous one moves to doneBefore for
// callbacksAt.
void WaylandWindow::frameDone(void* data, wl_callback* callback, std::uint32_t) {
  auto* w = static_cast<WaylandWindow*>(data);
  wl_callback_destroy(callback);
  w->frameCallback = nullptr;
  w->doneBefore = w->lastDone;
  w->lastDone = w->clock_.nowMicros();
}

}  // namespace qj
