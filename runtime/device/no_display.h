// The display of a run that has none (no backend's display can be reached): no desktop,
// no window opens, no key is down, and each question gets its failure value. The first
// question for the desktop or a window is told why on standard error.
#pragma once

#include "device/display_device.h"

namespace qj {

// "quickjolt: no display" on standard error, followed by `detail` (a library's reason)
// when given: once per process, however many parts of it find no display (the windows,
// the dialogs).
void tellNoDisplay(const char* detail = nullptr);

class NoDisplay final : public DisplayDevice {
 public:
  std::optional<DesktopMode> desktop() override {
    tellOnce();
    return std::nullopt;
  }
  bool openWindow(int, const WindowRequest&) override {
    tellOnce();
    return false;
  }
  void closeWindow(int) override {}
  void setCaption(int, const std::string&) override {}
  void setWindowBackground(int, int) override {}
  void showPixels(int, const Surface&) override {}
  std::shared_ptr<PixelHome> sharedPixels(int, int, int, PixelFormat) override { return nullptr; }
  void waitForRetrace(int) override {}
  bool windowHasFocus(int) override { return false; }
  bool windowPosition(int, int&, int&) override { return false; }
  bool windowOuterPosition(int, int&, int&) override { return false; }
  WindowEvent nextEvent(bool) override { return kEventNone; }
  void pumpInput() override {}
  bool scanCodeDown(int) override { return false; }
  bool takeScanCodePress(int) override { return false; }
  bool virtualKeyDown(int) override { return false; }
  bool virtualKeyDownAnywhere(int) override { return false; }
  std::string takeReleasedText() override { return {}; }
  bool mousePosition(int, int&, int&) override { return false; }
  void setCursorShown(bool) override {}
  bool warpCursor(int, int) override { return false; }
  bool readDesktop(int, int, Surface&) override { return false; }

 private:
  static void tellOnce() { tellNoDisplay(); }
};

}  // namespace qj
