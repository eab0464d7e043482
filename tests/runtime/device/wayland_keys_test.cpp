// The Wayland display's keys: the kernel's key codes as the contract's scan codes, the
// layout's symbols as virtual keys, typed text (Latin-1, counted on release), and the
// repeats of a held key on a clock of the test's own.
#include <gtest/gtest.h>

#include <linux/input-event-codes.h>

#include <vector>
#include <xkbcommon/xkbcommon-keysyms.h>

#include "device/wayland/key_repeat.h"
#include "device/wayland/text_of_keys.h"
#include "device/wayland/wayland_keys.h"

TEST(WaylandKeys, ScanCodesOfKernelKeys) {
  const struct {
    // The kernel's number for the key, without the offset of 8 that XKB keycodes add.
    std::uint32_t key;
    // Some pairs of keys lie 128 apart: Enter is 28 and the keypad's Enter 156, left Ctrl 29 and
    // right Ctrl 157. 0 stands for no scan code, also for a number far beyond the table such as
    // 0x2FF.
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
    // Several symbols may share one key: `a` and `A` both give 'A', Return and the keypad's Enter
    // both 13. The function keys count up from 112, so F12 is 112 + 11 = 123, while F13 gives 0.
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
  // A press returns the character at once and also keeps it under its key for the release, so
  // several keys can be held together.
  EXPECT_EQ(texts.pressed(KEY_A, "a"), "a");
  EXPECT_EQ(texts.pressed(KEY_B, "B"), "B");
  EXPECT_EQ(texts.pressed(KEY_E, "\xC3\xA9"), "\xE9") << "in Latin-1";
  EXPECT_EQ(texts.pressed(KEY_R, "\xE2\x82\xAC"), "") << "beyond Latin-1";
  // The releases come in another order than the presses, E, B, A, so each must find its text by
  // key and not by age.
  EXPECT_EQ(texts.released(KEY_E), "\xE9");
  EXPECT_EQ(texts.released(KEY_B), "B");
  EXPECT_EQ(texts.released(KEY_B), "") << "a key's text is typed once";
  EXPECT_EQ(texts.released(KEY_A), "a");
  // Escape, Return and Backspace type control characters: keys, not text.
  for (const char* control : {"\x1b", "\r", "\b", "\x7f"}) {
    // The same key is used for all four, so it is the character that decides; 0x7F counts as a
    // control character although it lies above the printable ones.
    EXPECT_EQ(texts.pressed(KEY_ESC, control), "");
    EXPECT_EQ(texts.released(KEY_ESC), "");
  }
  // The result is left unread, since this press only gives dropAll something to forget.
  texts.pressed(KEY_C, "c");
  texts.dropAll();
  EXPECT_EQ(texts.released(KEY_C), "") << "held when the focus went";
}

namespace {

// One step of a run of the repeat: at `at` ms, something happens, then the repeats due
// by then are taken.
struct RepeatStep {
  enum What { kLook, kPress, kRelease, kFocusLost, kRate } what;
  std::uint64_t at;             // ms on the test's clock
  std::uint32_t key = 0;        // kPress, kRelease
  // Checked after every kind of step, not just kLook, so a press or a release must leave no repeat
  // due at that moment.
  int due = 0;                  // the repeats taken then
  // Measured after the due repeats are taken: at 40 a second, a look at 1510 after one at 1500
  // takes none and leaves 15 ms to 1525.
  std::int64_t toNextMs = -1;   // then the time to the next one (-1: none)
  int rate = 0, delay = 0;      // kRate
};

}  // namespace

TEST(WaylandKeys, HeldKeysRepeatAtTheCompositorsRateAfterItsDelay) {
  using S = RepeatStep;
  const struct {
    const char* name;
    std::vector<RepeatStep> steps;
  } cases[] = {
      {"nothing held", {{S::kLook, 1000, 0, 0, -1}}},
      {"the X server's 25 a second after 600 ms before the compositor tells",
       {{S::kPress, 1000, KEY_A, 0, 600}, {S::kLook, 1599, 0, 0, 1}, {S::kLook, 1600, 0, 1, 40},
        {S::kLook, 1680, 0, 2, 40}, {S::kRelease, 1700, KEY_A, 0, -1}, {S::kLook, 2000, 0, 0, -1}}},
      {"40 a second after 400 ms",
       {{S::kRate, 0, 0, 0, -1, 40, 400}, {S::kPress, 1000, KEY_A, 0, 400}, {S::kLook, 1400, 0, 1, 25},
        {S::kLook, 1500, 0, 4, 25}, {S::kLook, 1510, 0, 0, 15}, {S::kRelease, 1520, KEY_A, 0, -1}}},
      {"the last key pressed repeats, from its own press",
       {{S::kRate, 0, 0, 0, -1, 40, 400}, {S::kPress, 1000, KEY_A, 0, 400}, {S::kPress, 1300, KEY_B, 0, 400},
        {S::kLook, 1450, 0, 0, 250}, {S::kRelease, 1500, KEY_A, 0, 200}, {S::kLook, 1700, 0, 1, 25},
        {S::kRelease, 1710, KEY_B, 0, -1}}},
      {"the focus going ends it",
       {{S::kRate, 0, 0, 0, -1, 40, 400}, {S::kPress, 1000, KEY_A, 0, 400}, {S::kFocusLost, 1200, 0, 0, -1},
        {S::kLook, 2000, 0, 0, -1}}},
      {"a rate of 0: no repeats",
       {{S::kRate, 0, 0, 0, -1, 0, 400}, {S::kPress, 1000, KEY_A, 0, -1}, {S::kLook, 5000, 0, 0, -1}}},
      {"a long time without a look gives a second's repeats",
       {{S::kRate, 0, 0, 0, -1, 40, 400}, {S::kPress, 1000, KEY_A, 0, 400}, {S::kLook, 11400, 0, 40, 25},
        {S::kLook, 11425, 0, 1, 25}}},
  };
  for (const auto& c : cases) {
    qj::KeyRepeat repeat;
    for (const RepeatStep& step : c.steps) {
      // The steps are in milliseconds and the repeat's clock in microseconds; the delay given to
      // setRate stays in milliseconds.
      const std::uint64_t now = step.at * 1000;
      switch (step.what) {
        // The delay runs from this time, and a new key takes over from the old one: with 400 ms, B
        // pressed at 1300 is first due at 1700, whatever A had left.
        case S::kPress: repeat.pressed(step.key, now); break;
        // The key matters, because letting go of one that no longer repeats must not stop the
        // other: A released at 1500 leaves B 200 ms to go.
        case S::kRelease: repeat.released(step.key); break;
        case S::kFocusLost: repeat.stop(); break;
        case S::kRate: repeat.setRate(step.rate, step.delay); break;
        case S::kLook: break;
      }
      // Has to come before microsToNext, as it moves the next repeat on. After a first one at
      // 1400, a look at 1500 takes those of 1425, 1450, 1475 and 1500. After a long gap the count
      // is capped: from 1400 to 11400 there would be 401, but 40 are given and the next is 25 ms
      // away.
      EXPECT_EQ(repeat.takeDue(now), step.due) << c.name << " at " << step.at;
      const std::int64_t next = repeat.microsToNext(now);
      // The sign is tested before dividing, since -1 / 1000 is 0 in integers and "none" would then
      // read as "due now".
      EXPECT_EQ(next < 0 ? -1 : next / 1000, step.toNextMs) << c.name << " at " << step.at;
    }
  }
}
