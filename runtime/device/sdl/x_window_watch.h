// Windows destroyed from outside (`xdotool windowclose`, a crashed window manager): on X11
// such a window sends its destruction and later requests on it fail. Xlib's own error
// handler ends the process with exit code 1 on the first such error; ours takes the
// errors instead, so that the runtime can end the program as a close request does.
// Kept apart so that the X11 headers' macros stay out of the device's code.
#pragma once

#include <SDL2/SDL.h>

namespace qj {

// On X11 only, and once: takes every X error of SDL's display connection (errors of
// other connections go to the handler there was before), and turns on the window
// system's own events, which the device passes to noteXEvent.
void watchXWindows(SDL_Window* window);
// The X window of an SDL window; 0 when it is not an X11 window.
unsigned long xWindowOf(SDL_Window* window);
// Notes a destruction told by a window-system event.
void noteXEvent(const SDL_Event& event);
// Waits for the answers to every request made so far, so that their errors come to us
// (before SDL gives the connection back to Xlib's handler on its way out).
void takeXErrors();
// How many X errors of SDL's display connection came so far (a request's failure shows
// as a change across a wait for its answer).
unsigned long xErrorCount();
// True when `xWindow` was destroyed, or a request on it failed as on a destroyed window.
bool xWindowLost(unsigned long xWindow);

}  // namespace qj
