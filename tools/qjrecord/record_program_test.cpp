// qj::recordProgram: a program of one's own recorded from its own command line, with
// qjrecord's options, lines and exit codes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "quickjolt/quickjolt.h"
#include "quickjolt/recorder.h"

namespace fs = std::filesystem;

namespace {

// Presents a 16 x 16 screen in a window until Escape is held.
int ownProgram() {
  const Handle window = OpenAppWindow(0, 0, 0, 16, 16, "");
  OpenScreenInWindow(window, 0, 0, 16, 16, 0, 0, 0);
  for (;;) {
    // The keyboard is polled before the frame is presented, so an Escape scripted for frame 3 ends
    // the program with two frames shown.
    PollKeyboard();
    if (KeyHeld(kScanEscape)) return 0;
    ClearFrame(MakeColour(0, 0, 64));
    PresentFrame();
  }
}

struct Recording {
  int code;
  std::string out, err;
};

// `own --record ARGS...` as main would pass it on: argv[0] is the word "--record".
Recording recordOwn(std::vector<std::string> args) {
  args.insert(args.begin(), "--record");
  // The pointers refer to the strings inside `args`, which must not grow or move until the call is
  // over.
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::ostringstream out, err;
  // recordProgram writes straight to std::cout and std::cerr, so their buffers are swapped for the
  // run. Both go back before `out` and `err` are destroyed, or the global streams would point at
  // dead buffers.
  std::streambuf* const realOut = std::cout.rdbuf(out.rdbuf());
  std::streambuf* const realErr = std::cerr.rdbuf(err.rdbuf());
  const int code = qj::recordProgram("own", ownProgram, static_cast<int>(args.size()), argv.data());
  std::cout.rdbuf(realOut);
  std::cerr.rdbuf(realErr);
  return {code, out.str(), err.str()};
}

// Gives each test a directory named after the process and the test, so parallel runs do not share
// one, and clears it before and after.
class RecordProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("qjrecord-own-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(RecordProgramTest, RecordsItsFramesAndPlaysItsScript) {
  // ownProgram does not end by itself without Escape, so the frame limit ends it and the figures
  // say exit=stopped.
  const Recording frames = recordOwn({"--frames", "3", "--out", dir / "frames"});
  EXPECT_EQ(frames.code, 0) << frames.err;
  EXPECT_NE(frames.out.find("frames=3 "), std::string::npos) << frames.out;
  EXPECT_NE(frames.out.find(" exit=stopped\n"), std::string::npos) << frames.out;
  for (const char* name : {"frame-00001.png", "frame-00002.png", "frame-00003.png"})
    EXPECT_TRUE(fs::exists(dir / "frames" / name)) << name;
  EXPECT_FALSE(fs::exists(dir / "frames" / "frame-00004.png"));

  fs::create_directories(dir);
  std::ofstream(dir / "escape.txt") << "3 down Escape\n";
  // Escape goes down ahead of the third present: two frames are counted and the program's own
  // return value 0 is printed in place of stopped.
  const Recording scripted = recordOwn({"--frames", "100", "--input", dir / "escape.txt"});
  EXPECT_EQ(scripted.code, 0) << scripted.err;
  EXPECT_NE(scripted.out.find("frames=2 "), std::string::npos) << scripted.out;
  EXPECT_NE(scripted.out.find(" exit=0\n"), std::string::npos) << scripted.out;

  // With no options the name alone is passed on, which records the default single frame.
  const Recording plain = recordOwn({});
  EXPECT_EQ(plain.code, 0) << plain.err;
  EXPECT_EQ(plain.out.rfind("frames=1 ", 0), 0u) << plain.out;
}

TEST_F(RecordProgramTest, AnswersAndRefusesAsQjrecordDoes) {
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string out, err;  // each a part of what is printed there
  };
  // A lone --list goes to the recorder as it is, but --list with --frames gets the name `own` put
  // in front and is refused by the option parser. `other` likewise arrives as a second program
  // after `own`.
  const Case cases[] = {
      {{"--list"}, 0, "own\n", ""},
      {{"--list-failures"}, 0, "InitSpriteSystem\n", ""},
      {{"--help"}, 0, "--frames N", ""},
      {{"-h"}, 0, "--input FILE", ""},
      {{"--bogus"}, 2, "", "unknown option \"--bogus\""},
      {{"--frames", "0"}, 2, "", "--frames takes a whole number"},
      {{"--frames"}, 2, "", "needs a value"},
      {{"other"}, 2, "", "one program at a time (got \"own\" and \"other\")"},
      {{"--list", "--frames", "2"}, 2, "", "--list takes nothing else"},
      {{"--input", "/nonexistent/script.txt"}, 2, "", "cannot read the script"},
  };
  for (const Case& c : cases) {
    const Recording run = recordOwn(c.args);
    const std::string label = c.args.empty() ? "" : c.args[0];
    EXPECT_EQ(run.code, c.code) << label << ": " << run.err;
    EXPECT_NE(run.out.find(c.out), std::string::npos) << label << ": " << run.out;
    EXPECT_NE(run.err.find(c.err), std::string::npos) << label << ": " << run.err;
    // Code 2 means refused before the program ran, so no figures line may appear.
    if (c.code == 2) {
      EXPECT_EQ(run.out.find("frames="), std::string::npos) << label;
    }
  }
}

}  // namespace
