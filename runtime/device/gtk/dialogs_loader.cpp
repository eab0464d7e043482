// The dialogs role as the runtime holds it: a stand-in that loads the dialogs module on its
// first call and hands every call on to the dialogs the module makes. The module stays
// loaded for the rest of the run (GTK cannot be unloaded).
#include <dlfcn.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "device/application_id.h"
#include "device/gtk/desktop_dialogs.h"
#include "device/gtk/dialog_text.h"
#include "device/gtk/dialogs_module.h"
#include "device/modules/runtime_modules.h"
#include "device/no_display.h"
#include "device/x11/x_display_loss.h"

namespace qj {

namespace {

class LoadedDialogs final : public DialogDevice {
 public:
  LoadedDialogs(std::vector<std::string> folders, int closeSignalFd)
      : folders_(std::move(folders)), closeSignalFd_(closeSignalFd) {}

  std::string chooseOpenFile(const std::string& title, const std::string& defaultPath,
                             const std::string& pattern, int index) override {
    if (!loaded()) return "";
    return dialogs_->chooseOpenFile(title, defaultPath, pattern, index);
  }

  int showMessageBox(const std::string& title, const std::string& text, int flags) override {
    if (!loaded()) {
      // The message still reaches the user.
      std::fprintf(stderr, "%s\n%s\n", displayableUtf8(title).c_str(),
                   displayableUtf8(lineFeedsFor(text)).c_str());
      return 0;
    }
    return dialogs_->showMessageBox(title, text, flags);
  }

 private:
  bool loaded() {
    if (tried_) return dialogs_ != nullptr;
    tried_ = true;
    std::string why;
    if (void* module = openRuntimeModule(folders_, kDialogsModuleFile, why)) {
      using Make = DialogDevice* (*)(const qj_dialogs_host*);
      if (auto make = reinterpret_cast<Make>(dlsym(module, kDialogsModuleEntry))) {
        const qj_dialogs_host host{applicationId().c_str(), closeSignalFd_, tellNoDisplay,
                                   endQuietlyOnDisplayLoss};
        dialogs_.reset(make(&host));
        return true;
      }
      why = std::string(kDialogsModuleFile) + " has no entry point " + kDialogsModuleEntry;
    }
    std::fprintf(stderr, "quickjolt: the dialogs cannot be shown: %s\n", why.c_str());
    return false;
  }

  std::vector<std::string> folders_;
  int closeSignalFd_;
  bool tried_ = false;
  std::unique_ptr<DialogDevice> dialogs_;
};

}  // namespace

std::unique_ptr<DialogDevice> makeDesktopDialogs(int closeSignalFd) {
  return makeDesktopDialogsFrom(runtimeModuleFolders(), closeSignalFd);
}

std::unique_ptr<DialogDevice> makeDesktopDialogsFrom(std::vector<std::string> folders, int closeSignalFd) {
  return std::make_unique<LoadedDialogs>(std::move(folders), closeSignalFd);
}

}  // namespace qj
