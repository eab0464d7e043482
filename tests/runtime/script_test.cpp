// The input script of headless runs.
#include "device/headless/script.h"

#include <gtest/gtest.h>

TEST(Script, ParsesEveryKindOfEvent) {
  std::vector<qj::ScriptEvent> events;
  std::string error;
  ASSERT_TRUE(qj::parseScript("# comment\n\n3 down Left\n1 up F1\n2 close\n4 mouse 5 -6\n"
                              "5 type hello world\n6 line  two  blanks\n7 choose /tmp/a b.vx\n8 cancel\n",
                              events, error)) << error;
  // The comment and the blank line produce no events, which leaves eight.
  ASSERT_EQ(events.size(), 8u);
  EXPECT_EQ(events[0].frame, 1);  // sorted by frame
  EXPECT_EQ(events[0].kind, qj::ScriptEvent::KeyUp);
  EXPECT_EQ(events[0].scanCode, 59);
  // The script's first event ends up third, behind those of frames 1 and 2.
  EXPECT_EQ(events[2].kind, qj::ScriptEvent::KeyDown);
  EXPECT_EQ(events[2].scanCode, 203);
  EXPECT_EQ(events[3].x, 5);
  EXPECT_EQ(events[3].y, -6);
  EXPECT_EQ(events[4].text, "hello world");
  // Exactly one blank after the word is taken as the separator; further blanks belong to the text.
  EXPECT_EQ(events[5].text, " two  blanks");
  EXPECT_EQ(events[6].text, "/tmp/a b.vx");
  EXPECT_EQ(events[7].kind, qj::ScriptEvent::Cancel);
}

TEST(Script, KeysByPosition) {
  // A letter's virtual key is its upper-case character whichever case the name uses: "a" gives
  // 'A'.
  const struct { const char* name; int scan; int vk; } cases[] = {
      {"Escape", 1, 27}, {"F1", 59, 112}, {"F10", 68, 121}, {"F12", 88, 123}, {"Up", 200, 38},
      {"Down", 208, 40}, {"Left", 203, 37}, {"Right", 205, 39}, {"Return", 28, 13},
      {"Space", 57, 32}, {"a", 30, 'A'}, {"Q", 16, 'Q'}, {"m", 50, 'M'}, {"1", 2, '1'}, {"0", 11, '0'}};
  for (const auto& c : cases) {
    qj::KeyName key{};
    ASSERT_TRUE(qj::lookUpKey(c.name, key)) << c.name;
    EXPECT_EQ(key.scanCode, c.scan) << c.name;
    EXPECT_EQ(key.virtualKey, c.vk) << c.name;
  }
}

TEST(Script, MalformedLinesAreNamed) {
  // Covers frames that are no number, below 1 or too large for 32 bits, unknown keys and events,
  // and arguments that are missing, wrong or superfluous.
  const char* bad[] = {"x down Left", "0 close", "3 down Nope", "3 down", "2 jump", "2 mouse 1",
                       "2 mouse a b", "2 close now", "5 choose", "99999999999 close", "-1 close"};
  for (const char* line : bad) {
    std::vector<qj::ScriptEvent> events;
    std::string error;
    // A valid line goes first, so the message has to count lines to name the second one.
    EXPECT_FALSE(qj::parseScript(std::string("1 close\n") + line + "\n", events, error)) << line;
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
  }
}
