// The dialogs module loaded on the first dialog: found, missing or broken, the program gets
// an answer and the user the message.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "device/gtk/desktop_dialogs.h"

namespace {

namespace fs = std::filesystem;

class DialogsLoader : public testing::Test {
 protected:
  void SetUp() override {
    // No display: the loaded module's box falls back to standard error too.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    folder_ = fs::temp_directory_path() / ("qj-dialogs-" + std::to_string(getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path folder_;
};

TEST_F(DialogsLoader, AnswersWhetherTheModuleLoadsOrNot) {
  const fs::path broken = folder_ / "broken";
  fs::create_directories(broken);
  std::ofstream(broken / "libquickjolt-dialogs.so") << "not a shared object";
  const struct {
    std::string name;
    std::vector<std::string> folders;
    int button;             // the message box's answer
    std::string saidFirst;  // on standard error, before the box's own text
  } cases[] = {
      {"found after a folder without it", {folder_.string(), DIALOGS_MODULE_DIR}, 1, ""},
      {"missing", {folder_.string()}, 0, "It was looked for in:\n  " + folder_.string()},
      {"broken", {broken.string()}, 0, "libquickjolt-dialogs.so was not loaded:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto dialogs = qj::makeDesktopDialogsFrom(c.folders);
    testing::internal::CaptureStderr();
    const int button = dialogs->showMessageBox("Title", "first\rsecond", 0);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(button, c.button);
    EXPECT_NE(said.find(c.saidFirst), std::string::npos) << said;
    EXPECT_NE(said.find("Title\nfirst"), std::string::npos) << said;
    // Tried once: the chooser does not say it again and answers as cancelled.
    testing::internal::CaptureStderr();
    EXPECT_EQ(dialogs->chooseOpenFile("Open", "", "All|*.*", 0), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("cannot be shown"), std::string::npos);
  }
}

}  // namespace
