// What every in-process test shares: headless options with a parsed input script, and a
// fresh runtime on a headless device for each test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "core/runtime_state.h"
#include "device/headless/headless_device.h"
#include "device/headless/script.h"
#include "device/run_harness.h"
#include "quickjolt/quickjolt.h"

namespace qjtest {

// Headless options playing `script` ("FRAME EVENT ..." lines); a malformed script fails
// the test that wrote it.
inline qj::HeadlessOptions optionsWith(const std::string& script = "", int maxFrames = 0) {
  qj::HeadlessOptions options;
  std::string error;
  EXPECT_TRUE(qj::parseScript(script, options.script, error)) << error;
  options.maxFrames = maxFrames;
  return options;
}

}  // namespace qjtest

// A fresh runtime on a headless device for each test; restart to change the options.
class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override { start(qj::HeadlessOptions()); }
  void TearDown() override { stop(); }

  void start(qj::HeadlessOptions options = {}, std::uint32_t seed = 1) {
    stop();
    headless = std::make_unique<qj::HeadlessDevice>(std::move(options));
    run = std::make_unique<qj::RunScope>(headless->roles(), seed);
  }
  void stop() {
    run.reset();
    headless.reset();
  }
  // Restarts with a script of input events.
  void restartWith(const std::string& script, int rowPadding = 0) {
    qj::HeadlessOptions options = qjtest::optionsWith(script);
    options.rowPadding = rowPadding;
    start(std::move(options));
  }

  // A screen of that size in a window, drawn on.
  void openWindowScreen(int width = 800, int height = 600) {
    const Handle window = OpenAppWindow(0, 0, 0, width, height, "");
    ASSERT_NE(window, 0);
    ASSERT_TRUE(OpenScreenInWindow(window, 0, 0, width, height, 0, 0, 0));
  }

  std::unique_ptr<qj::HeadlessDevice> headless;
  std::unique_ptr<qj::RunScope> run;
};
