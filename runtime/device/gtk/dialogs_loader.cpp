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

namespace qj {

namespace {

class LoadedDialogs final : public DialogDevice {
 public:
  explicit LoadedDialogs(std::vector<std::string> folders) : folders_(std::move(folders)) {}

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
      using Make = DialogDevice* (*)(const char*);
      if (auto make = reinterpret_cast<Make>(dlsym(module, kDialogsModuleEntry))) {
        dialogs_.reset(make(applicationId().c_str()));
        return true;
      }
      why = std::string(kDialogsModuleFile) + " has no entry point " + kDialogsModuleEntry;
    }
    std::fprintf(stderr, "quickjolt: the dialogs cannot be shown: %s\n", why.c_str());
    return false;
  }

  std::vector<std::string> folders_;
  bool tried_ = false;
  std::unique_ptr<DialogDevice> dialogs_;
};

}  // namespace

std::unique_ptr<DialogDevice> makeDesktopDialogs() {
  return makeDesktopDialogsFrom(runtimeModuleFolders());
}

std::unique_ptr<DialogDevice> makeDesktopDialogsFrom(std::vector<std::string> folders) {
  return std::make_unique<LoadedDialogs>(std::move(folders));
}

}  // namespace qj
