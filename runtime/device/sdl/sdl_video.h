// SDL's video: whether it can run here, starting it with the hints our display path
// needs, and the desktop's mode as SDL reports it.
#pragma once

#include <SDL2/SDL.h>

#include <optional>

#include "device/display_device.h"

namespace qj {

// True when SDL has a display to show windows on: an X server answers, a Wayland
// compositor's socket is there, or SDL_VIDEODRIVER names a driver. Opens nothing.
bool sdlCanRun();
// Starts SDL's video; false (told on standard error) when there is no display, and
// for every later call.
bool startSdlVideo();
bool sdlVideoUp();
void stopSdlVideo();
std::optional<DesktopMode> sdlDesktopMode();
// The refresh rate of the display `window` is on; 60 when SDL cannot tell.
int sdlRefreshHz(SDL_Window* window);

}  // namespace qj
