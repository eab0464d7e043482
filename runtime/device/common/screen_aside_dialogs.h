// The desktop's dialogs, shown with every full screen stepped aside first: a full screen
// stays above ordinary windows, and a box behind it could be neither seen nor answered.
// The screens come back when the box is gone.
#pragma once

#include <memory>

#include "device/dialog_device.h"

namespace qj {

// What steps the screens aside: the display that has them.
class ScreenStepper {
 public:
  virtual ~ScreenStepper() = default;
  // Hides every full screen; true when there was one.
  virtual bool stepScreensAside() = 0;
  // Shows the full screens again in front, with their last picture.
  virtual void bringScreensBack() = 0;
};

class ScreenAsideDialogs final : public DialogDevice {
 public:
  ScreenAsideDialogs(ScreenStepper& screens, std::unique_ptr<DialogDevice> dialogs)
      : screens_(screens), dialogs_(std::move(dialogs)) {}
  std::string chooseOpenFile(const std::string& title, const std::string& defaultPath,
                             const std::string& pattern, int index) override;
  int showMessageBox(const std::string& title, const std::string& text, int flags) override;

 private:
  ScreenStepper& screens_;
  std::unique_ptr<DialogDevice> dialogs_;
};

}  // namespace qj
