// The seat's keyboard and pointer: the keyboard's layout (xkbcommon) turns its keys into
// symbols and typed text; the pointer's surface and position; the cursor shown over our
// surfaces or hidden. What happens is told to the device through InputEvents.
#pragma once

#include <cstdint>
#include <string>

struct wl_array;
struct wl_keyboard;
struct wl_pointer;
struct wl_seat;
struct wl_shm;
struct wl_compositor;
struct wl_surface;
struct wl_cursor_theme;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace qj {

class InputEvents {
 public:
  virtual ~InputEvents() = default;
  virtual void keyboardFocus(wl_surface* surface, bool entered) = 0;
  // `key` is the kernel's key code; `text` what the press types (UTF-8, maybe empty);
  // `repeats` whether the layout has the key repeat while held.
  virtual void key(std::uint32_t key, int virtualKey, const std::string& text, bool down, bool repeats) = 0;
  // How held keys repeat: `perSecond` a second (0: not at all), after `delayMillis`.
  virtual void keyRepeat(int perSecond, int delayMillis) = 0;
  // The pointer over `surface` at (x, y) in its coordinates (null: over no surface of
  // this client); true when the surface is a window's content (not a frame's part).
  virtual bool pointerAt(wl_surface* surface, int x, int y) = 0;
  virtual void button(bool down) = 0;
};

class SeatInput {
 public:
  SeatInput(wl_seat* seat, wl_compositor* compositor, wl_shm* shm, InputEvents& events);
  SeatInput(const SeatInput&) = delete;
  SeatInput& operator=(const SeatInput&) = delete;
  ~SeatInput();

  // The cursor over our surfaces; `hiddenOver` is a surface it is never shown over (a
  // full screen's).
  void setCursorShown(bool shown);
  void setCursorHiddenOver(wl_surface* surface) { hiddenOver_ = surface; applyCursor(); }

 private:
  static void capabilities(void* data, wl_seat* seat, std::uint32_t caps);
  static void keymap(void* data, wl_keyboard*, std::uint32_t format, std::int32_t fd, std::uint32_t size);
  static void keyboardEnter(void* data, wl_keyboard*, std::uint32_t, wl_surface* surface, wl_array*);
  static void keyboardLeave(void* data, wl_keyboard*, std::uint32_t, wl_surface* surface);
  static void keyEvent(void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t key,
                       std::uint32_t state);
  static void modifiers(void* data, wl_keyboard*, std::uint32_t, std::uint32_t depressed, std::uint32_t latched,
                        std::uint32_t locked, std::uint32_t group);
  static void repeatInfo(void* data, wl_keyboard*, std::int32_t rate, std::int32_t delay);
  static void pointerEnter(void* data, wl_pointer*, std::uint32_t serial, wl_surface* surface, std::int32_t x,
                           std::int32_t y);
  static void pointerLeave(void* data, wl_pointer*, std::uint32_t serial, wl_surface*);
  static void pointerMotion(void* data, wl_pointer*, std::uint32_t, std::int32_t x, std::int32_t y);
  static void pointerButton(void* data, wl_pointer*, std::uint32_t, std::uint32_t, std::uint32_t,
                            std::uint32_t state);
  void applyCursor();

  wl_seat* seat_;
  wl_compositor* compositor_;
  wl_shm* shm_;
  InputEvents& events_;
  wl_keyboard* keyboard_ = nullptr;
  wl_pointer* pointer_ = nullptr;
  xkb_context* xkb_ = nullptr;
  xkb_keymap* keymap_ = nullptr;
  xkb_state* state_ = nullptr;
  wl_surface* pointerSurface_ = nullptr;  // a window's content under the pointer
  std::uint32_t enterSerial_ = 0;
  wl_cursor_theme* cursorTheme_ = nullptr;
  wl_surface* cursorSurface_ = nullptr;
  wl_surface* hiddenOver_ = nullptr;
  bool cursorShown_ = true;
};

}  // namespace qj
