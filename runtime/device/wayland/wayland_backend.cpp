/*
 * Joins a compositor connection, the clock, the terminal's console and the dialogs into the
 * devices a program runs on. The probe opens a connection only to see that it can and drops it at
 * once; the maker opens another, which the backend's display takes over. If that second one fails,
 * roles() gives out the NoDisplay member instead.
 */
#include "device/wayland/wayland_backend.h"

#include <cstdlib>
#include <cstring>

#include "device/gtk/desktop_dialogs.h"
#include "device/no_display.h"
#include "device/posix/close_signals.h"
#include "device/posix/posix_clock.h"
#include "device/terminal/terminal_console.h"
#include "device/wayland/wayland_display.h"

namespace qj {

namespace {

bool environmentSays(const char* name, const char* value) {
  const char* set = std::getenv(name);
  return set && std::strcmp(set, value) == 0;
}

class WaylandBackend final : public Backend {
 public:
  explicit WaylandBackend(std::unique_ptr<WaylandConnection> connection) {
    WaylandDisplayOptions options;
    options.stats = environmentSays("QJ_STATS", "1");
    // On unless the variable is exactly "0", while stats are off unless theirs is exactly "1";
    // unset matches neither.
    options.sharedPixels = !environmentSays("QJ_SHARED_PIXELS", "0");
    // The compositor may have gone since it was found: the run then has no display.
    if (connection) display_ = std::make_unique<WaylandDisplay>(clock_, std::move(connection), options);
  }

  Devices roles() override {
    DisplayDevice* display = display_ ? static_cast<DisplayDevice*>(display_.get()) : &noDisplay_;
    return {&clock_, display, console_.get(), dialogs_.get(), nullptr};
  }
  std::optional<std::uint32_t> chosenSeed() override { return std::nullopt; }
  void programEnded(int) override {}

 private:
  // Declared before display_, so it is destroyed after the display that was given it.
  PosixClock clock_;
  std::unique_ptr<WaylandDisplay> display_;
  NoDisplay noDisplay_;
  std::unique_ptr<ConsoleDevice> console_ = makeTerminalConsole();
  std::unique_ptr<DialogDevice> dialogs_ = makeDesktopDialogs(closeSignalFd());
};

bool waylandCanRun() { return WaylandConnection::open() != nullptr; }

// The close signals are caught from the start; the display's waits and the dialogs see them.
std::unique_ptr<Backend> makeWaylandBackend() {
  // Comes before the backend is built, because its dialogs_ initializer asks for closeSignalFd().
  catchCloseSignals();
  return std::make_unique<WaylandBackend>(WaylandConnection::open());
}

}  // namespace

constinit const BackendRow kWaylandBackend{"wayland", waylandCanRun, makeWaylandBackend};

}  // namespace qj
