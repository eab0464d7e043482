/*
 * Joins a clock, a display, a terminal console and desktop dialogs into one backend, reached
 * through a constant row. The row's factory sets up signal catching, then builds the object. Its
 * roles are plain pointers to members, valid only while the backend lives.
 */
#include "device/sdl/sdl_backend.h"

#include <cstdlib>
#include <cstring>

#include "device/common/screen_aside_dialogs.h"
#include "device/gtk/desktop_dialogs.h"
#include "device/posix/close_signals.h"
#include "device/posix/posix_clock.h"
#include "device/sdl/sdl_display.h"
#include "device/sdl/sdl_video.h"
#include "device/terminal/terminal_console.h"

namespace qj {

namespace {

bool environmentSays(const char* name, const char* value) {
  const char* set = std::getenv(name);
  return set && std::strcmp(set, value) == 0;
}

// The defaults differ: with both variables unset, stats is false and sharedPixels true;
// QJ_SHARED_PIXELS=no also leaves it true, since only an exact "0" matches.
SdlDisplayOptions optionsOfEnvironment() {
  SdlDisplayOptions options;
  options.stats = environmentSays("QJ_STATS", "1");
  options.sharedPixels = !environmentSays("QJ_SHARED_PIXELS", "0");
  return options;
}

// The close signals are caught from the start (makeSdlBackend); the dialogs watch their
// pipe.
class SdlBackend final : public Backend {
 public:
  SdlBackend()
      : display_(clock_, optionsOfEnvironment()),
        console_(makeTerminalConsole()),
        dialogs_(display_, makeDesktopDialogs(closeSignalFd())) {}

  Devices roles() override { return {&clock_, &display_, console_.get(), &dialogs_, nullptr}; }
  std::optional<std::uint32_t> chosenSeed() override { return std::nullopt; }
  void programEnded(int) override {}

 private:
  // Declaration order is construction order: display_ takes clock_, and dialogs_ takes display_.
  PosixClock clock_;
  SdlDisplay display_;
  std::unique_ptr<ConsoleDevice> console_;
  ScreenAsideDialogs dialogs_;
};

std::unique_ptr<Backend> makeSdlBackend() {
  // Comes first because the constructor passes closeSignalFd() to the dialogs.
  catchCloseSignals();
  return std::make_unique<SdlBackend>();
}

}  // namespace

// constinit makes the row ready before any dynamic initializer runs.
constinit const BackendRow kSdlBackend{"sdl", sdlCanRun, makeSdlBackend};

}  // namespace qj
