// The key bookkeeping every backend keeps alike: held keys, presses no snapshot has seen
// yet, the focus going, and the codes that are no key.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "device/common/key_state.h"

namespace {

// One step: a key going down or up, the focus going, or a question and its answer.
struct Step {
  // Down, Up and LoseFocus only change the state; the other four each put one question to it and
  // compare the reply with `answer`.
  enum Kind { Down, Up, LoseFocus, Held, Press, VirtualHeld, VirtualDownOrPressed } kind;
  // A step that leaves a code out passes 0, which is no key, so down(57) touches no virtual key
  // and down(0, 27) no scan code.
  int scanCode = 0, virtualKey = 0;
  bool answer = false;
};

Step down(int scan, int vk = 0) { return {Step::Down, scan, vk}; }
Step up(int scan, int vk = 0) { return {Step::Up, scan, vk}; }
Step loseFocus() { return {Step::LoseFocus}; }
Step held(int scan, bool answer) { return {Step::Held, scan, 0, answer}; }
Step press(int scan, bool answer) { return {Step::Press, scan, 0, answer}; }
Step virtualHeld(int vk, bool answer) { return {Step::VirtualHeld, 0, vk, answer}; }
// Unlike virtualHeld, this query uses up a remembered press, so asking twice can give two answers:
// after a tap of 13 it is true, then false.
Step anywhere(int vk, bool answer) { return {Step::VirtualDownOrPressed, 0, vk, answer}; }

}  // namespace

TEST(KeyState, PressesLatchesFocusAndBounds) {
  const struct {
    const char* name;
    // The order counts, since Press and VirtualDownOrPressed change what later steps see.
    std::vector<Step> steps;
  } cases[] = {
      {"a held key reads down until it comes up", {down(1, 27), held(1, true), virtualHeld(27, true), up(1, 27),
                                                   held(1, false), virtualHeld(27, false)}},
      {"a tap between two snapshots is seen once", {down(57), up(57), held(57, false), press(57, true),
                                                    press(57, false)}},
      {"a press is seen once however long the key is held", {down(57), press(57, true), press(57, false),
                                                             held(57, true)}},
      {"losing the focus lets go of held keys and pending presses",
       {down(200, 38), loseFocus(), held(200, false), press(200, false), virtualHeld(38, false)}},
      {"a press since the last desktop-wide query outlives the focus",
       {down(0, 13), up(0, 13), loseFocus(), anywhere(13, true), anywhere(13, false)}},
      {"a desktop-wide query answers a held key every time",
       {down(0, 27), anywhere(27, true), anywhere(27, true), up(0, 27), anywhere(27, false)}},
      {"code 0 is no key", {down(0, 0), held(0, false), press(0, false), virtualHeld(0, false), anywhere(0, false)}},
      {"codes past 255 are no key", {down(256, 256), held(256, false), press(256, false), anywhere(256, false),
                                     held(0, false)}},
      {"negative codes are no key", {down(-1, -1), held(-1, false), press(-1, false), virtualHeld(-1, false)}},
      {"the highest code is a key", {down(255, 255), held(255, true), press(255, true), virtualHeld(255, true)}},
  };
  for (const auto& c : cases) {
    // A fresh state for each case, so that no held key or pending press leaks into the next one.
    qj::KeyState keys;
    // Counts from 0 over all steps, those that check nothing included: in the tap case the second
    // press(57) is step 4.
    int index = 0;
    for (const Step& s : c.steps) {
      switch (s.kind) {
        // One call carries both codes of the key, so a single event has to show in the scan code
        // and the virtual key answers alike.
        case Step::Down: keys.noteKey(s.scanCode, s.virtualKey, true); break;
        case Step::Up: keys.noteKey(s.scanCode, s.virtualKey, false); break;
        case Step::LoseFocus: keys.loseFocus(); break;
        case Step::Held: EXPECT_EQ(keys.scanCodeDown(s.scanCode), s.answer) << c.name << ", step " << index; break;
        case Step::Press:
          // The call clears the press it reports, so it may run just once for each step; EXPECT_EQ
          // evaluates its arguments once.
          EXPECT_EQ(keys.takeScanCodePress(s.scanCode), s.answer) << c.name << ", step " << index;
          break;
        case Step::VirtualHeld:
          EXPECT_EQ(keys.virtualKeyDown(s.virtualKey), s.answer) << c.name << ", step " << index;
          break;
        case Step::VirtualDownOrPressed:
          EXPECT_EQ(keys.takeVirtualKeyDownOrPressed(s.virtualKey), s.answer) << c.name << ", step " << index;
          break;
      }
      ++index;
    }
  }
}

TEST(KeyState, ReleasedTextIsTakenOnceInOrder) {
  qj::KeyState keys;
  keys.addReleasedText("a");
  // The hex escape ends at '!', which is no hex digit, so this adds two bytes, and the two calls
  // together give three.
  keys.addReleasedText("\xE9!");
  EXPECT_EQ(keys.takeReleasedText(), "a\xE9!");
  EXPECT_EQ(keys.takeReleasedText(), "");
}

// A snapshot of every code answers as held-or-pressed does for each, and forgets the
// presses, as a snapshot taken code by code would.
TEST(KeyState, SnapshotOfEveryCodeIsHeldOrPressedAndForgetsThePresses) {
  qj::KeyState keys;
  keys.noteKey(1, 27, true);    // held
  keys.noteKey(57, 32, true);   // tapped
  keys.noteKey(57, 32, false);
  keys.noteKey(255, 0, true);   // the highest code
  // Code 0 goes down with a real virtual key beside it, yet entry 0 of both snapshots has to stay
  // false.
  keys.noteKey(0, 13, true);    // no key
  std::array<bool, 256> first{}, second{};
  // Starting from true shows whether the snapshot writes false as well: an entry left alone, such
  // as code 2, would fail below.
  first.fill(true);
  keys.takeScanCodeSnapshot(first);
  // No event comes between the two snapshots, so the tapped 57 drops out here while 1 and 255,
  // still down, stay.
  keys.takeScanCodeSnapshot(second);
  for (int code = 0; code < 256; ++code) {
    EXPECT_EQ(first[code], code == 1 || code == 57 || code == 255) << code;
    EXPECT_EQ(second[code], code == 1 || code == 255) << code;
    // Codes 1 and 255 are still held here, but their presses went with the first snapshot, so this
    // is false for them too.
    EXPECT_FALSE(keys.takeScanCodePress(code)) << code;
  }
}
