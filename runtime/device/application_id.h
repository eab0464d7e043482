// The running program's application id: its window class on X11 and its app id on Wayland,
// what a desktop entry's StartupWMClass names so that a dock matches windows to entries.
#pragma once

#include <string>

namespace qj {

void setApplicationId(std::string id);
const std::string& applicationId();  // empty until set: the backend's own default

}  // namespace qj
