// The input script of headless runs, and how the headless device plays it.
#include "device/headless/script.h"

#include <gtest/gtest.h>

#include "headless_test.h"

// Ten lines give eight events, because the comment and the blank line produce none. The lines
// start out of order, so the indices below follow frame numbers: "3 down Left" comes first in the
// text but ends up as events[2].
TEST(Script, ParsesEveryKindOfEvent) {
  std::vector<qj::ScriptEvent> events;
  std::string error;
  ASSERT_TRUE(qj::parseScript("# comment\n\n3 down Left\n1 up F1\n2 close\n4 mouse 5 -6\n"
                              "5 type hello world\n6 line  two  blanks\n7 choose /tmp/a b.vx\n8 cancel\n",
                              events, error)) << error;
  ASSERT_EQ(events.size(), 8u);
  EXPECT_EQ(events[0].frame, 1);  // sorted by frame
  EXPECT_EQ(events[0].kind, qj::ScriptEvent::KeyUp);
  EXPECT_EQ(events[0].scanCode, 59);
  EXPECT_EQ(events[2].kind, qj::ScriptEvent::KeyDown);
  EXPECT_EQ(events[2].scanCode, 203);
  EXPECT_EQ(events[3].x, 5);
  EXPECT_EQ(events[3].y, -6);
  EXPECT_EQ(events[4].text, "hello world");
  // Just one blank separates the verb from its text. The rest is kept as written, so the second
  // blank after "line" stays at the front.
  EXPECT_EQ(events[5].text, " two  blanks");
  EXPECT_EQ(events[6].text, "/tmp/a b.vx");
  EXPECT_EQ(events[7].kind, qj::ScriptEvent::Cancel);
}

TEST(Script, KeysByPosition) {
  // F1 to F10 run on from 59 to 68, but F11 and F12 sit apart at 87 and 88. Arrows carry 128 on
  // top of the base scan code, as in Left: 75 + 128 = 203. Letters in either case give the capital
  // as virtual key.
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
  // Covers bad frame numbers, unknown keys and verbs, missing or surplus arguments, and
  // coordinates one past either end of int. A plus sign is refused, and so is an eleventh digit
  // even when the value is only 1.
  const char* bad[] = {"x down Left", "0 close", "3 down Nope", "3 down", "2 jump", "2 mouse 1",
                       "2 mouse a b", "2 close now", "5 choose", "99999999999 close", "-1 close",
                       "2 down F01", "2 tap F0", "2 down F13", "2 tap", "2 tap Left Right",
                       "2 focus", "2 focus maybe", "2 focus off now", "2 mouse 2147483648 0",
                       "2 mouse -2147483649 0", "2 mouse +5 0", "2 mouse 00000000001 0"};
  // Each bad line follows a good one, so the parse must fail despite that valid event, and the
  // reported number must count from 1.
  for (const char* line : bad) {
    std::vector<qj::ScriptEvent> events;
    std::string error;
    EXPECT_FALSE(qj::parseScript(std::string("1 close\n") + line + "\n", events, error)) << line;
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
  }
}

// Both ends of the int range and ten digits with leading zeros are accepted. These scripts have no
// final newline, so the last line must count without one.
TEST(Script, NumbersThatFitAnIntAreTaken) {
  const struct { const char* line; int x, y; } cases[] = {
      {"1 mouse -1000000000 0", -1000000000, 0},
      {"1 mouse 2147483647 -2147483648", 2147483647, INT32_MIN},
      {"1 mouse 0000000012 -0000000003", 12, -3}};
  for (const auto& c : cases) {
    std::vector<qj::ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(qj::parseScript(c.line, events, error)) << c.line << ": " << error;
    EXPECT_EQ(events[0].x, c.x) << c.line;
    EXPECT_EQ(events[0].y, c.y) << c.line;
  }
}

TEST(Script, TapAndFocusLines) {
  std::vector<qj::ScriptEvent> events;
  std::string error;
  ASSERT_TRUE(qj::parseScript("2 tap q\n3 focus off\n4 focus on\n5 tap Return\n6 tap F11\n", events, error))
      << error;
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(events[0].kind, qj::ScriptEvent::Tap);
  EXPECT_EQ(events[0].scanCode, 16);
  EXPECT_EQ(events[0].virtualKey, 'Q');
  // The typed character keeps the case written in the script, while the virtual key is the
  // capital. Keys without a character, such as F11 below, carry 0.
  EXPECT_EQ(events[0].typed, 'q');
  EXPECT_EQ(events[1].kind, qj::ScriptEvent::FocusOff);
  EXPECT_EQ(events[2].kind, qj::ScriptEvent::FocusOn);
  EXPECT_EQ(events[3].typed, '\r');
  EXPECT_EQ(events[4].typed, 0);
  EXPECT_EQ(events[4].scanCode, 87);
}

TEST(Script, ALineLongerThanTheLimitIsRefusedWithoutReadingOn) {
  // A stream without line ends that never stops, as /dev/zero.
  struct Endless : std::streambuf {
    int_type underflow() override {
      // Every refill hands out the same block again and returns its first byte, 0, instead of end
      // of file, so the stream never ends.
      setg(block, block, block + sizeof block);
      ++blocks;
      return 0;
    }
    char block[4096] = {};
    int blocks = 0;
  } endless;
  std::istream in(&endless);
  std::vector<qj::ScriptEvent> events;
  std::string error;
  EXPECT_FALSE(qj::parseScript(in, events, error));
  // One block holds the 4096 permitted bytes and a second can supply the byte that exceeds them. A
  // third refill would mean the parser kept reading.
  EXPECT_LE(endless.blocks, 2);
  EXPECT_NE(error.find("line 1: longer than 4096 bytes"), std::string::npos) << error;
  EXPECT_LT(error.size(), 320u);
  EXPECT_EQ(error.find('\0'), std::string::npos);
}

TEST(Script, BadLinesAreQuotedShortAndEscaped) {
  EXPECT_EQ(qj::quoteShort("ab\x1b[2J\"\\\xff"), "ab\\x1b[2J\\\"\\\\\\xff");
  // The limit counts the quoted characters, and the dots come on top: five z's plus three dots.
  EXPECT_EQ(qj::quoteShort(std::string(100, 'z'), 5), "zzzzz...");
  std::vector<qj::ScriptEvent> events;
  std::string error;
  EXPECT_FALSE(qj::parseScript("1 down \x1b]0;owned\x07" + std::string(200, 'k') + "\n", events, error));
  EXPECT_EQ(error.find('\x1b'), std::string::npos) << error;
  EXPECT_NE(error.find("\\x1b]0;owned\\x07kk"), std::string::npos) << error;
  EXPECT_LT(error.size(), 120u) << error;
}

// ---- Played by the headless device ----

class ScriptPlayTest : public HeadlessTest {
 protected:
  // The current frame is one more than the number shown, so with none shown reachFrame(2) presents
  // once. A frame already reached presents nothing.
  void reachFrame(int frame) {
    while (headless->framesShown() + 1 < frame) PresentFrame(0);
  }
  // Empties the device's text after copying it, so each call returns what was typed since the
  // previous one. begin() and end() come from separate calls, which requires typedText() to return
  // a reference.
  std::string typed() {
    std::string text(headless->typedText().begin(), headless->typedText().end());
    headless->typedText().clear();
    return text;
  }
};

// The tap is down throughout frame 2 and up in frame 3. Each frame needs its own PollKeyboard
// before the key state is read. Escape is released too but adds no character, so the text is just
// "a".
TEST_F(ScriptPlayTest, ATapHoldsItsKeyForOneFrameAndTypesOnRelease) {
  restartWith("2 tap a\n2 tap Escape\n");
  openWindowScreen(16, 16);
  reachFrame(2);
  PollKeyboard();
  EXPECT_NE(KeyHeld(30), 0);
  EXPECT_NE(KeyHeld(kScanEscape), 0);
  EXPECT_NE(GetAsyncKeyState('A'), 0);
  EXPECT_EQ(KeyReleasedNow(kScanEscape), 0);
  EXPECT_EQ(typed(), "") << "typed on release, not on press";
  reachFrame(3);
  PollKeyboard();
  EXPECT_EQ(KeyHeld(30), 0);
  EXPECT_EQ(KeyHeld(kScanEscape), 0);
  EXPECT_NE(KeyReleasedNow(kScanEscape), 0);
  EXPECT_EQ(typed(), "a");
}

TEST_F(ScriptPlayTest, AProgramWaitingForEventsSeesATapGoDownAndUp) {
  restartWith("3 tap Return\n");
  openWindowScreen(16, 16);
  std::vector<int> seen;
  // The loop presents no frame itself, yet the tap is set for frame 3, so waiting must move the
  // script forward. The character comes after the key up, in line with typing on release.
  for (int i = 0; i < 3; ++i) seen.push_back(AwaitWindowEvent());
  EXPECT_EQ(seen, (std::vector<int>{qj::kEventKeyDown, qj::kEventKeyUp, qj::kEventChar}));
  EXPECT_EQ(typed(), "\r");
}

TEST_F(ScriptPlayTest, FocusOffPutsTheScreenInTheBackgroundUntilFocusOn) {
  std::vector<bool> pictures, held;
  qj::HeadlessOptions options = qjtest::optionsWith("1 down Left\n2 focus off\n4 focus on\n");
  // The callback still runs for background frames, with null pixels, so pictures gets one entry
  // per present.
  options.onFrame = [&](const qj::Frame& f) { pictures.push_back(f.pixels != nullptr); };
  start(std::move(options));
  ASSERT_EQ(OpenFullScreen(16, 16, 32, ""), 1);
  for (int frame = 1; frame <= 4; ++frame) {
    PollKeyboard();
    held.push_back(KeyHeld(kScanLeft) != 0);
    PresentFrame();
  }
  // Frames 2 and 3 are presented in the background: nothing shown, keys read up.
  EXPECT_EQ(pictures, (std::vector<bool>{true, false, false, true}));
  // Left is never released in the script, so it reads as held again in frame 4 without a new down
  // event.
  EXPECT_EQ(held, (std::vector<bool>{true, false, false, true}));
}

// Three of the calls below leave an output line. Repeating the caption, showing a cursor that is
// already visible, hiding it twice and naming an unknown window leave none.
TEST_F(ScriptPlayTest, OutputLinesKeepTheirOrderAndNoteOnlyChanges) {
  const Handle window = OpenAppWindow(2, 0, 0, 8, 8, "start");
  ASSERT_NE(window, 0);
  headless->noteCursor(true);
  SetWindowCaption(2, "start");
  SetWindowCaption(2, "a\rb");
  ShowMessageBox("t", "x\ny", 16);
  headless->noteCursor(false);
  headless->noteCursor(false);
  SetWindowCaption(7, "no such window");
  EXPECT_EQ(headless->result().output,
            (std::vector<std::string>{"caption 2 | a\\rb", "message t | x\\ny | 16", "cursor hidden"}));
  // Messages keep the real newline, whereas the output list escapes it so that each entry stays on
  // one line.
  EXPECT_EQ(headless->result().messages, (std::vector<std::string>{"t | x\ny | 16"}));
}
