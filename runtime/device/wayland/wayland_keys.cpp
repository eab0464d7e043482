#include "device/wayland/wayland_keys.h"

#include <linux/input-event-codes.h>
#include <xkbcommon/xkbcommon-keysyms.h>

namespace qj {

int scanCodeOfEvdev(std::uint32_t key) {
  // The kernel numbers the main block, the function keys and the keypad as the PC
  // keyboard's first scan code set does.
  if ((key >= KEY_ESC && key <= KEY_KPDOT) || (key >= KEY_102ND && key <= KEY_F12)) return static_cast<int>(key);
  switch (key) {
    // The keys the PC keyboard sends with a 0xE0 prefix: 128 + their second byte.
    case KEY_KPENTER: return 156;
    case KEY_RIGHTCTRL: return 157;
    case KEY_KPSLASH: return 181;
    case KEY_RIGHTALT: return 184;
    case KEY_HOME: return 199;
    case KEY_UP: return 200;
    case KEY_PAGEUP: return 201;
    case KEY_LEFT: return 203;
    case KEY_RIGHT: return 205;
    case KEY_END: return 207;
    case KEY_DOWN: return 208;
    case KEY_PAGEDOWN: return 209;
    case KEY_INSERT: return 210;
    case KEY_DELETE: return 211;
    default: return 0;
  }
}

int virtualKeyOfKeysym(std::uint32_t keysym) {
  if (keysym >= XKB_KEY_a && keysym <= XKB_KEY_z) return static_cast<int>('A' + (keysym - XKB_KEY_a));
  if (keysym >= XKB_KEY_A && keysym <= XKB_KEY_Z) return static_cast<int>(keysym);
  if (keysym >= XKB_KEY_0 && keysym <= XKB_KEY_9) return static_cast<int>(keysym);
  if (keysym >= XKB_KEY_F1 && keysym <= XKB_KEY_F12) return static_cast<int>(112 + (keysym - XKB_KEY_F1));
  switch (keysym) {
    case XKB_KEY_BackSpace: return 8;
    case XKB_KEY_Tab: return 9;
    case XKB_KEY_Return: case XKB_KEY_KP_Enter: return 13;
    case XKB_KEY_Escape: return 27;
    case XKB_KEY_space: return 32;
    case XKB_KEY_Left: return 37;
    case XKB_KEY_Up: return 38;
    case XKB_KEY_Right: return 39;
    case XKB_KEY_Down: return 40;
    case XKB_KEY_Shift_L: case XKB_KEY_Shift_R: return 16;
    case XKB_KEY_Control_L: case XKB_KEY_Control_R: return 17;
    default: return 0;
  }
}

}  // namespace qj
