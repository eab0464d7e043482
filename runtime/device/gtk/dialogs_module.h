// The dialogs module: the GTK dialogs in a shared object of their own, so that only a
// process that shows a dialog maps GTK and what it needs.
#pragma once

#include "device/dialog_device.h"

namespace qj {

inline constexpr char kDialogsModuleFile[] = "libquickjolt-dialogs.so";
inline constexpr char kDialogsModuleEntry[] = "qj_make_desktop_dialogs";

}  // namespace qj

// The module's one entry point, looked up by name: a new dialogs role, owned by the caller,
// for the program of that application id (its window class; empty for GTK's own).
extern "C" __attribute__((visibility("default"))) qj::DialogDevice* qj_make_desktop_dialogs(
    const char* applicationId);
