// Dialogs under the headless device: the script chooses the file or cancels, and every
// message box is noted and counts as answered with OK.
#include "device/headless/headless_console.h"
#include "device/headless/headless_device.h"

namespace qj {

namespace {

class HeadlessDialogs final : public DialogDevice {
 public:
  explicit HeadlessDialogs(HeadlessDevice& owner) : owner_(owner) {}

  std::string chooseOpenFile(const std::string&, const std::string&, const std::string&,
                             int) override {
    std::optional<std::string> answer = owner_.takeDialogAnswer();
    if (!answer) endProgram(0, true);  // the script has no answer: nothing would come
    return *answer;
  }

  int showMessageBox(const std::string& title, const std::string& text, int flags) override {
    owner_.noteMessage(title + " | " + text + " | " + std::to_string(flags));
    return 1;
  }

 private:
  HeadlessDevice& owner_;
};

}  // namespace

std::unique_ptr<DialogDevice> makeHeadlessDialogs(HeadlessDevice& owner) {
  return std::make_unique<HeadlessDialogs>(owner);
}

}  // namespace qj
