// The recorder with small programs of its own: the command line, the files it writes, the
// lines it prints.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <streambuf>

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
    // Frame i carries red 10 * i, so a test can tell from a file's first pixel which frame it
    // holds.
    ClearFrame(MakeColour(10 * i, 0, 0));
    BeginDrawing(ScreenTarget());
    // White in the bottom right corner of 40 x 30, which lets a test check the last pixel of a
    // file as well as the first.
    PlotPixel(39, 29, 0xFFFFFF);
    EndDrawing();
    PresentFrame();
  }
  // Comes after the fifth present, so a run stopped earlier does not print it. The carriage return
  // in the text must come out escaped on one line.
  ShowMessageBox("Report", "line one\rline two", 64);
  return 3;
}

// Presents until Escape is held.
int escapeProgram() {
  const Handle window = OpenAppWindow(0, 0, 0, 16, 16, "");
  OpenScreenInWindow(window, 0, 0, 16, 16, 0, 0, 0);
  for (;;) {
    // Polling comes before presenting: with Escape scripted at frame 4 the loop leaves after three
    // presents.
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
    // Fills the grid with attribute 1e (colour 14 on 1); the text below is written with 0c (12 on
    // 0). Column i moves the text one cell per grid, so the grids differ.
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
  // Does not return: the run has to be ended by the recorder's limit on time without anything new.
  for (;;) Sleep(100);
}

// A full screen that is shown once and then presents twice in the background.
int backgroundProgram() {
  OpenFullScreen(16, 16, 32, "");
  ClearFrame(0xFFFFFF);
  PresentFrame();
  static_cast<qj::HeadlessDevice&>(qj::display()).setWindowFocus(-2, false);
  PresentFrame();
  PresentFrame();
  return 0;
}

// Valid inside a program that the recorder is running, when the current display is the headless
// device; the cast itself checks nothing.
qj::HeadlessDevice& headlessDevice() { return static_cast<qj::HeadlessDevice&>(qj::display()); }

// Says in one message box what the run's options made of the device: the tick count,
// which operations worked, the desktop and its picture.
int probeProgram() {
  // Read before any other call, so that it shows the start value given by --tick.
  const std::uint32_t tick = GetTickCount();
  const int sprites = InitSpriteSystem(), keyboard = InitKeyboardInput(), mouse = InitMouseInput();
  // The comparison with 0 turns the result into 0 or 1, so that each operation fills exactly one
  // digit of `ops=`.
  const int sprite = MakeSprite(1, 4, 4, 0) != 0, font = LoadFontFace(1, "DejaVu Sans", 10, 0) != 0;
  const int fullScreen = OpenFullScreen(16, 16, 32, "") != 0;
  const int window = OpenAppWindow(0, 0, 0, 8, 8, "") != 0;
  const qj::HeadlessOptions& o = headlessDevice().options();
  const std::optional<qj::DesktopMode> desktop = headlessDevice().desktop();
  std::ostringstream seen;
  // The seven digits follow the order sprite system, keyboard, mouse, sprite, font, full screen,
  // window; the expected strings in TheRunsOptionsReachTheDevice depend on it.
  seen << "tick=" << tick << " ops=" << sprites << keyboard << mouse << sprite << font << fullScreen
       << window << " desktop=" << (desktop ? std::to_string(desktop->width) + "x" + std::to_string(desktop->height) : "none")
       << " picture=" << o.desktopPicture.width << "x" << o.desktopPicture.height;
  // The pixel at x 1, y 0 is the one TheRunsOptionsReachTheDevice colours in its picture.
  if (!o.desktopPicture.empty()) seen << " corner=" << o.desktopPicture.colourOf(o.desktopPicture.pixelAt(1, 0));
  ShowMessageBox("probe", seen.str(), 0);
  return 0;
}

// Captions and the pointer, between two message boxes, in the order a user saw them.
int captionProgram() {
  const Handle window = OpenAppWindow(3, 0, 0, 8, 8, "first");
  OpenScreenInWindow(window, 0, 0, 8, 8, 0, 0, 0);
  ShowMessageBox("before", "x", 0);
  SetWindowCaption(3, "first");  // no change: no line
  // The trailing carriage return and line feed must be printed as escapes, or the caption would
  // break its line.
  SetWindowCaption(3, "fps 60\r\n");
  headlessDevice().noteCursor(true);  // shown already: no line
  headlessDevice().noteCursor(false);
  PresentFrame();
  headlessDevice().noteCursor(true);
  SetWindowCaption(3, "fps 59");
  ShowMessageBox("after", "y", 0);
  return 0;
}

// --list prints the names in this order and ListsItsPrograms compares them literally, so a new
// program has to be added there too.
const std::vector<RegisteredProgram> kPrograms = {{"picture", pictureProgram},
                                                  {"background", backgroundProgram},
                                                  {"escape", escapeProgram},
                                                  {"console", consoleProgram},
                                                  {"quiet", quietProgram},
                                                  {"probe", probeProgram},
                                                  {"caption", captionProgram}};

// An output stream that takes nothing, as standard output closed or on a full disk.
class RefusingBuffer : public std::streambuf {
 protected:
  // Single characters, blocks and flushes are all refused, so the stream goes bad whichever way
  // the recorder writes, and it stays bad until finishOutput looks.
  int_type overflow(int_type) override { return traits_type::eof(); }
  std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
  int sync() override { return -1; }
};

struct Recording {
  int code;
  std::string out, err;
  std::vector<std::string> lines;
};

// For a stream of the test's own: `out` and `lines` in the result stay empty, and the text goes
// where the caller sent it.
Recording recordInto(const std::vector<std::string>& args, std::ostream& out) {
  std::ostringstream err;
  Recording run;
  run.code = runRecorder(args, kPrograms, out, err);
  run.err = err.str();
  return run;
}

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

// Names a directory per test without creating it, so a run with --out has to make it; the helpers
// list, read and write files there.
class RecorderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("qjrecord-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Sorted because directory iteration has no set order. A directory that does not exist gives an
  // empty list, and hidden names such as part files are listed too.
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    if (fs::exists(dir))
      for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Creates the directory and numbers the file, so several scripts in one table of cases do not
  // overwrite each other.
  std::string script(const std::string& text) {
    fs::create_directories(dir);
    const fs::path path = dir / ("input-" + std::to_string(++scripts) + ".txt");
    std::ofstream(path) << text;
    return path;
  }
  // Reads bytes unchanged; a file that cannot be opened reads as empty, so a comparison with
  // expected text fails.
  static std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path dir;
  int scripts = 0;
};

// The defaults match no real picture, so an unreadable file fails the checks on size and type.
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
  // Set after the stored format has been noted, because it asks libpng to convert to three bytes a
  // pixel: 40 x 30 gives 3600 bytes.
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
  // The largest value 32 bits hold; RejectsBadArgumentsNamingThem refuses the next one,
  // 4294967296.
  EXPECT_EQ(o.seed, 4294967295u);
  EXPECT_EQ(o.desktopWidth, 640);
  EXPECT_EQ(o.desktopHeight, 480);
  EXPECT_EQ(o.desktopDepth, 16);
  EXPECT_EQ(o.consoleColumns, 40);
  EXPECT_EQ(o.consoleRows, 12);
  EXPECT_FALSE(o.noDisplay);
  EXPECT_TRUE(o.failing.empty());
  EXPECT_FALSE(o.tick.has_value());
  ASSERT_TRUE(parseOptions({"plasma", "--no-display", "--fail", "MakeSprite,OpenAppWindow,Begin3DPass",
                            "--desktop-picture", "d.png", "--tick", "4294967295"},
                           o, error))
      << error;
  EXPECT_TRUE(o.noDisplay);
  EXPECT_EQ(o.failing, (std::set<qj::FailingOperation>{qj::FailingOperation::Begin3DPass, qj::FailingOperation::MakeSprite,
                                                        qj::FailingOperation::OpenAppWindow}));
  EXPECT_EQ(o.desktopPicture, "d.png");
  EXPECT_EQ(o.tick, 4294967295u);
  // Every operation that can be made to fail is taken by its name.
  for (std::string_view op : qj::kFailingOperationNames) {
    ASSERT_TRUE(parseOptions({"plasma", "--fail", std::string(op)}, o, error)) << op;
    // `o` still holds the operations of the call before, so finding just one here shows that
    // parsing starts afresh.
    EXPECT_EQ(o.failing, std::set<qj::FailingOperation>{*qj::failingOperationNamed(op)}) << op;
  }
}

TEST(RecorderOptions, RejectsBadArgumentsNamingThem) {
  // Each row pairs arguments with a part of the message that must name the culprit. Rows probe the
  // edges: 0 and -3 are below the least count, 4294967296 is one past 32 bits, and `MakeSprite,`
  // ends in an empty name.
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
      {{"bricks", "--fail", "MakeSprites"}, "MakeSprites"},
      {{"bricks", "--fail", "MakeSprite,"}, "--fail"},
      {{"bricks", "--fail", ""}, "--fail"},
      {{"bricks", "--tick", "4294967296"}, "--tick"},
      {{"bricks", "--tick", "-1"}, "--tick"},
      {{"bricks", "--desktop-picture", ""}, "--desktop-picture"},
      // a repeated option is refused rather than taking the last value
      {{"bricks", "--frames", "3", "--frames", "4"}, "--frames given twice"},
      {{"bricks", "--no-display", "--no-display"}, "--no-display given twice"},
      {{"bricks", "--fail", "MakeSprite", "--fail", "OpenAppWindow"}, "--fail given twice"},
      // --list and --help take nothing else
      {{"--list", "extra"}, "--list takes nothing else"},
      {{"--list", "bricks"}, "--list takes nothing else"},
      {{"bricks", "--list-failures"}, "--list-failures takes nothing else"},
      {{"--help", "--frames", "3"}, "--help takes nothing else"},
      {{"--help", "-h"}, "given twice"},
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
  // With an even count the two middle values are averaged: 1, 4, 6, 9 gives (4 + 6) / 2 = 5.
  EXPECT_EQ(frameStats({9, 1, 4, 6}).medianMicros, 5u);
  std::vector<std::uint64_t> hundred;
  for (std::uint64_t i = 100; i >= 1; --i) hundred.push_back(i);
  // Rank 99 of 100 values in order is 99, although they were added from the top down.
  EXPECT_EQ(frameStats(hundred).p99Micros, 99u);
  hundred.push_back(1000);
  // With 101 values the rank is 0.99 * 101 = 99.99 rounded up to 100, so the outlier 1000 at rank
  // 101 is not reported.
  EXPECT_EQ(frameStats(hundred).p99Micros, 100u);
}

TEST(RecorderStats, LongRunsKeepOneSixtyFourthOfTheValueInFixedMemory) {
  FrameTimes times;
  // Cycles through 1023, 1024 and 1025, about a third each, so the middle ranks fall on 1024.
  for (int i = 0; i < 1'000'000; ++i) times.add(1023 + static_cast<std::uint64_t>(i % 3));
  EXPECT_EQ(times.count(), 1'000'000u);
  EXPECT_EQ(times.stats().medianMicros, 1024u);
  EXPECT_EQ(times.stats().p99Micros, 1024u);  // 1025 shares 1024's bin of 16 us
  // The object itself must stay within 40 KB, whatever the number of times added.
  EXPECT_LE(sizeof(FrameTimes), 40u * 1024);
  // 1023 still reads exactly; from 1024 on, each power of two is cut into 64 bins and a value
  // reads as the start of its bin. 100,000 lies in the range from 65,536, whose bins are 1,024
  // wide: 34,464 / 1,024 is 33 in whole bins, and 65,536 + 33 * 1,024 = 99,328.
  const struct { std::uint64_t value, read; } bins[] = {
      {1023, 1023}, {1040, 1040}, {1055, 1040}, {100'000, 99'328}, {~std::uint64_t(0), (std::uint64_t(1) << 63) | (std::uint64_t(63) << 57)}};
  for (const auto& b : bins) {
    EXPECT_EQ(frameStats({b.value}).medianMicros, b.read) << b.value;
    EXPECT_GE(b.value - b.read, 0u);
    // The subtraction is unsigned, so a reading above the value wraps to a huge number and breaks
    // this bound too.
    EXPECT_LE(b.value - b.read, b.value / 64) << b.value;
  }
}

// ---- Runs ---------------------------------------------------------------------------

TEST_F(RecorderTest, WritesEveryKthFrameAndTheLastAsRgbPng) {
  // Asks for more frames than the program has, so the program ends by itself and its exit code 3
  // is printed.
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
    // Start of the bottom right pixel: 3600 - 3 = 3597. Its red and blue are checked, where
    // pictureProgram plotted white.
    const std::size_t last = png.rgb.size() - 3;
    EXPECT_EQ(png.rgb[last], 255);
    EXPECT_EQ(png.rgb[last + 2], 255);
  }
  ASSERT_EQ(run.lines.size(), 2u);
  EXPECT_EQ(run.lines[0], "message Report | line one\\rline two | 64");
  EXPECT_TRUE(run.lines[1].rfind("frames=5 median_us=", 0) == 0) << run.lines[1];
  EXPECT_NE(run.lines[1].find(" p99_us="), std::string::npos);
  // The text " exit=3" has seven characters, so this compares the very end of the line.
  EXPECT_TRUE(run.lines[1].size() > 7 && run.lines[1].substr(run.lines[1].size() - 7) == " exit=3")
      << run.lines[1];
}

TEST_F(RecorderTest, StopsAfterNFramesAndKeepsTheLastOne) {
  // No frame up to 3 is a multiple of 10, so the one file comes from FrameWriter::finish.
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
  // With 1, the first frame is written and the two in the background are not. With 2, frame 2 has
  // nothing to show and frame 3, kept for the end, has nothing either, so no file appears.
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
  // The first line is a comment; Escape is down when the program polls after its third present, so
  // three frames are counted and it returns 0.
  const Recording run = record({"escape", "--frames", "100", "--input", script("# leave\n4 down Escape\n")});
  ASSERT_EQ(run.code, 0) << run.err;
  ASSERT_EQ(run.lines.size(), 1u);
  EXPECT_TRUE(run.lines[0].rfind("frames=3 ", 0) == 0) << run.lines[0];
  EXPECT_NE(run.lines[0].find(" exit=0"), std::string::npos);
}

TEST_F(RecorderTest, StopsAProgramThatShowsNothingNewForTenMinutesOfItsTime) {
  // Five frames are asked for but one is shown, so the run ends through maxQuietMicros and not the
  // frame limit.
  const Recording run = record({"quiet", "--frames", "5", "--out", dir});
  ASSERT_EQ(run.code, 0) << run.err;
  ASSERT_EQ(run.lines.size(), 1u);
  EXPECT_TRUE(run.lines[0].rfind("frames=1 ", 0) == 0) << run.lines[0];
  EXPECT_NE(run.lines[0].find(" exit=stopped"), std::string::npos);
  EXPECT_EQ(files(), (std::vector<std::string>{"frame-00001.png"}));
}

TEST_F(RecorderTest, WritesConsoleGridsAsCharactersAndAttributes) {
  // A grid of 6 x 3 keeps the expected text short: the pair `ab` sits in row 1 and starts at
  // column 0 in frame 1 and column 2 in frame 3.
  const Recording run = record({"console", "--frames", "10", "--out", dir, "--console", "6x3"});
  ASSERT_EQ(run.code, 0) << run.err;
  ASSERT_FALSE(run.lines.empty());
  EXPECT_TRUE(run.lines.back().rfind("frames=3 ", 0) == 0) << run.lines.back();
  EXPECT_EQ(read(dir / "frame-00001.txt"), "      \nab    \n      \n");
  // Two hex digits per cell, background first: 0c is colour 12 on 0, 1e is 14 on 1.
  EXPECT_EQ(read(dir / "frame-00001.attr"), "1e1e1e1e1e1e\n0c0c1e1e1e1e\n1e1e1e1e1e1e\n");
  EXPECT_EQ(read(dir / "frame-00003.txt"), "      \n  ab  \n      \n");
}

TEST_F(RecorderTest, ConsoleFrameFilesAreExactlyTheGrid) {
  qj::ConsoleSnapshot grid;
  grid.columns = 3;
  grid.rows = 2;
  // B0 is outside ASCII and must reach the file as that single byte.
  grid.chars = {'a', ' ', '\xB0', 'x', 'y', 'z'};
  grid.attributes = {0x07, 0xF0, 0x1E, 0x00, 0xFF, 0x4C};
  std::string error;
  FrameDirectory frames;
  ASSERT_TRUE(frames.open(dir, error)) << error;
  ASSERT_TRUE(frames.writeConsoleFrame(12, grid, error)) << error;
  EXPECT_EQ(read(dir / "frame-00012.txt"), std::string("a \xB0\nxyz\n"));
  EXPECT_EQ(read(dir / "frame-00012.attr"), "07f01e\n00ff4c\n");
  EXPECT_EQ(files(), (std::vector<std::string>{"frame-00012.attr", "frame-00012.txt"}));
  // Five characters are left for 3 x 2 = 6 cells, which must be refused instead of read past the
  // end.
  grid.chars.pop_back();
  EXPECT_FALSE(frames.writeConsoleFrame(13, grid, error));
  EXPECT_NE(error.find("incomplete"), std::string::npos) << error;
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
  EXPECT_EQ(run.lines, (std::vector<std::string>{"picture", "background", "escape", "console", "quiet",
                                                 "probe", "caption"}));
}

TEST_F(RecorderTest, ListsTheOperationsItCanMakeFailAndHelpNamesThemAll) {
  const Recording list = record({"--list-failures"});
  EXPECT_EQ(list.code, 0);
  const Recording help = record({"--help"});
  ASSERT_EQ(list.lines.size(), qj::kFailingOperationNames.size());
  for (std::size_t i = 0; i < list.lines.size(); ++i) {
    EXPECT_EQ(list.lines[i], qj::kFailingOperationNames[i]);
    EXPECT_NE(help.out.find(list.lines[i]), std::string::npos) << list.lines[i];
  }
}

TEST_F(RecorderTest, HelpNamesEveryOptionVerbOutputLineAndExitCode) {
  const Recording run = record({"--help"});
  ASSERT_EQ(run.code, 0);
  // Literal fragments of the help text, so rewording an option, an output line or the exit codes
  // there means changing them here.
  for (const char* named : {"--no-display", "--fail OP", "InitSprite3DSystem", "Begin3DPass", "--desktop-picture",
                            "red x mod 256, green y mod 256, blue (x + y) mod 256", "--tick", "tap KEY",
                            "focus off", "caption WINDOW | TEXT", "cursor hidden", "distinct grids",
                            "Exit status", "given once"})
    EXPECT_NE(run.out.find(named), std::string::npos) << named;
}

TEST_F(RecorderTest, TheRunsOptionsReachTheDevice) {
  const std::string picture = (dir / "desktop.png").string();
  fs::create_directories(dir);
  {
    // Makes the picture with the recorder's own PNG writer, then renames it because that writer
    // chooses the name from the frame number.
    qj::Surface desktop = qj::Surface::make(5, 3, qj::PixelFormat::Rgb888);
    reinterpret_cast<std::uint32_t*>(desktop.row(0))[1] = 0x102030;  // red 0x10, green 0x20, blue 0x30
    FrameDirectory frames;
    std::string error;
    ASSERT_TRUE(frames.open(dir, error)) << error;
    ASSERT_TRUE(frames.writePng(1, desktop, error)) << error;
    fs::rename(dir / "frame-00001.png", picture);
  }
  // Fail lists turn single digits of `ops` to 0: sprite system, sprite and window are digits 1, 4
  // and 7, giving 0110110. --no-display clears the last two, full screen and window. The probe
  // does not call the 3D operations, so failing them changes no digit. The picture's 5 x 3 wins
  // over --desktop 640x480x16, and its corner has red in the low byte: 16 + 32 * 256 + 48 * 65536
  // = 3153936.
  const struct {
    std::vector<std::string> args;
    std::string says;
  } cases[] = {
      {{}, "tick=10000 ops=1111111 desktop=1920x1080 picture=0x0"},
      {{"--tick", "4294967295"}, "tick=4294967295 ops="},
      {{"--tick", "0"}, "tick=0 ops="},
      {{"--no-display"}, "ops=1111100 desktop=none"},
      {{"--fail", "InitSpriteSystem,MakeSprite,OpenAppWindow"}, "ops=0110110 "},
      {{"--fail", "InitKeyboardInput,InitMouseInput,LoadFontFace,OpenFullScreen"}, "ops=1001001 "},
      {{"--fail", "MakeSprite3D,Begin3DPass,InitSprite3DSystem"}, "ops=1111111 "},
      {{"--desktop-picture", picture, "--desktop", "640x480x16"},
       "desktop=5x3 picture=5x3 corner=" + std::to_string(0x10 + 0x20 * 256 + 0x30 * 65536)},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"probe"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Recording run = record(args);
    ASSERT_EQ(run.code, 0) << run.err;
    ASSERT_FALSE(run.lines.empty());
    EXPECT_NE(run.lines[0].find(c.says), std::string::npos) << run.lines[0] << "\n  wanted: " << c.says;
  }
  // Absent, a directory, and a file that is no PNG: each must be refused with the option's name.
  for (const std::string& bad : {(dir / "absent.png").string(), dir.string(), script("not a picture")}) {
    const Recording run = record({"probe", "--desktop-picture", bad});
    EXPECT_EQ(run.code, 2) << bad;
    EXPECT_NE(run.err.find("--desktop-picture"), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty());
  }
}

TEST_F(RecorderTest, PrintsCaptionAndCursorChangesInOrderWithTheMessages) {
  const Recording run = record({"caption", "--frames", "5"});
  ASSERT_EQ(run.code, 0) << run.err;
  ASSERT_EQ(run.lines.size(), 7u) << run.out;
  // The last line is left out because its times differ from run to run.
  EXPECT_EQ(std::vector<std::string>(run.lines.begin(), run.lines.end() - 1),
            (std::vector<std::string>{"message before | x | 0", "caption 3 | fps 60\\r\\n", "cursor hidden",
                                      "cursor shown", "caption 3 | fps 59", "message after | y | 0"}));
}

// Standard output closed or full: the report is lost, which is an error (it was exit 0).
TEST_F(RecorderTest, AnUnwritableStandardOutputExitsWith2) {
  // A recorded run, --list and --help reach finishOutput by different paths, so each is tried.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"picture", "--frames", "2"}, {"--list"}, {"--help"}}) {
    RefusingBuffer refusing;
    std::ostream out(&refusing);
    const Recording run = recordInto(args, out);
    EXPECT_EQ(run.code, 2) << args[0];
    EXPECT_NE(run.err.find("cannot write the standard output"), std::string::npos) << run.err;
  }
}

TEST_F(RecorderTest, RefusesScriptsThatAreNotReadableRegularFilesOrHaveHugeLines) {
  fs::create_directories(dir);
  const std::string longLine = std::string(5000, 'x');
  // Exactly 4096 characters pass the length check and fail later as a frame number, so the limit
  // is inclusive. The megabyte of zero bytes has no line feed and counts as one line, quoted in
  // escaped form.
  const struct {
    std::string input;
    const char* says;
  } cases[] = {
      {dir.string(), "not a regular file"},
      {"/dev/zero", "not a regular file"},
      {"/dev/null", "not a regular file"},
      {script("1 close\n" + longLine + "\n"), "line 2: longer than 4096 bytes"},
      {script(std::string(1 << 20, '\0')), "line 1: longer than 4096 bytes: \"\\x00\\x00"},
      {script(std::string(4096, '1')), "line 1: the frame must be"},
      {script("1 down Left\n2 press \x1b[2J" + std::string(300, 'z') + "\n"), "line 2: unknown event \"press\": \"2 press \\x1b[2Jzz"},
  };
  for (const auto& c : cases) {
    const Recording run = record({"picture", "--input", c.input});
    EXPECT_EQ(run.code, 2) << c.says;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err.substr(0, 300);
    // The bad line is quoted short and escaped: no raw control bytes reach the terminal.
    EXPECT_LT(run.err.size(), 1000u + dir.string().size()) << c.says;
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos);
    EXPECT_EQ(run.err.find('\0'), std::string::npos);
    EXPECT_TRUE(run.out.empty());
  }
}

TEST_F(RecorderTest, AnOutputDirectoryThatCannotBeWrittenIsRefusedBeforeTheRun) {
  fs::create_directories(dir);
  std::ofstream(dir / "plain") << "a file";
  // A path below a plain file, the plain file itself, and a folder of the proc file system, where
  // files cannot be created.
  for (const std::string& out : {(dir / "plain" / "frames").string(), (dir / "plain").string(),
                                 std::string("/proc/self")}) {
    const Recording run = record({"picture", "--frames", "9", "--out", out});
    EXPECT_EQ(run.code, 2) << out;
    EXPECT_NE(run.err.find("output directory"), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty()) << "the program ran: " << run.out;
  }
}

TEST_F(RecorderTest, FramesNeverGoThroughLinksPlantedInTheDirectory) {
  fs::create_directories(dir / "frames");
  const fs::path victim = dir / "victim";
  std::ofstream(victim) << "keep";
  // One link stands at a final name, the other at the temporary name of the second frame;
  // following either would overwrite `victim`.
  fs::create_symlink(victim, dir / "frames" / "frame-00001.png");
  fs::create_symlink(victim, dir / "frames" / ".frame-00002.png.part");
  const Recording run = record({"picture", "--frames", "2", "--out", (dir / "frames").string()});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(read(victim), "keep");
  for (const char* name : {"frame-00001.png", "frame-00002.png"}) {
    // symlink_status looks at the entry itself; a plain status would follow a remaining link and
    // accept it.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "frames" / name))) << name;
    EXPECT_EQ(readPng(dir / "frames" / name).width, 40) << name;
  }
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir / "frames")) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"frame-00001.png", "frame-00002.png"})) << "no part file is left";
}

// A folder used before: the frame files of an earlier, longer run go (ours only, by
// their exact names), so that it holds this run's frames alone; whatever else is there
// stays.
TEST_F(RecorderTest, AReusedOutputFolderEndsWithThisRunsFramesAlone) {
  // Two earlier runs of different length and kind go first, so PNG, .txt and .attr names have all
  // been used before the run under test.
  ASSERT_EQ(record({"picture", "--frames", "5", "--out", dir}).code, 0);
  ASSERT_EQ(record({"console", "--frames", "3", "--out", dir, "--console", "4x2"}).code, 0);
  // Near misses of a frame name (too few digits, an extra ending, a letter among the digits,
  // another type) and one unrelated name.
  const std::vector<std::string> others = {"frame-1.png", "frame-00001.png.bak", "frame-0000x.png",
                                           "notes.txt", "frame-00002.gif"};
  for (const std::string& name : others) std::ofstream(dir / name) << "keep";
  // Although hidden, this name would appear in files(), so the comparison below also shows that it
  // was removed.
  std::ofstream(dir / ".frame-00007.png.part") << "left by a stopped run";
  const Recording run = record({"picture", "--frames", "2", "--out", dir});
  ASSERT_EQ(run.code, 0) << run.err;
  std::vector<std::string> expected = {"frame-00001.png", "frame-00002.png"};
  expected.insert(expected.end(), others.begin(), others.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(files(), expected);
  for (const std::string& name : others) EXPECT_EQ(read(dir / name), "keep") << name;
}

// What --out names must be a folder: anything else is said for what it is, before the run.
TEST_F(RecorderTest, AnOutputPathThatIsNoFolderSaysWhatItIs) {
  fs::create_directories(dir);
  // The target is relative and does not exist; the message has to quote it as stored in the link.
  fs::create_symlink("missing/place", dir / "dangling");
  std::ofstream(dir / "file") << "x";
  fs::create_symlink("file", dir / "to-file");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  fs::create_directories(dir / "folder");
  fs::create_symlink("folder", dir / "to-folder");
  const struct {
    std::string out;
    std::string says;  // after the path
  } cases[] = {
      {"dangling", " is a link to \"missing/place\", which does not exist"},
      {"file", " is a regular file, not a directory"},
      {"to-file", " is a link to a regular file, not a directory"},
      {"fifo", " is a FIFO, not a directory"},
  };
  for (const auto& c : cases) {
    const std::string out = (dir / c.out).string();
    const Recording run = record({"picture", "--out", out});
    EXPECT_EQ(run.code, 2) << c.out;
    // The whole message is compared, so nothing may be printed before or after it.
    EXPECT_EQ(run.err, "qjrecord: the output directory \"" + out + "\"" + c.says + "\n");
    EXPECT_TRUE(run.out.empty()) << "the program ran: " << run.out;
  }
  // A link to a folder is a folder.
  EXPECT_EQ(record({"picture", "--frames", "1", "--out", (dir / "to-folder").string()}).code, 0);
  EXPECT_TRUE(fs::exists(dir / "folder" / "frame-00001.png"));
}

// A frame's name held by a FIFO (or a device, a socket, a folder) is not ours to replace,
// nor is the name the check before the run writes: the run is refused before it starts,
// and nothing in the folder changes.
TEST_F(RecorderTest, ANameHeldByAnythingButAFileOrALinkIsRefused) {
  // The two refusals come from different checks: a frame name gives the wording of
  // whyNotReplaceable, the probe name that of createNew.
  const struct {
    const char* name;
    std::string says;
  } cases[] = {
      {"frame-00002.png", "cannot use the output directory: " + (dir / "frame-00002.png").string() +
                              " is a FIFO; only a regular file is replaced"},
      {".qjrecord-probe", "cannot write into the output directory \"" + dir.string() +
                              "\": a FIFO is in its place; only a regular file is replaced"},
  };
  for (const auto& c : cases) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    // An earlier run's file, which a run that goes ahead would remove; it must survive a refused
    // one.
    std::ofstream(dir / "frame-00009.png") << "earlier";
    ASSERT_EQ(::mkfifo((dir / c.name).c_str(), 0600), 0);
    const Recording run = record({"picture", "--frames", "3", "--out", dir});
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(run.err, "qjrecord: " + c.says + "\n");
    EXPECT_TRUE(run.out.empty());
    std::vector<std::string> expected = {c.name, "frame-00009.png"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(files(), expected);
    EXPECT_EQ(read(dir / "frame-00009.png"), "earlier");
  }
}

TEST(FrameFileNames, OnlyTheNamesARunWrites) {
  for (const char* ours : {"frame-00001.png", "frame-00001.txt", "frame-00001.attr", "frame-123456789.png"})
    EXPECT_TRUE(isFrameFileName(ours)) << ours;
  // The type is case-sensitive, the number must be digits throughout (frame--0001 has a minus sign
  // in it), and nothing may stand before or after.
  for (const char* theirs : {"frame-0001.png", "frame-00001.png.bak", "frame-00001.PNG", "frame-0000x.txt",
                             "frame-00001", "xframe-00001.png", "frame--0001.png", ".frame-00001.png.part"})
    EXPECT_FALSE(isFrameFileName(theirs)) << theirs;
}

// Names and arguments with control characters are escaped wherever the recorder prints
// them, and so are the control characters in a program's texts.
static int escapesProgram() {
  const Handle window = OpenAppWindow(1, 0, 0, 8, 8, "");
  OpenScreenInWindow(window, 0, 0, 8, 8, 0, 0, 0);
  // Mixes a tab, an escape sequence, DEL and a line end, so both the short escapes and the \x form
  // are needed.
  SetWindowCaption(1, "a\tb\x1b[2J\x7f\r\n");
  return 0;
}

TEST_F(RecorderTest, ControlCharactersNeverReachTheTerminal) {
  const std::vector<RegisteredProgram> programs = {{"escapes", escapesProgram}};
  std::ostringstream out, err;
  ASSERT_EQ(runRecorder({"escapes"}, programs, out, err), 0) << err.str();
  EXPECT_EQ(out.str().substr(0, out.str().find('\n')), "caption 1 | a\\tb\\x1b[2J\\x7f\\r\\n");

  fs::create_directories(dir);
  // `shown` is the same path in the shell's $'...' quoting, where ESC is written \e; captions use
  // \x1b for it.
  const std::string forged = (dir / "x\n\x1b[31m").string(), shown = "$'" + dir.string() + "/x\\n\\e[31m'";
  const struct {
    std::vector<std::string> args;
    std::string says;
  } cases[] = {
      {{"picture", "--input", forged}, "cannot read the script " + shown + ": No such file or directory"},
      {{"picture", "--desktop-picture", forged}, "--desktop-picture: " + shown + " is not a readable file"},
      {{"picture", "--animate", forged + "/a.webp"}, "cannot write the animation $'" + dir.string() + "/x\\n\\e[31m/a.webp'"},
      {{"no\x1b[31m"}, "unknown program $'no\\e[31m'"},
      {{"picture", "--frames", "\x1b[31m"}, "--frames takes a whole number from 1, not $'\\e[31m'"},
      {{"picture", "--\x1b[31m"}, "unknown option $'--\\e[31m'"},
  };
  // The forged directory must not exist yet, since the first cases rely on the path not being
  // found; it is made after the loop.
  for (const auto& c : cases) {
    const Recording run = record(c.args);
    EXPECT_EQ(run.code, 2);
    // on the first line, which no line feed of the name broke
    const std::string firstLine = run.err.substr(0, run.err.find('\n'));
    EXPECT_NE(firstLine.find(c.says), std::string::npos) << run.err << "\n  wanted: " << c.says;
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << run.err;
  }
  ::mkdir(forged.c_str(), 0755);
  ::mkfifo((forged + "/frame-00001.png").c_str(), 0600);
  // Now the folder exists and holds a FIFO at a frame's name, so the refusal prints the path built
  // from both parts.
  const Recording run = record({"picture", "--out", forged});
  EXPECT_NE(run.err.find(" $'" + dir.string() + "/x\\n\\e[31m/frame-00001.png' is a FIFO"), std::string::npos) << run.err;
}
