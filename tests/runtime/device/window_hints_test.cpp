// What a window's frame offers the user, from its OpenAppWindow flags: each box and the
// sizing frame by its own bit, moving always.
#include <gtest/gtest.h>

#include "device/x11/x_window_hints.h"

TEST(WindowHints, TheFrameOffersWhatTheFlagsSay) {
  enum : unsigned long { kResize = 2, kMove = 4, kMinimise = 8, kMaximise = 16, kClose = 32 };
  enum : unsigned long { kBorder = 2, kHandles = 4, kTitle = 8, kMenu = 16, kMinimiseBox = 32, kMaximiseBox = 64 };
  const struct {
    unsigned flags;
    unsigned long functions, decorations;
  } cases[] = {
      {0xC80000, kMove | kClose, kBorder | kTitle | kMenu},        // the default: caption and close box
      {0xC80001, kMove | kClose, kBorder | kTitle | kMenu},        // centred as well
      {0xCF0001, kResize | kMove | kMinimise | kMaximise | kClose,  // everything
       kBorder | kHandles | kTitle | kMenu | kMinimiseBox | kMaximiseBox},
      {0xCA0000, kMove | kClose | kMinimise, kBorder | kTitle | kMenu | kMinimiseBox},  // a minimise box alone
      {0xCC0000, kResize | kMove | kClose, kBorder | kHandles | kTitle | kMenu},       // sizable, no boxes
      {0xC00000, kMove, kBorder | kTitle},                          // a caption without a close box
      {0x400000, kMove, kBorder},                                   // half a caption is none
      {0, kMove, kBorder},
  };
  for (const auto& c : cases) {
    const qj::MotifHints hints = qj::motifHintsFor(qj::WindowStyle::ofFlags(c.flags));
    EXPECT_EQ(hints.flags, 3u) << std::hex << c.flags;  // both fields count
    EXPECT_EQ(hints.functions, c.functions) << std::hex << c.flags;
    EXPECT_EQ(hints.decorations, c.decorations) << std::hex << c.flags;
  }
}
