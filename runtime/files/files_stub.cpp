// Placeholder files and dialogs until they land.
#include "core/lifecycle.h"
#include "files/dialog_device.h"

namespace qj {

namespace {
// Shows nothing and answers at once: an empty path for a file, 1 for a message box.
class NoDialogs final : public DialogDevice {
 public:
  std::string chooseOpenFile(const std::string&, const std::string&, const std::string&, int) override {
    return "";
  }
  int showMessageBox(const std::string&, const std::string&, int) override { return 1; }
};
}  // namespace

std::unique_ptr<DialogDevice> makeDesktopDialogs() { return std::make_unique<NoDialogs>(); }
// The device argument is unused; the result behaves just like that of makeDesktopDialogs.
std::unique_ptr<DialogDevice> makeHeadlessDialogs(Device&) { return std::make_unique<NoDialogs>(); }
void resetFiles() {}

}  // namespace qj
