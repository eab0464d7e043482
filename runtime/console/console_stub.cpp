// Placeholder console until the console grid lands.
#include "console/console_device.h"
#include "console/console_hooks.h"
#include "core/lifecycle.h"

namespace qj {

namespace {
// open answers false, the interface's sign that there is no terminal, and leaves columns and rows
// as the caller set them.
class NoConsole final : public ConsoleDevice {
 public:
  bool open(int&, int&) override { return false; }
  void close() override {}
};
}  // namespace

std::unique_ptr<ConsoleDevice> makeTerminalConsole() { return std::make_unique<NoConsole>(); }
std::unique_ptr<ConsoleDevice> makeHeadlessConsole(Device&, int, int) {
  return std::make_unique<NoConsole>();
}
void resetConsole() {}
void consoleWillPause() {}
// Always false, as for a console that is not open; state is not written.
bool consoleAnswersKey(int, short&) { return false; }

}  // namespace qj
