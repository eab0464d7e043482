// A fresh runtime on a headless device for each test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>

#include "core/runtime_state.h"
#include "device/headless/headless_device.h"
#include "quickjolt/quickjolt.h"

class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override { start(qj::HeadlessOptions()); }
  void TearDown() override { stop(); }

  void start(qj::HeadlessOptions options) {
    headless = std::make_unique<qj::HeadlessDevice>(std::move(options));
    qj::setDevice(headless.get());
    qj::startRuntime(1);
  }
  void stop() {
    if (!headless) return;
    qj::stopRuntime();
    qj::setDevice(nullptr);
    headless.reset();
  }
  // Restarts with a script of input events.
  void restartWith(const std::string& script, int rowPadding = 0) {
    stop();
    qj::HeadlessOptions options;
    std::string error;
    EXPECT_TRUE(qj::parseScript(script, options.script, error)) << error;
    options.rowPadding = rowPadding;
    start(std::move(options));
  }

  // An 800 x 600 screen in a window, drawn on.
  void openWindowScreen(int width = 800, int height = 600) {
    const Handle window = OpenAppWindow(0, 0, 0, width, height, "");
    ASSERT_NE(window, 0);
    ASSERT_TRUE(OpenScreenInWindow(window, 0, 0, width, height, 0, 0, 0));
  }

  std::unique_ptr<qj::HeadlessDevice> headless;
};

using Point = std::pair<int, int>;
