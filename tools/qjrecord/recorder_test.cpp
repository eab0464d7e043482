// The recorder with small programs of its own: the command line, the files it writes, the
// lines it prints.
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "frame_files.h"
#include "frame_stats.h"
#include "options.h"
#include "device/headless/headless_device.h"
#include "quickjolt/quickjolt.h"
#include "recorder.h"

namespace fs = std::filesystem;
using namespace qjrecord;

namespace {

// Five frames of a 40 x 30 screen in a window, red 10, 20, ... 50; one message box; exit 3.
int pictureProgram() {
  const Handle window = OpenAppWindow(0, 0, 0, 40, 30, "");
  OpenScreenInWindow(window, 0, 0, 40, 30, 0, 0, 0);
  for (int i = 1; i <= 5; ++i) {
    ClearFrame(MakeColour(10 * i, 0, 0));
    BeginDrawing(ScreenTarget());
    PlotPixel(39, 29, 0xFFFFFF);
    EndDrawing();
    PresentFrame();
  }
  ShowMessageBox("Report", "line one\rline two", 64);
  return 3;
}

// Presents until Escape is held.
int escapeProgram() {
  const Handle window = OpenAppWindow(0, 0, 0, 16, 16, "");
  OpenScreenInWindow(window, 0, 0, 16, 16, 0, 0, 0);
  for (;;) {
    PollKeyboard();
    if (KeyHeld(kScanEscape)) return 0;
    PresentFrame();
  }
}

// Three console grids with a pause after each.
int consoleProgram() {
  ConsoleOpen();
  ConsoleCharGrid(1);
  for (int i = 0; i < 3; ++i) {
    ConsoleColours(14, 1);
    ConsoleWipe();
    ConsoleMoveTo(i, 1);
    ConsoleColours(12, 0);
    ConsolePrint("ab");
    Sleep(10);
  }
  return 0;
}

// One frame, then pauses for ever without showing anything new.
int quietProgram() {
  const Handle window = OpenAppWindow(0, 0, 0, 8, 8, "");
  OpenScreenInWindow(window, 0, 0, 8, 8, 0, 0, 0);
  PresentFrame();
  for (;;) Sleep(100);
}

// A full screen that is shown once and then presents twice in the background.
int backgroundProgram() {
  OpenFullScreen(16, 16, 32, "");
  ClearFrame(0xFFFFFF);
  PresentFrame();
  static_cast<qj::HeadlessDevice&>(qj::device()).setWindowFocus(-2, false);
  PresentFrame();
  PresentFrame();
  return 0;
}

const std::vector<RegisteredProgram> kPrograms = {{"picture", pictureProgram},
                                                  {"background", backgroundProgram},
                                                  {"escape", escapeProgram},
                                                  {"console", consoleProgram},
                                                  {"quiet", quietProgram}};

struct Recording {
  int code;
  std::string out, err;
  std::vector<std::string> lines;
};

Recording record(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  Recording run;
  run.code = runRecorder(args, kPrograms, out, err);
  run.out = out.str();
  run.err = err.str();
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) run.lines.push_back(line);
  return run;
}

class RecorderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("qjrecord-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  std::vector<std::string> files() const {
    std::vector<std::string> names;
    if (fs::exists(dir))
      for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string script(const std::string& text) {
    fs::create_directories(dir);
    const fs::path path = dir / ("input-" + std::to_string(++scripts) + ".txt");
    std::ofstream(path) << text;
    return path;
  }
  static std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path dir;
  int scripts = 0;
};

struct Png {
  int width = 0, height = 0, depth = 0, type = -1;
  std::vector<std::uint8_t> rgb;
};

Png readPng(const fs::path& path) {
  Png result;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return result;
  result.width = static_cast<int>(image.width);
  result.height = static_cast<int>(image.height);
  // The stored format: 8-bit colour without alpha is what the recorder writes.
  result.type = (image.format & PNG_FORMAT_FLAG_COLOR) && !(image.format & PNG_FORMAT_FLAG_ALPHA) ? 2 : 0;
  result.depth = (image.format & PNG_FORMAT_FLAG_LINEAR) ? 16 : 8;
  image.format = PNG_FORMAT_RGB;
  result.rgb.resize(PNG_IMAGE_SIZE(image));
  png_image_finish_read(&image, nullptr, result.rgb.data(), 0, nullptr);
  return result;
}

}  // namespace

// ---- The command line -------------------------------------------------------------

TEST(RecorderOptions, ReadsEveryOptionAndItsDefaults) {
  RecorderOptions o;
  std::string error;
  ASSERT_TRUE(parseOptions({"bricks"}, o, error)) << error;
  EXPECT_EQ(o.program, "bricks");
  EXPECT_EQ(o.frames, 1);
  EXPECT_EQ(o.every, 1);
  EXPECT_EQ(o.seed, 1u);
  EXPECT_EQ(o.desktopWidth, 1920);
  EXPECT_EQ(o.desktopHeight, 1080);
  EXPECT_EQ(o.desktopDepth, 32);
  EXPECT_EQ(o.consoleColumns, 80);
  EXPECT_EQ(o.consoleRows, 25);
  EXPECT_TRUE(o.outDir.empty());
  ASSERT_TRUE(parseOptions({"--frames", "120", "--every", "30", "--out", "o", "--input", "s.txt", "plasma",
                            "--seed", "4294967295", "--desktop", "640x480x16", "--console", "40x12"},
                           o, error))
      << error;
  EXPECT_EQ(o.program, "plasma");
  EXPECT_EQ(o.frames, 120);
  EXPECT_EQ(o.every, 30);
  EXPECT_EQ(o.outDir, "o");
  EXPECT_EQ(o.inputFile, "s.txt");
  EXPECT_EQ(o.seed, 4294967295u);
  EXPECT_EQ(o.desktopWidth, 640);
  EXPECT_EQ(o.desktopHeight, 480);
  EXPECT_EQ(o.desktopDepth, 16);
  EXPECT_EQ(o.consoleColumns, 40);
  EXPECT_EQ(o.consoleRows, 12);
}

TEST(RecorderOptions, RejectsBadArgumentsNamingThem) {
  const struct {
    std::vector<std::string> args;
    const char* named;
  } cases[] = {
      {{}, "no program"},
      {{"a", "b"}, "\"b\""},
      {{"bricks", "--frames"}, "--frames"},
      {{"bricks", "--frames", "0"}, "--frames"},
      {{"bricks", "--frames", "-3"}, "--frames"},
      {{"bricks", "--frames", "1x"}, "--frames"},
      {{"bricks", "--every", "0"}, "--every"},
      {{"bricks", "--seed", "4294967296"}, "--seed"},
      {{"bricks", "--desktop", "800x600"}, "--desktop"},
      {{"bricks", "--desktop", "800x600x8"}, "--desktop"},
      {{"bricks", "--desktop", "0x600x32"}, "--desktop"},
      {{"bricks", "--console", "80"}, "--console"},
      {{"bricks", "--console", "80x25x1"}, "--console"},
      {{"bricks", "--out", ""}, "--out"},
      {{"bricks", "--fast"}, "--fast"},
  };
  for (const auto& c : cases) {
    RecorderOptions o;
    std::string error;
    EXPECT_FALSE(parseOptions(c.args, o, error)) << c.named;
    EXPECT_NE(error.find(c.named), std::string::npos) << error;
  }
}

TEST(RecorderStats, MedianAndNearestRank99thPercentile) {
  EXPECT_EQ(frameStats({}).medianMicros, 0u);
  EXPECT_EQ(frameStats({7}).medianMicros, 7u);
  EXPECT_EQ(frameStats({7}).p99Micros, 7u);
  EXPECT_EQ(frameStats({9, 1, 4}).medianMicros, 4u);
  EXPECT_EQ(frameStats({9, 1, 4, 6}).medianMicros, 5u);
  std::vector<std::uint64_t> hundred;
  for (std::uint64_t i = 100; i >= 1; --i) hundred.push_back(i);
  EXPECT_EQ(frameStats(hundred).p99Micros, 99u);
  hundred.push_back(1000);
  EXPECT_EQ(frameStats(hundred).p99Micros, 100u);
}

TEST(RecorderMessages, CarriageReturnsAreWrittenAsBackslashR) {
  EXPECT_EQ(messageLine("T | a\rb\r\nc | 0"), "message T | a\\rb\\r\\nc | 0");
}

// ---- Runs ---------------------------------------------------------------------------

TEST_F(RecorderTest, WritesEveryKthFrameAndTheLastAsRgbPng) {
  const Recording run = record({"picture", "--frames", "50", "--every", "2", "--out", dir});
  ASSERT_EQ(run.code, 0) << run.err;
  // frame 5 is the program's last: written although 5 is not a multiple of 2
  EXPECT_EQ(files(), (std::vector<std::string>{"frame-00002.png", "frame-00004.png", "frame-00005.png"}));
  for (int n : {2, 4, 5}) {
    const Png png = readPng(dir / ("frame-0000" + std::to_string(n) + ".png"));
    ASSERT_EQ(png.width, 40);
    ASSERT_EQ(png.height, 30);
    EXPECT_EQ(png.type, 2);
    EXPECT_EQ(png.depth, 8);
    EXPECT_EQ(png.rgb[0], 10 * n);
    EXPECT_EQ(png.rgb[1], 0);
    const std::size_t last = png.rgb.size() - 3;
    EXPECT_EQ(png.rgb[last], 255);
    EXPECT_EQ(png.rgb[last + 2], 255);
  }
  ASSERT_EQ(run.lines.size(), 2u);
  EXPECT_EQ(run.lines[0], "message Report | line one\\rline two | 64");
  EXPECT_TRUE(run.lines[1].rfind("frames=5 median_us=", 0) == 0) << run.lines[1];
  EXPECT_NE(run.lines[1].find(" p99_us="), std::string::npos);
  EXPECT_TRUE(run.lines[1].size() > 7 && run.lines[1].substr(run.lines[1].size() - 7) == " exit=3")
      << run.lines[1];
}

TEST_F(RecorderTest, StopsAfterNFramesAndKeepsTheLastOne) {
  const Recording run = record({"picture", "--frames", "3", "--every", "10", "--out", dir});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(files(), (std::vector<std::string>{"frame-00003.png"}));
  EXPECT_EQ(readPng(dir / "frame-00003.png").rgb[0], 30);
  ASSERT_FALSE(run.lines.empty());
  EXPECT_TRUE(run.lines.back().rfind("frames=3 ", 0) == 0) << run.lines.back();
  EXPECT_NE(run.lines.back().find(" exit=stopped"), std::string::npos);
  EXPECT_EQ(run.lines.size(), 1u) << "the box after frame 5 was never reached";
}

TEST_F(RecorderTest, FramesInTheBackgroundCountButWriteNoFile) {
  for (const char* every : {"1", "2"}) {
    const Recording run = record({"background", "--frames", "10", "--every", every, "--out", dir});
    ASSERT_EQ(run.code, 0) << run.err;
    ASSERT_EQ(run.lines.size(), 1u);
    EXPECT_TRUE(run.lines[0].rfind("frames=3 ", 0) == 0) << run.lines[0];
    EXPECT_NE(run.lines[0].find(" exit=0"), std::string::npos);
    EXPECT_EQ(files(), std::string(every) == "1" ? std::vector<std::string>{"frame-00001.png"}
                                                  : std::vector<std::string>{});
    fs::remove_all(dir);
  }
}

TEST_F(RecorderTest, PlaysTheInputScript) {
  const Recording run = record({"escape", "--frames", "100", "--input", script("# leave\n4 down Escape\n")});
  ASSERT_EQ(run.code, 0) << run.err;
  ASSERT_EQ(run.lines.size(), 1u);
  EXPECT_TRUE(run.lines[0].rfind("frames=3 ", 0) == 0) << run.lines[0];
  EXPECT_NE(run.lines[0].find(" exit=0"), std::string::npos);
}

TEST_F(RecorderTest, StopsAProgramThatShowsNothingNewForTenMinutesOfItsTime) {
  const Recording run = record({"quiet", "--frames", "5", "--out", dir});
  ASSERT_EQ(run.code, 0) << run.err;
  ASSERT_EQ(run.lines.size(), 1u);
  EXPECT_TRUE(run.lines[0].rfind("frames=1 ", 0) == 0) << run.lines[0];
  EXPECT_NE(run.lines[0].find(" exit=stopped"), std::string::npos);
  EXPECT_EQ(files(), (std::vector<std::string>{"frame-00001.png"}));
}

TEST_F(RecorderTest, WritesConsoleGridsAsCharactersAndAttributes) {
  const Recording run = record({"console", "--frames", "10", "--out", dir, "--console", "6x3"});
  ASSERT_EQ(run.code, 0) << run.err;
  ASSERT_FALSE(run.lines.empty());
  EXPECT_TRUE(run.lines.back().rfind("frames=3 ", 0) == 0) << run.lines.back();
  EXPECT_EQ(read(dir / "frame-00001.txt"), "      \nab    \n      \n");
  EXPECT_EQ(read(dir / "frame-00001.attr"), "1e1e1e1e1e1e\n0c0c1e1e1e1e\n1e1e1e1e1e1e\n");
  EXPECT_EQ(read(dir / "frame-00003.txt"), "      \n  ab  \n      \n");
}

TEST_F(RecorderTest, ConsoleFrameFilesAreExactlyTheGrid) {
  qj::ConsoleSnapshot grid;
  grid.columns = 3;
  grid.rows = 2;
  grid.chars = {'a', ' ', '\xB0', 'x', 'y', 'z'};
  grid.attributes = {0x07, 0xF0, 0x1E, 0x00, 0xFF, 0x4C};
  fs::create_directories(dir);
  std::string error;
  ASSERT_TRUE(writeConsoleFrame(frameFileBase(dir, 12), grid, error)) << error;
  EXPECT_EQ(read(dir / "frame-00012.txt"), std::string("a \xB0\nxyz\n"));
  EXPECT_EQ(read(dir / "frame-00012.attr"), "07f01e\n00ff4c\n");
  EXPECT_FALSE(writeConsoleFrame((dir / "missing" / "frame-00001").string(), grid, error));
  EXPECT_NE(error.find("missing"), std::string::npos) << error;
}

TEST_F(RecorderTest, BadArgumentsExitWith2AndAClearMessage) {
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"nosuchprogram"}, "unknown program \"nosuchprogram\""},
      {{"picture", "--input", (dir / "absent.txt").string()}, "cannot read the script"},
      {{"picture", "--input", script("1 down Left\n2 press Escape\n")}, "line 2"},
      {{"picture", "--input", script("x down Left\n")}, "line 1"},
      {{"picture", "--input", script("1 down Flipper\n")}, "unknown key"},
      {{"picture", "--frames", "many"}, "--frames"},
  };
  for (const auto& c : cases) {
    const Recording run = record(c.args);
    EXPECT_EQ(run.code, 2) << c.says;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty()) << run.out;
  }
}

TEST_F(RecorderTest, ListsItsPrograms) {
  const Recording run = record({"--list"});
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.lines, (std::vector<std::string>{"picture", "background", "escape", "console", "quiet"}));
}
