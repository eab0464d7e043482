// The dialog operations: the device in use shows them.
#include "device/device.h"
#include "device/dialog_device.h"
#include "quickjolt/quickjolt.h"

// The device is looked up on each call; the arguments and the chosen path pass through unchanged.
std::string ChooseOpenFile(const std::string& title, const std::string& defaultPath,
                           const std::string& pattern, int index) {
  return qj::dialogDevice().chooseOpenFile(title, defaultPath, pattern, index);
}

// The flags are not interpreted here, and the number returned is the device's own.
int ShowMessageBox(const std::string& title, const std::string& text, int flags) {
  return qj::dialogDevice().showMessageBox(title, text, flags);
}
