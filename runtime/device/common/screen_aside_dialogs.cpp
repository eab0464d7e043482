/*
 * Wraps another dialog device: each call hides the full screens, runs the wrapped dialog to its
 * end and hands its result back unchanged.
 */
#include "device/common/screen_aside_dialogs.h"

namespace qj {

std::string ScreenAsideDialogs::chooseOpenFile(const std::string& title, const std::string& defaultPath,
                                               const std::string& pattern, int index) {
  const bool stepped = screens_.stepScreensAside();
  std::string path = dialogs_->chooseOpenFile(title, defaultPath, pattern, index);
  // Screens are brought back only when this call hid some.
  if (stepped) screens_.bringScreensBack();
  return path;
}

int ScreenAsideDialogs::showMessageBox(const std::string& title, const std::string& text, int flags) {
  const bool stepped = screens_.stepScreensAside();
  const int button = dialogs_->showMessageBox(title, text, flags);
  if (stepped) screens_.bringScreensBack();
  return button;
}

}  // namespace qj
