/*
 * Turns a Wayland seat's keyboard and pointer events into calls on InputEvents, and sets the
 * pointer's cursor. The seat's capabilities decide which devices exist; their listeners do the
 * rest. Keys are translated through the XKB state, which the keymap event creates and the
 * modifiers event keeps current. For the pointer, the surface and serial of the last entry are
 * kept, because motion and cursor changes depend on them.
 */
#include "device/wayland/seat_input.h"

#include <sys/mman.h>
#include <unistd.h>

#include <wayland-client.h>
#include <wayland-cursor.h>
#include <xkbcommon/xkbcommon.h>

#include "device/wayland/wayland_keys.h"

namespace qj {

SeatInput::SeatInput(wl_seat* seat, wl_compositor* compositor, wl_shm* shm, InputEvents& events)
    : seat_(seat), compositor_(compositor), shm_(shm), events_(events) {
  // When this fails keymap() ignores every keymap, and keys are passed on untranslated.
  xkb_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  static const wl_seat_listener listener = {.capabilities = &SeatInput::capabilities,
                                            .name = [](void*, wl_seat*, const char*) {}};
  if (seat_) wl_seat_add_listener(seat_, &listener, this);
}

SeatInput::~SeatInput() {
  if (keyboard_) wl_keyboard_destroy(keyboard_);
  if (pointer_) wl_pointer_destroy(pointer_);
  // The surface goes before the theme, which owns the buffer attached to it. The seat, compositor
  // and shared memory passed to the constructor are not released here.
  if (cursorSurface_) wl_surface_destroy(cursorSurface_);
  if (cursorTheme_) wl_cursor_theme_destroy(cursorTheme_);
  if (state_) xkb_state_unref(state_);
  if (keymap_) xkb_keymap_unref(keymap_);
  if (xkb_) xkb_context_unref(xkb_);
}

// Can come again whenever a device is plugged in or removed. A device is made only when there is
// none yet and dropped when its capability is gone, so a repeated event changes nothing.
void SeatInput::capabilities(void* data, wl_seat* seat, std::uint32_t caps) {
  auto* self = static_cast<SeatInput*>(data);
  static const wl_keyboard_listener keyboardListener = {
      .keymap = &SeatInput::keymap,
      .enter = &SeatInput::keyboardEnter,
      .leave = &SeatInput::keyboardLeave,
      .key = &SeatInput::keyEvent,
      .modifiers = &SeatInput::modifiers,
      .repeat_info = &SeatInput::repeatInfo};
  static const wl_pointer_listener pointerListener = {
      .enter = &SeatInput::pointerEnter,
      .leave = &SeatInput::pointerLeave,
      .motion = &SeatInput::pointerMotion,
      .button = &SeatInput::pointerButton,
      .axis = [](void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {},
      .frame = [](void*, wl_pointer*) {},
      .axis_source = [](void*, wl_pointer*, std::uint32_t) {},
      .axis_stop = [](void*, wl_pointer*, std::uint32_t, std::uint32_t) {},
      .axis_discrete = [](void*, wl_pointer*, std::uint32_t, std::int32_t) {},
      .axis_value120 = [](void*, wl_pointer*, std::uint32_t, std::int32_t) {}};
  const bool keyboard = caps & WL_SEAT_CAPABILITY_KEYBOARD;
  if (keyboard && !self->keyboard_) {
    self->keyboard_ = wl_seat_get_keyboard(seat);
    wl_keyboard_add_listener(self->keyboard_, &keyboardListener, self);
  } else if (!keyboard && self->keyboard_) {
    wl_keyboard_destroy(self->keyboard_);
    self->keyboard_ = nullptr;
  }
  const bool pointer = caps & WL_SEAT_CAPABILITY_POINTER;
  if (pointer && !self->pointer_) {
    self->pointer_ = wl_seat_get_pointer(seat);
    wl_pointer_add_listener(self->pointer_, &pointerListener, self);
  } else if (!pointer && self->pointer_) {
    wl_pointer_destroy(self->pointer_);
    self->pointer_ = nullptr;
    // After the pointer is destroyed no leave event follows, so the surface is forgotten here.
    self->pointerSurface_ = nullptr;
  }
}

// The descriptor is ours once the event arrives, and each path closes it.
void SeatInput::keymap(void* data, wl_keyboard*, std::uint32_t format, std::int32_t fd, std::uint32_t size) {
  auto* self = static_cast<SeatInput*>(data);
  if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 || !self->xkb_) {
    close(fd);
    return;
  }
  void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  // The mapping stays valid after the descriptor is closed.
  close(fd);
  if (text == MAP_FAILED) return;
  // The keymap is a string ending in a NUL within `size`.
  xkb_keymap* keymap = xkb_keymap_new_from_buffer(self->xkb_, static_cast<const char*>(text), size - 1,
                                                  XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
  munmap(text, size);
  // The old keymap and state are given up only after the new one has compiled; a bad keymap leaves
  // the keyboard working as before.
  if (!keymap) return;
  if (self->state_) xkb_state_unref(self->state_);
  if (self->keymap_) xkb_keymap_unref(self->keymap_);
  self->keymap_ = keymap;
  // A new state starts with no modifiers or locks set; the next modifiers event fills them in.
  self->state_ = xkb_state_new(keymap);
}

// The array of keys already down at the entry is not used: they cause no key calls here.
void SeatInput::keyboardEnter(void* data, wl_keyboard*, std::uint32_t, wl_surface* surface, wl_array*) {
  static_cast<SeatInput*>(data)->events_.keyboardFocus(surface, true);
}

void SeatInput::keyboardLeave(void* data, wl_keyboard*, std::uint32_t, wl_surface* surface) {
  static_cast<SeatInput*>(data)->events_.keyboardFocus(surface, false);
}

// Reports a key with three views of it: the kernel's code, a virtual key and the text it types.
// Without a keymap the code still goes out, with virtual key 0, no text and no repeat.
void SeatInput::keyEvent(void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t key,
                         std::uint32_t state) {
  auto* self = static_cast<SeatInput*>(data);
  const bool down = state == WL_KEYBOARD_KEY_STATE_PRESSED;
  int virtualKey = 0;
  std::string text;
  bool repeats = false;
  if (self->state_) {
    const xkb_keycode_t code = key + 8;  // XKB numbers keys from the kernel's code plus 8
    const xkb_layout_index_t layout = xkb_state_key_get_layout(self->state_, code);
    const xkb_keysym_t* syms = nullptr;
    // Level 0 is the key without Shift, so the virtual key does not depend on modifiers: on a US
    // layout Shift with 1 still looks up the symbol for 1, while the text is "!". A key with no
    // valid layout uses the first one.
    if (xkb_keymap_key_get_syms_by_level(self->keymap_, code, layout == XKB_LAYOUT_INVALID ? 0 : layout, 0,
                                         &syms) > 0)
      virtualKey = virtualKeyOfKeysym(syms[0]);
    // Text and repeat belong to the press; a release carries an empty string and false.
    if (down) {
      char utf8[64];
      if (xkb_state_key_get_utf8(self->state_, code, utf8, sizeof utf8) > 0) text = utf8;
      repeats = xkb_keymap_key_repeats(self->keymap_, code);
    }
  }
  self->events_.key(key, virtualKey, text, down, repeats);
}

void SeatInput::repeatInfo(void* data, wl_keyboard*, std::int32_t rate, std::int32_t delay) {
  static_cast<SeatInput*>(data)->events_.keyRepeat(rate, delay);
}

void SeatInput::modifiers(void* data, wl_keyboard*, std::uint32_t, std::uint32_t depressed, std::uint32_t latched,
                          std::uint32_t locked, std::uint32_t group) {
  auto* self = static_cast<SeatInput*>(data);
  // The compositor sends one effective layout, which goes in the last place, as the locked one.
  // The other two are 0 so that nothing is added to it.
  if (self->state_) xkb_state_update_mask(self->state_, depressed, latched, locked, 0, 0, group);
}

void SeatInput::pointerEnter(void* data, wl_pointer*, std::uint32_t serial, wl_surface* surface, std::int32_t x,
                             std::int32_t y) {
  auto* self = static_cast<SeatInput*>(data);
  // Over a frame's part the frame sets its own cursor.
  const bool content = self->events_.pointerAt(surface, wl_fixed_to_int(x), wl_fixed_to_int(y));
  // pointerAt() tells whether the surface is content. Over any other surface nullptr is kept,
  // which stops both motion calls and cursor changes until the next entry.
  self->pointerSurface_ = content ? surface : nullptr;
  // Stored before applyCursor(), since the compositor ignores a cursor request with an outdated
  // serial.
  self->enterSerial_ = serial;
  self->applyCursor();
}

void SeatInput::pointerLeave(void* data, wl_pointer*, std::uint32_t, wl_surface*) {
  auto* self = static_cast<SeatInput*>(data);
  self->pointerSurface_ = nullptr;
  // No surface and -1, -1 tell the receiver that the pointer is nowhere.
  self->events_.pointerAt(nullptr, -1, -1);
}

void SeatInput::pointerMotion(void* data, wl_pointer*, std::uint32_t, std::int32_t x, std::int32_t y) {
  auto* self = static_cast<SeatInput*>(data);
  if (self->pointerSurface_) self->events_.pointerAt(self->pointerSurface_, wl_fixed_to_int(x), wl_fixed_to_int(y));
}

void SeatInput::pointerButton(void* data, wl_pointer*, std::uint32_t, std::uint32_t, std::uint32_t,
                              std::uint32_t state) {
  // The button's code is not passed on, so the receiver learns only of a press or a release.
  static_cast<SeatInput*>(data)->events_.button(state == WL_POINTER_BUTTON_STATE_PRESSED);
}

// Takes effect at once while the pointer is over content; otherwise the next entry applies it.
void SeatInput::setCursorShown(bool shown) {
  cursorShown_ = shown;
  applyCursor();
}

// The cursor is the pointer's while it is over one of our surfaces: set again on every
// entry, with that entry's serial.
void SeatInput::applyCursor() {
  if (!pointer_ || !pointerSurface_) return;
  // A null cursor surface hides the pointer. This covers the general switch and the one surface in
  // hiddenOver_.
  if (!cursorShown_ || pointerSurface_ == hiddenOver_) {
    wl_pointer_set_cursor(pointer_, enterSerial_, nullptr, 0, 0);
    return;
  }
  // Loaded when a cursor is first shown, then kept. A null name asks for the default theme, at a
  // size of 24 pixels.
  if (!cursorTheme_) cursorTheme_ = wl_cursor_theme_load(nullptr, 24, shm_);
  wl_cursor* cursor = cursorTheme_ ? wl_cursor_theme_get_cursor(cursorTheme_, "left_ptr") : nullptr;
  if (!cursor || cursor->image_count == 0) return;  // the compositor's own stays
  // Only the first image is used, so an animated cursor stands still.
  wl_cursor_image* image = cursor->images[0];
  // The buffer belongs to the theme and is not destroyed here.
  wl_buffer* buffer = wl_cursor_image_get_buffer(image);
  if (!buffer) return;
  if (!cursorSurface_) cursorSurface_ = wl_compositor_create_surface(compositor_);
  // Gives the surface its cursor role and hotspot. The image appears with the commit below, after
  // the buffer is attached and its whole area is marked as changed.
  wl_pointer_set_cursor(pointer_, enterSerial_, cursorSurface_, static_cast<std::int32_t>(image->hotspot_x),
                        static_cast<std::int32_t>(image->hotspot_y));
  wl_surface_attach(cursorSurface_, buffer, 0, 0);
  wl_surface_damage(cursorSurface_, 0, 0, static_cast<std::int32_t>(image->width),
                    static_cast<std::int32_t>(image->height));
  wl_surface_commit(cursorSurface_);
}

}  // namespace qj
