// The recorder's animated preview and its progress line, with small programs of their own.
#include <gtest/gtest.h>
#include <webp/demux.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "animation.h"
#include "quickjolt/quickjolt.h"
#include "recorder.h"

namespace fs = std::filesystem;
using namespace qjrecord;

namespace {

// Five frames of a 40 x 30 screen in a window, red 40, 80, ... 200.
int redProgram() {
  const Handle window = OpenAppWindow(0, 0, 0, 40, 30, "");
  OpenScreenInWindow(window, 0, 0, 40, 30, 0, 0, 0);
  // Red grows by 40 a frame, so a decoded frame's red value tells which one it is: about 120 is
  // the third.
  for (int i = 1; i <= 5; ++i) {
    ClearFrame(MakeColour(40 * i, 0, 0));
    PresentFrame();
  }
  return 0;
}

// One 1300 x 500 frame: black and white columns, so that a scaled pixel shows whether it
// is the mean of its block or one pixel of it.
int stripesProgram() {
  OpenFullScreen(1300, 500, 32, "");
  BeginDrawing(ScreenTarget());
  // Even columns are white and odd ones stay black. At scale 3 the block of columns 0 to 2 holds
  // two white ones, and the block of columns 3 to 5 holds one.
  for (int x = 0; x < 1300; x += 2) FillBox(x, 0, 1, 500, 0xFFFFFF);
  EndDrawing();
  PresentFrame();
  return 0;
}

// Three console grids, a millisecond and a quarter of a second apart.
int gridProgram() {
  ConsoleOpen();
  ConsoleCharGrid(1);
  // The first pause is shorter than the 16 ms minimum and is stretched to it, while the 250 ms one
  // is kept. The last frame borrows the duration before it, so the frames end at 16, 16 + 250 =
  // 266 and 266 + 250 = 516 ms.
  const int pauses[] = {1, 250, 250};
  for (int i = 0; i < 3; ++i) {
    ConsoleColours(15, i + 1);
    ConsoleWipe();
    ConsolePrint("grid");
    Sleep(pauses[i]);
  }
  return 0;
}

// A message box and no frame.
int boxProgram() {
  // With no picture added, the encoder is never created, and that is the case in which
  // AnimationFile::finish reports an error.
  ShowMessageBox("box", "no frame", 0);
  return 0;
}

// Frames that take real time: fifteen of a tenth of a second each.
int slowProgram() {
  const Handle window = OpenAppWindow(0, 0, 0, 8, 8, "");
  OpenScreenInWindow(window, 0, 0, 8, 8, 0, 0, 0);
  for (int i = 0; i < 15; ++i) {
    // This sleeps on the host's clock, not the run's virtual one, so the whole program takes at
    // least 1.5 real seconds.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    PresentFrame();
  }
  return 0;
}

const std::vector<RegisteredProgram> kPrograms = {
    {"red", redProgram}, {"stripes", stripesProgram}, {"grid", gridProgram},
    {"box", boxProgram}, {"slow", slowProgram}};

// What decode read back. `ok` stays false until the canvas size is known and turns false again if
// a frame fails to decode, so tests check it before the rest.
struct Decoded {
  bool ok = false;
  int width = 0, height = 0;
  std::vector<int> timestamps;             // when each frame ends, in ms
  std::vector<std::vector<std::uint8_t>> rgba;  // each frame's canvas
};

// Reads the whole file into memory and plays it through libwebp's animation decoder. A file that
// the decoder refuses gives a Decoded with `ok` false and no frames.
Decoded decode(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  Decoded d;
  // WebPData only points at the bytes, so `bytes` has to live until the decoder is deleted.
  WebPData data{reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
  WebPAnimDecoderOptions options;
  if (!WebPAnimDecoderOptionsInit(&options)) return d;
  // Fixes the byte order the tests index by: 0 red, 1 green, 2 blue, 3 alpha.
  options.color_mode = MODE_RGBA;
  WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
  if (!decoder) return d;
  WebPAnimInfo info;
  d.ok = WebPAnimDecoderGetInfo(decoder, &info);
  d.width = static_cast<int>(info.canvas_width);
  d.height = static_cast<int>(info.canvas_height);
  while (d.ok && WebPAnimDecoderHasMoreFrames(decoder)) {
    std::uint8_t* pixels = nullptr;
    int timestamp = 0;
    d.ok = WebPAnimDecoderGetNext(decoder, &pixels, &timestamp);
    d.timestamps.push_back(timestamp);
    // The decoder owns `pixels` and reuses the buffer for the next frame, hence the copy. Each one
    // is the full canvas, so pixel x, y is at (y * width + x) * 4 even where the file stores only
    // a changed part.
    d.rgba.emplace_back(pixels, pixels + static_cast<std::size_t>(d.width) * d.height * 4);
  }
  WebPAnimDecoderDelete(decoder);
  return d;
}

// Gives each test an empty folder of its own and runs the recorder inside the test process, with
// its two streams caught as strings.
class AnimationTest : public ::testing::Test {
 protected:
  // The process id and the test's name keep tests that run at the same time apart; the folder is
  // removed first in case an earlier process with the same id left one behind.
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("qjrecord-animation-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Replaces `output` and `err` on each call, so they describe the latest run only. `terminal`
  // tells the recorder whether to act as if it wrote to a terminal.
  int record(const std::vector<std::string>& args, bool terminal = false) {
    std::ostringstream out, errors;
    const int code = runRecorder(args, kPrograms, out, errors, terminal);
    output = out.str();
    err = errors.str();
    return code;
  }
  // Directory order is unspecified, so the names are sorted for comparison. Hidden names are
  // listed too, which is how a leftover .part file would show up.
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir;
  std::string output, err;
};

}  // namespace

TEST(AnimationScale, TheSmallestWholeFactorWithin640By480) {
  // The division rounds up on each axis and the larger factor wins: 641 wide gives (641 + 639) /
  // 640 = 2, and 7680 x 4320 needs 12 by width but 9 by height, so 12.
  const struct { int width, height, scale; } cases[] = {
      {1, 1, 1},     {640, 480, 1},  {641, 480, 2},   {640, 481, 2},    {800, 600, 2},
      {1024, 768, 2}, {1920, 1080, 3}, {1300, 500, 3}, {7680, 4320, 12}, {16384, 1, 26}};
  for (const auto& c : cases)
    EXPECT_EQ(animationScale(c.width, c.height), c.scale) << c.width << "x" << c.height;
}

TEST_F(AnimationTest, EveryFrameInOrderAtTheProgramsOwnPace) {
  const fs::path file = dir / "red.webp";
  // The limit of 10 frames is never reached: the program returns after 5, and those are the frames
  // expected.
  ASSERT_EQ(record({"red", "--frames", "10", "--animate", file}), 0) << err;
  const Decoded d = decode(file);
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(d.width, 40);
  EXPECT_EQ(d.height, 30);
  ASSERT_EQ(d.rgba.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    // The animation is encoded lossily, so colours are compared within a margin that is well under
    // the step of 40 between frames.
    EXPECT_NEAR(d.rgba[i][0], 40 * int(i + 1), 12) << "frame " << i + 1;
    EXPECT_NEAR(d.rgba[i][1], 0, 12);
    EXPECT_EQ(d.rgba[i][3], 255);
  }
  // A present in a window is a retrace apart: 16 or 17 ms, the last one as long.
  for (std::size_t i = 0; i < d.timestamps.size(); ++i) {
    // Timestamps mark the end of a frame, so a duration is the difference from the one before, or
    // from 0 for the first. Start times are cut to whole milliseconds, which is why equal retraces
    // can differ by one.
    const int duration = d.timestamps[i] - (i ? d.timestamps[i - 1] : 0);
    EXPECT_GE(duration, 16) << i;
    EXPECT_LE(duration, 17) << i;
  }
  EXPECT_EQ(files(), (std::vector<std::string>{"red.webp"})) << "no part file is left";
}

TEST_F(AnimationTest, EveryKthFrameAndTheLastBesideTheFrameFiles) {
  const fs::path file = dir / "red.webp";
  ASSERT_EQ(record({"red", "--every", "2", "--animate", file, "--frames", "5", "--out", dir / "frames"}), 0)
      << err;
  const Decoded d = decode(file);
  ASSERT_TRUE(d.ok);
  ASSERT_EQ(d.rgba.size(), 3u);
  // Frames 2 and 4 are the multiples of 2, and frame 5 is added as the last: red 80, 160 and 200.
  for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(d.rgba[i][0], 40 * (i == 2 ? 5 : 2 * int(i + 1)), 12) << i;
  EXPECT_EQ(fs::file_size(dir / "frames" / "frame-00005.png") > 0, true);
}

TEST_F(AnimationTest, BigPicturesAreScaledDownAsTheMeanOfEachBlock) {
  const fs::path file = dir / "stripes.webp";
  ASSERT_EQ(record({"stripes", "--animate", file}), 0) << err;
  const Decoded d = decode(file);
  ASSERT_TRUE(d.ok);
  // The factor is 3, needed by the width: 1300 / 3 = 433 and 500 / 3 = 166, with the columns and
  // rows left over dropped.
  EXPECT_EQ(d.width, 433);
  EXPECT_EQ(d.height, 166);
  ASSERT_EQ(d.rgba.size(), 1u);
  // Blocks of three columns hold two white and one black, or one white and two black.
  const std::uint8_t* middle = &d.rgba[0][(83 * 433 + 200) * 4];
  for (int x = 0; x < 2; ++x) {
    // Column 200 averages source columns 600 to 602 (white, black, white) to 170, and column 201
    // averages 603 to 605 to 85. Picking one pixel of the block would give 0 or 255, far outside
    // both margins.
    const int grey = middle[x * 4];
    EXPECT_TRUE(std::abs(grey - 170) < 20 || std::abs(grey - 85) < 20) << grey;
  }
}

TEST_F(AnimationTest, ConsoleGridsAreDrawnCellByCell) {
  const fs::path file = dir / "grid.webp";
  ASSERT_EQ(record({"grid", "--frames", "10", "--console", "20x4", "--animate", file}), 0) << err;
  const Decoded d = decode(file);
  ASSERT_TRUE(d.ok);
  ASSERT_EQ(d.rgba.size(), 3u);
  // Each cell is a whole number of pixels, so the picture's size divides evenly by the 20 x 4
  // grid.
  EXPECT_EQ(d.width % 20, 0);
  EXPECT_EQ(d.height % 4, 0);
  EXPECT_GE(d.width, 20 * 5);
  // The last cell shows the back colour: dark blue, dark green, dark cyan.
  const std::size_t corner = (static_cast<std::size_t>(d.height) * d.width - 1) * 4;
  const int expected[3][3] = {{0, 0, 128}, {0, 128, 0}, {0, 128, 128}};
  for (std::size_t i = 0; i < 3; ++i)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(d.rgba[i][corner + c], expected[i][c], 16) << i << " " << c;
  // The text's cells hold white strokes.
  int brightest = 0;
  // A fifth of the width by a quarter of the height is the first 4 cells of the top row, just
  // where "grid" is printed. Green is the channel read because the first frame's dark blue
  // background has none, so a high value can only come from the strokes.
  for (int x = 0; x < d.width / 5; ++x)
    for (int y = 0; y < d.height / 4; ++y)
      brightest = std::max<int>(brightest, d.rgba[0][(static_cast<std::size_t>(y) * d.width + x) * 4 + 1]);
  EXPECT_GT(brightest, 200);
  // A frame shows for a retrace at least: viewers would show a shorter one far longer.
  EXPECT_EQ(d.timestamps, (std::vector<int>{16, 266, 516}));
}

TEST_F(AnimationTest, BadFilesExitWith2BeforeTheRun) {
  fs::create_directories(dir / "folder");
  // A regular file used as a folder below, so that opening the target's directory fails; the /proc
  // case gets past that step and fails when the temporary file is created.
  std::ofstream(dir / "plain") << "a file";
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"red", "--animate", ""}, "--animate takes a file"},
      {{"red", "--animate", (dir / "missing" / "a.webp").string()}, "animation"},
      {{"red", "--animate", (dir / "folder").string()}, "directory"},
      {{"red", "--animate", (dir / "plain" / "a.webp").string()}, "animation"},
      {{"red", "--animate", "/proc/self/a.webp"}, "animation"},
      {{"red", "--animate", "a.webp", "--animate", "b.webp"}, "--animate given twice"},
      {{"red", "--animate"}, "--animate needs a value"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(record(c.args), 2) << c.says;
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
    EXPECT_TRUE(output.empty()) << "the program ran: " << output;
  }
  // The rejected runs left nothing behind: only the two entries made above remain.
  EXPECT_EQ(files(), (std::vector<std::string>{"folder", "plain"}));
}

TEST_F(AnimationTest, NoFrameToAnimateIsAWriteFailureAndLeavesNoFile) {
  // Exit code 1 marks a failure after the program ran, unlike the 2 for a bad file name, so the
  // message box is still logged. The temporary file made at the start is removed when the
  // unfinished AnimationFile is destroyed.
  EXPECT_EQ(record({"box", "--animate", dir / "box.webp"}), 1);
  EXPECT_NE(err.find("no frame"), std::string::npos) << err;
  EXPECT_NE(output.find("message box | no frame | 0"), std::string::npos) << output;
  EXPECT_TRUE(files().empty());
}

TEST_F(AnimationTest, NeverWritesThroughALinkPlantedAtItsNames) {
  const fs::path victim = dir / "victim";
  std::ofstream(victim) << "keep";
  fs::create_symlink(victim, dir / "red.webp");
  fs::create_symlink(victim, dir / ".red.webp.part");
  // Opening finds the link at the temporary name, unlinks it and creates a new file with O_EXCL;
  // the final rename then replaces the link at red.webp itself. Neither step opens the file they
  // point to.
  ASSERT_EQ(record({"red", "--frames", "2", "--animate", dir / "red.webp"}), 0) << err;
  std::ifstream in(victim);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "keep");
  // symlink_status does not follow links, so this holds only if red.webp is now a real file; plain
  // status would also accept a link to the victim.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "red.webp")));
  EXPECT_EQ(decode(dir / "red.webp").rgba.size(), 2u);
  EXPECT_EQ(files(), (std::vector<std::string>{"red.webp", "victim"}));
}

TEST_F(AnimationTest, ALongRunShowsItsProgressOnlyOnATerminal) {
  ASSERT_EQ(record({"slow", "--frames", "100"}, true), 0);
  EXPECT_NE(err.find("\rqjrecord: slow frame "), std::string::npos) << err;
  // The total shown is the --frames limit, not the 15 frames the program goes on to present.
  EXPECT_NE(err.find(" of 100"), std::string::npos) << err;
  // The line is wiped at the end: the last thing written is a carriage return.
  ASSERT_FALSE(err.empty());
  EXPECT_EQ(err.back(), '\r');
  // The line is redrawn in place with carriage returns, so no newline may ever appear.
  EXPECT_EQ(err.find('\n'), std::string::npos);

  ASSERT_EQ(record({"slow", "--frames", "100"}, false), 0);
  EXPECT_EQ(err, "");
  // A short run says nothing, terminal or not.
  ASSERT_EQ(record({"red", "--frames", "100"}, true), 0);
  EXPECT_EQ(err, "");
}
