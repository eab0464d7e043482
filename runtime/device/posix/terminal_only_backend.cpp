/*
 * Joins the system clock, a display that shows nothing, the terminal's console and desktop dialogs
 * into one backend.
 */
#include "device/posix/terminal_only_backend.h"

#include "device/gtk/desktop_dialogs.h"
#include "device/no_display.h"
#include "device/posix/posix_clock.h"
#include "device/terminal/terminal_console.h"

namespace qj {

namespace {

class TerminalOnlyBackend final : public Backend {
 public:
  // The backend keeps ownership, so it must outlive these pointers; the null stands for the run
  // hooks.
  Devices roles() override { return {&clock_, &display_, console_.get(), dialogs_.get(), nullptr}; }
  std::optional<std::uint32_t> chosenSeed() override { return std::nullopt; }
  void programEnded(int) override {}

 private:
  PosixClock clock_;
  NoDisplay display_;
  std::unique_ptr<ConsoleDevice> console_ = makeTerminalConsole();
  std::unique_ptr<DialogDevice> dialogs_ = makeDesktopDialogs();
};

bool alwaysRuns() { return true; }
std::unique_ptr<Backend> makeTerminalOnly() { return std::make_unique<TerminalOnlyBackend>(); }

}  // namespace

// constinit fills the row before any dynamic initialisation, so start-up code elsewhere can read
// it.
constinit const BackendRow kTerminalOnlyBackend{"terminal", alwaysRuns, makeTerminalOnly};

}  // namespace qj
