// The display role on SDL2: windows and full screens that show our finished pixels, the
// keyboard and mouse from SDL's events, and on X11 the keys and pixels of the whole
// desktop.
#pragma once

#include <SDL2/SDL.h>

#include <deque>
#include <map>
#include <memory>

#include "device/clock_device.h"
#include "device/common/key_state.h"
#include "device/common/present_stats.h"
#include "device/common/screen_aside_dialogs.h"
#include "device/display_device.h"
#include "device/sdl/sdl_typed_text.h"
#include "device/sdl/sdl_window.h"
#include "device/x11/x11_desktop.h"
#include "device/x11/x_pointer.h"

namespace qj {

struct SdlDisplayOptions {
  bool stats = false;        // QJ_STATS=1: the presents' figures on standard error at the end
  bool sharedPixels = true;  // QJ_SHARED_PIXELS=0: every present copies, as over a remote display
};

class SdlDisplay final : public DisplayDevice, public ScreenStepper {
 public:
  SdlDisplay(ClockDevice& clock, SdlDisplayOptions options);
  ~SdlDisplay() override;

  std::optional<DesktopMode> desktop() override;
  bool openWindow(int id, const WindowRequest& request) override;
  void closeWindow(int id) override;
  void setCaption(int id, const std::string& title) override;
  void setWindowBackground(int id, int colour) override;
  void showPixels(int id, const Surface& pixels) override;
  bool showStretched(int id, const Surface& source, int partX, int partY, int partWidth, int partHeight,
                     int frameWidth, int frameHeight) override;
  bool canReadShownFrame(int id, int width, int height, PixelFormat format) override;
  bool readShownFrame(int id, Surface& frame) override;
  std::shared_ptr<PixelHome> sharedPixels(int id, int width, int height, PixelFormat format) override;
  void waitForRetrace(int id) override;

  bool windowHasFocus(int id) override;
  bool windowPosition(int id, int& x, int& y) override;
  bool windowOuterPosition(int id, int& x, int& y) override;

  WindowEvent nextEvent(bool wait) override;
  void pumpInput() override;
  bool scanCodeDown(int scanCode) override { return keys_.scanCodeDown(scanCode); }
  bool takeScanCodePress(int scanCode) override { return keys_.takeScanCodePress(scanCode); }
  bool virtualKeyDown(int virtualKey) override { return keys_.virtualKeyDown(virtualKey); }
  bool virtualKeyDownAnywhere(int virtualKey) override;
  std::string takeReleasedText() override { return keys_.takeReleasedText(); }

  bool mousePosition(int id, int& x, int& y) override;
  void setCursorShown(bool shown) override;
  bool warpCursor(int desktopX, int desktopY) override;
  bool readDesktop(int x, int y, Surface& into) override { return x11_.readRoot(x, y, into); }

  bool stepScreensAside() override;
  void bringScreensBack() override;

 private:
  // After a present: its figures, and the pointer hidden once the first picture shows.
  void noteShown(SdlWindow& w, std::uint64_t start, bool shown);
  void noteLostWindows();
  SdlWindow* windowOf(Uint32 sdlId);
  void take(const SDL_Event& e);
  void takeWindowEvent(const SDL_WindowEvent& e);
  void sayStats();

  ClockDevice& clock_;
  std::map<int, SdlWindow> windows_;
  std::deque<WindowEvent> queue_;
  KeyState keys_;
  SdlTypedText typed_;
  X11Desktop x11_;
  XPointer pointer_;
  bool keepVideoToTheEnd_ = false;  // a window was lost: SDL would wait for it for ever
  std::unique_ptr<PresentStats> stats_;
  bool sharedPixelsOn_ = true;
};

}  // namespace qj
