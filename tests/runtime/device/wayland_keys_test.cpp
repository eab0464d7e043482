// The Wayland display's keys: the kernel's key codes as the contract's scan codes, the
// layout's symbols as virtual keys, and typed text (Latin-1, counted on release).
#include <gtest/gtest.h>

#include <linux/input-event-codes.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include "device/wayland/text_of_keys.h"
#include "device/wayland/wayland_keys.h"

TEST(WaylandKeys, ScanCodesOfKernelKeys) {
  const struct {
    std::uint32_t key;
    int scanCode;
  } cases[] = {
      {KEY_ESC, 1},        {KEY_1, 2},          {KEY_0, 11},       {KEY_Q, 16},        {KEY_A, 30},
      {KEY_ENTER, 28},     {KEY_LEFTCTRL, 29},  {KEY_LEFTSHIFT, 42}, {KEY_SPACE, 57},  {KEY_F1, 59},
      {KEY_F10, 68},       {KEY_KP7, 71},       {KEY_KPDOT, 83},   {KEY_102ND, 86},    {KEY_F11, 87},
      {KEY_F12, 88},       {KEY_KPENTER, 156},  {KEY_RIGHTCTRL, 157}, {KEY_KPSLASH, 181}, {KEY_RIGHTALT, 184},
      {KEY_HOME, 199},     {KEY_UP, 200},       {KEY_PAGEUP, 201}, {KEY_LEFT, 203},    {KEY_RIGHT, 205},
      {KEY_END, 207},      {KEY_DOWN, 208},     {KEY_PAGEDOWN, 209}, {KEY_INSERT, 210}, {KEY_DELETE, 211},
      // Keys without a scan code of the contract.
      {KEY_RESERVED, 0},   {KEY_ZENKAKUHANKAKU, 0}, {KEY_MUTE, 0}, {KEY_LEFTMETA, 0}, {0x2FF, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(qj::scanCodeOfEvdev(c.key), c.scanCode) << "key " << c.key;
}

TEST(WaylandKeys, VirtualKeysOfSymbols) {
  const struct {
    std::uint32_t keysym;
    int virtualKey;
  } cases[] = {
      {XKB_KEY_a, 'A'},         {XKB_KEY_A, 'A'},       {XKB_KEY_z, 'Z'},      {XKB_KEY_0, '0'},
      {XKB_KEY_9, '9'},         {XKB_KEY_F1, 112},      {XKB_KEY_F12, 123},    {XKB_KEY_BackSpace, 8},
      {XKB_KEY_Tab, 9},         {XKB_KEY_Return, 13},   {XKB_KEY_KP_Enter, 13}, {XKB_KEY_Escape, 27},
      {XKB_KEY_space, 32},      {XKB_KEY_Left, 37},     {XKB_KEY_Up, 38},      {XKB_KEY_Right, 39},
      {XKB_KEY_Down, 40},       {XKB_KEY_Shift_R, 16},  {XKB_KEY_Control_L, 17},
      {XKB_KEY_eacute, 0},      {XKB_KEY_F13, 0},       {XKB_KEY_NoSymbol, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(qj::virtualKeyOfKeysym(c.keysym), c.virtualKey) << "keysym " << c.keysym;
}

TEST(WaylandKeys, TextCountsOnReleaseAndNotAfterFocusLoss) {
  qj::TextOfKeys texts;
  EXPECT_EQ(texts.pressed(KEY_A, "a"), "a");
  EXPECT_EQ(texts.pressed(KEY_B, "B"), "B");
  EXPECT_EQ(texts.pressed(KEY_E, "\xC3\xA9"), "\xE9") << "in Latin-1";
  EXPECT_EQ(texts.pressed(KEY_R, "\xE2\x82\xAC"), "") << "beyond Latin-1";
  EXPECT_EQ(texts.released(KEY_E), "\xE9");
  EXPECT_EQ(texts.released(KEY_B), "B");
  EXPECT_EQ(texts.released(KEY_B), "") << "a key's text is typed once";
  EXPECT_EQ(texts.released(KEY_A), "a");
  // Escape, Return and Backspace type control characters: keys, not text.
  for (const char* control : {"\x1b", "\r", "\b", "\x7f"}) {
    EXPECT_EQ(texts.pressed(KEY_ESC, control), "");
    EXPECT_EQ(texts.released(KEY_ESC), "");
  }
  texts.pressed(KEY_C, "c");
  texts.dropAll();
  EXPECT_EQ(texts.released(KEY_C), "") << "held when the focus went";
}
