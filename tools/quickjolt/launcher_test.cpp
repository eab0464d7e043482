#include "launcher.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

struct Case {
  std::vector<std::string> args;
  int code;
  const char* out;  // a part of standard output ("" for none)
  const char* err;  // a part of standard error ("" for none)
};

TEST(Launcher, AnswersWithoutStartingAProgram) {
  const Case cases[] = {
      {{}, 0, "  bricks          Keep the ball in play", ""},
      {{}, 0, "keys: Left / Right move the paddle", ""},
      {{"--help"}, 0, "Usage: quickjolt [NAME [ARGUMENT...]]", ""},
      {{"--version"}, 0, "quickjolt 0.", ""},
      {{"--bogus"}, 2, "", "quickjolt: unknown option \"--bogus\"\nTry \"quickjolt --help\"."},
      {{"nosuch"}, 2, "", "quickjolt: no program is named \"nosuch\"\nThe programs are: bricks "},
      {{"../bin/bricks"}, 2, "", "no program is named \"../bin/bricks\""},
      {{"Bricks"}, 2, "", "no program is named \"Bricks\""},
      {{"x\n\x1b[31m"}, 2, "", "no program is named $'x\\n\\e[31m'"},
  };
  for (const Case& c : cases) {
    std::ostringstream out, err;
    const launcher::Program* chosen = nullptr;
    EXPECT_EQ(launcher::decide(c.args, out, err, chosen), c.code) << c.out << c.err;
    EXPECT_EQ(chosen, nullptr);
    EXPECT_NE(out.str().find(c.out), std::string::npos) << out.str();
    EXPECT_NE(err.str().find(c.err), std::string::npos) << err.str();
    if (*c.out == '\0') {
      EXPECT_EQ(out.str(), "");
    }
    if (*c.err == '\0') {
      EXPECT_EQ(err.str(), "");
    }
  }
}

TEST(Launcher, ListsEveryProgramWithItsKeys) {
  std::ostringstream out, err;
  const launcher::Program* chosen = nullptr;
  launcher::decide({}, out, err, chosen);
  for (const launcher::Program& program : launcher::programs()) {
    EXPECT_NE(out.str().find("  " + std::string(program.name) + " "), std::string::npos) << program.name;
    EXPECT_STRNE(program.description, "");
    EXPECT_STRNE(program.keys, "");
  }
}

TEST(Launcher, ChoosesTheNamedProgramWithItsArguments) {
  std::ostringstream out, err;
  const launcher::Program* chosen = nullptr;
  EXPECT_EQ(launcher::decide({"plasma", "--extra"}, out, err, chosen), -1);
  ASSERT_NE(chosen, nullptr);
  EXPECT_STREQ(chosen->name, "plasma");
  EXPECT_EQ(out.str() + err.str(), "");
}

TEST(Launcher, FindsTheInstalledProgramsFolderElseItsOwn) {
  namespace fs = std::filesystem;
  const fs::path prefix = fs::temp_directory_path() / ("qj-launcher-" + std::to_string(::getpid()));
  fs::create_directories(prefix / "bin");
  const launcher::Program plasma{"plasma", "", ""};
  const std::string launcherPath = (prefix / "bin" / "quickjolt").string();
  EXPECT_EQ(launcher::programPath(launcherPath, plasma), (prefix / "bin" / "plasma").string());
  fs::create_directories(prefix / "lib" / "quickjolt" / "plasma");  // a folder is not a program
  EXPECT_EQ(launcher::programPath(launcherPath, plasma), (prefix / "bin" / "plasma").string());
  fs::remove(prefix / "lib" / "quickjolt" / "plasma");
  std::ofstream(prefix / "lib" / "quickjolt" / "plasma") << "#!/bin/sh\n";
  EXPECT_EQ(launcher::programPath(launcherPath, plasma),
            (prefix / "bin" / ".." / "lib" / "quickjolt" / "plasma").string());
  fs::remove_all(prefix);
}

}  // namespace
