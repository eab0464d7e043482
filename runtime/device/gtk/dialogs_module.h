// The dialogs module: the GTK dialogs in a shared object of their own, so that only a
// process that shows a dialog maps GTK and what it needs.
#pragma once

#include "device/dialog_device.h"

namespace qj {

inline constexpr char kDialogsModuleFile[] = "libquickjolt-dialogs.so";
inline constexpr char kDialogsModuleEntry[] = "qj_make_desktop_dialogs";

}  // namespace qj

// What the module takes from the runtime that loads it: the program's application id (its
// window class; empty for GTK's own), the descriptor that turns readable once a close signal
// came (-1: none), and the runtime's own ways of telling there is no display and of ending
// quietly when the X server goes.
struct qj_dialogs_host {
  const char* applicationId;
  int closeSignalFd;
  void (*tellNoDisplay)(const char* detail);
  void (*endQuietlyOnDisplayLoss)();
};

// The module's one entry point, looked up by name: a new dialogs role, owned by the caller.
extern "C" __attribute__((visibility("default"))) qj::DialogDevice* qj_make_desktop_dialogs(
    const qj_dialogs_host* host);
