// Windows destroyed from outside (`xdotool windowclose`, a crashed window manager): on X11
// such a window sends its destruction and later requests on it fail. Xlib's own error
// handler ends the process with exit code 1 on the first such error; ours takes the
// errors instead, so that the runtime can end the program as a close request does.
// Kept apart so that the X11 headers' macros stay out of the device's code.
#pragma once

struct _XDisplay;
union _XEvent;

namespace qj {

// Once: takes every X error of `display` (the connection the windows live on; errors of
// other connections go to the handler there was before). The backend then passes the
// connection's events to noteXEvent.
void watchXWindows(_XDisplay* display);
// Notes a destruction told by an event of the watched connection.
void noteXEvent(const _XEvent& event);
// Waits for the answers to every request made so far, so that their errors come to us
// (before the connection goes back to Xlib's handler on its way out).
void takeXErrors();
// How many X errors of the watched connection came so far (a request's failure shows as
// a change across a wait for its answer).
unsigned long xErrorCount();
// True when `xWindow` was destroyed, or a request on it failed as on a destroyed window.
bool xWindowLost(unsigned long xWindow);

}  // namespace qj
