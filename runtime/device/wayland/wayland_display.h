// The display role on a Wayland compositor: windows and full screens as xdg-shell
// toplevels showing our finished pixels from shared memory (a window's drawn in place),
// paced by deadlines in step with the compositor's presentation times and frame
// callbacks, the seat's keys (xkbcommon) and pointer.
#pragma once

#include <climits>
#include <deque>
#include <map>
#include <memory>

#include "device/clock_device.h"
#include "device/common/deadline_pacer.h"
#include "device/common/key_state.h"
#include "device/common/present_stats.h"
#include "device/display_device.h"
#include "device/wayland/key_repeat.h"
#include "device/wayland/row_set.h"
#include "device/wayland/seat_input.h"
#include "device/wayland/text_of_keys.h"
#include "device/wayland/wayland_connection.h"

struct libdecor;

namespace qj {

class ShmBuffer;
class ShmPixelHome;
struct WaylandWindow;

struct WaylandDisplayOptions {
  bool stats = false;  // QJ_STATS=1: the presents' figures on standard error at the end
  bool sharedPixels = true;  // QJ_SHARED_PIXELS=0: every present writes its frame into a buffer
};

class WaylandDisplay final : public DisplayDevice, private InputEvents {
 public:
  WaylandDisplay(ClockDevice& clock, std::unique_ptr<WaylandConnection> connection, WaylandDisplayOptions options);
  ~WaylandDisplay() override;

  std::optional<DesktopMode> desktop() override;
  bool openWindow(int id, const WindowRequest& request) override;
  void closeWindow(int id) override;
  void setCaption(int id, const std::string& title) override;
  void setWindowBackground(int id, int colour) override;
  void showPixels(int id, const Surface& pixels) override;
  // A window's surface lives in the compositor's buffers (see ShmPixelHome).
  std::shared_ptr<PixelHome> sharedPixels(int id, int width, int height, PixelFormat format) override;
  void waitForRetrace(int id) override;

  bool windowHasFocus(int id) override;
  // The compositor keeps where its windows stand to itself: (0, 0).
  bool windowPosition(int id, int& x, int& y) override;
  bool windowOuterPosition(int id, int& x, int& y) override { return windowPosition(id, x, y); }

  WindowEvent nextEvent(bool wait) override;
  void pumpInput() override;
  bool scanCodeDown(int scanCode) override { return keys_.scanCodeDown(scanCode); }
  bool takeScanCodePress(int scanCode) override { return keys_.takeScanCodePress(scanCode); }
  bool virtualKeyDown(int virtualKey) override { return keys_.virtualKeyDown(virtualKey); }
  // Wayland tells a client only of its own windows' keys: "anywhere" is any of ours.
  bool virtualKeyDownAnywhere(int virtualKey) override;
  std::string takeReleasedText() override { return keys_.takeReleasedText(); }

  bool mousePosition(int id, int& x, int& y) override;
  void setCursorShown(bool shown) override;
  // A Wayland client cannot move the pointer.
  bool warpCursor(int, int) override { return false; }
  // Through the desktop portal's screenshot (a Wayland client cannot read other surfaces).
  bool readDesktop(int x, int y, Surface& into) override;

 private:
  static constexpr int kNone = INT_MIN;

  libdecor* decorations();
  WaylandWindow* find(int id);
  WaylandWindow* windowOf(const wl_surface* surface);
  const WaylandOutput* firstOutput() const;
  int refreshHz(const WaylandWindow* w) const;
  int scaleOf(const WaylandWindow& w) const;
  void logicalSize(const WaylandWindow& w, int& width, int& height) const;
  void bufferSize(const WaylandWindow& w, int scale120, int& width, int& height) const;
  ShmBuffer* freeBuffer(WaylandWindow& w, int width, int height);
  void commit(WaylandWindow& w, ShmBuffer& b, int scale120, const std::vector<RowBand>& damage);
  void showBlack(WaylandWindow& w);
  bool present(WaylandWindow& w, const Surface& pixels);
  bool presentInPlace(WaylandWindow& w, ShmPixelHome& home);
  ShmBuffer* spareAfterCommit(ShmPixelHome& home);
  void noteLost();
  void endIfLost();

  void keyboardFocus(wl_surface* surface, bool entered) override;
  void key(std::uint32_t key, int virtualKey, const std::string& text, bool down, bool repeats) override;
  void keyRepeat(int perSecond, int delayMillis) override { repeat_.setRate(perSecond, delayMillis); }
  void noteRepeats();
  bool pointerAt(wl_surface* surface, int x, int y) override;
  void button(bool down) override;

  ClockDevice& clock_;
  std::unique_ptr<WaylandConnection> connection_;
  libdecor* decorations_ = nullptr;  // the windows' frames, from the first window on
  std::unique_ptr<SeatInput> input_;
  std::map<int, std::unique_ptr<WaylandWindow>> windows_;
  std::deque<WindowEvent> queue_;
  KeyState keys_;
  TextOfKeys texts_;
  KeyRepeat repeat_;
  int repeatVirtualKey_ = 0;  // the repeating key's
  std::string repeatText_;    // what each of its repeats types
  int pointerWindow_ = kNone;
  int pointerX_ = -1, pointerY_ = -1;
  std::unique_ptr<PresentStats> stats_;
  bool lostNoted_ = false;  // the compositor went and the windows were told
  bool sharedPixelsOn_;
};

}  // namespace qj
