// The runtime's parts loaded on demand: shared objects that bring heavy libraries (GTK, GIO)
// into a process only when it first uses them, found beside the running program.
#pragma once

#include <string>
#include <vector>

namespace qj {

// Where a module is looked for, in order: beside the running program, in lib/quickjolt/
// above the program's folder, and where this runtime was installed.
std::vector<std::string> runtimeModuleFolders();

// The module `file` opened from the first of `folders` that holds it, for the rest of the
// run; null when none does or it cannot be loaded, with `why` saying so.
void* openRuntimeModule(const std::vector<std::string>& folders, const char* file, std::string& why);

}  // namespace qj
