// The dialogs role as the runtime holds it: a stand-in that loads the dialogs module on its
// first call and hands every call on to the dialogs the module makes. The module stays
// loaded for the rest of the run (GTK cannot be unloaded).
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "device/application_id.h"
#include "device/gtk/desktop_dialogs.h"
#include "device/gtk/dialog_text.h"
#include "device/gtk/dialogs_module.h"

namespace qj {

namespace {

std::string folderOfRunningProgram() {
  std::string path(4096, '\0');
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
  if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) return "";
  path.resize(static_cast<std::size_t>(length));
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash);
}

std::vector<std::string> defaultFolders() {
  std::vector<std::string> folders;
  const std::string programFolder = folderOfRunningProgram();
  if (!programFolder.empty()) {
    folders.push_back(programFolder);
    folders.push_back(programFolder + "/../lib/quickjolt");
  }
  folders.push_back(QJ_DIALOGS_INSTALL_DIR);
  return folders;
}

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
    std::string reasons;
    for (const std::string& folder : folders_) {
      const std::string path = folder + "/" + kDialogsModuleFile;
      if (access(path.c_str(), F_OK) != 0) continue;
      void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (!module) {
        reasons += std::string("\n  ") + dlerror();
        continue;
      }
      using Make = DialogDevice* (*)(const char*);
      if (auto make = reinterpret_cast<Make>(dlsym(module, kDialogsModuleEntry))) {
        dialogs_.reset(make(applicationId().c_str()));
        return true;
      }
      reasons += "\n  " + path + ": no entry point " + kDialogsModuleEntry;
    }
    std::string why;
    if (reasons.empty()) {
      why = " It was looked for in:";
      for (const std::string& folder : folders_) why += "\n  " + folder;
    } else {
      why = " It failed:" + reasons;
    }
    std::fprintf(stderr, "quickjolt: the dialogs cannot be shown: %s was not loaded.%s\n",
                 kDialogsModuleFile, why.c_str());
    return false;
  }

  std::vector<std::string> folders_;
  bool tried_ = false;
  std::unique_ptr<DialogDevice> dialogs_;
};

}  // namespace

std::unique_ptr<DialogDevice> makeDesktopDialogs() { return makeDesktopDialogsFrom(defaultFolders()); }

std::unique_ptr<DialogDevice> makeDesktopDialogsFrom(std::vector<std::string> folders) {
  return std::make_unique<LoadedDialogs>(std::move(folders));
}

}  // namespace qj
