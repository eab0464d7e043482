/*
 * Lists the folders to search, starting from the running program's own path, then tries a module
 * in each until dlopen accepts one, gathering the loader's reasons for those it refuses.
 */
#include "device/modules/runtime_modules.h"

#include <dlfcn.h>
#include <unistd.h>

namespace qj {

namespace {

std::string folderOfRunningProgram() {
  std::string path(4096, '\0');
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
  // readlink cuts a long path without an error and adds no terminator, so a result filling all
  // 4096 bytes counts as unknown.
  if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) return "";
  path.resize(static_cast<std::size_t>(length));
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash);
}

}  // namespace

std::vector<std::string> runtimeModuleFolders() {
  std::vector<std::string> folders;
  const std::string programFolder = folderOfRunningProgram();
  if (!programFolder.empty()) {
    folders.push_back(programFolder);
    folders.push_back(programFolder + "/../lib/quickjolt");
  }
  folders.push_back(QJ_MODULES_INSTALL_DIR);
  return folders;
}

void* openRuntimeModule(const std::vector<std::string>& folders, const char* file, std::string& why) {
  std::string failures;
  for (const std::string& folder : folders) {
    const std::string path = folder + "/" + file;
    // A missing file is passed over without a reason; one that exists but fails to load adds its
    // reason, and the next folder is still tried.
    if (access(path.c_str(), F_OK) != 0) continue;
    // Never closed: GTK and GIO cannot be unloaded.
    if (void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return module;
    failures += std::string("\n  ") + dlerror();
  }
  if (failures.empty()) {
    why = std::string(file) + " was not found. It was looked for in:";
    for (const std::string& folder : folders) why += "\n  " + folder;
  } else {
    why = std::string(file) + " was not loaded:" + failures;
  }
  return nullptr;
}

}  // namespace qj
