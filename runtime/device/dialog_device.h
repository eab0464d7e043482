// The dialogs role: the desktop's standard dialogs, the open-file chooser and the message
// box.
#pragma once

#include <memory>
#include <string>

namespace qj {

class DialogDevice {
 public:
  virtual ~DialogDevice() = default;
  // The chosen path, or an empty text when the user cancelled.
  virtual std::string chooseOpenFile(const std::string& title, const std::string& defaultPath,
                                     const std::string& pattern, int index) = 0;
  // Shows a modal box with an OK button; returns the button pressed (1 for OK).
  virtual int showMessageBox(const std::string& title, const std::string& text, int flags) = 0;
};

}  // namespace qj
