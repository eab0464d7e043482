// Whether an X server answers at the display a name gives, asked as cheaply as the name
// allows: a local display is one socket connection, opened and closed, so that finding the
// server costs no X handshake beside the one the window system's library then makes.
#pragma once

namespace qj {

// True when the server of `display` (DISPLAY's form: ":0", "unix:0.1", "host:0", ...)
// accepts a connection. A local display is asked at its socket; any other form through a
// whole connection of Xlib's.
bool xServerAnswers(const char* display);

}  // namespace qj
