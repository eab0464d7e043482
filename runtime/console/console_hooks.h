// What the rest of the runtime asks of the console part.
#pragma once

namespace qj {

// A console program pauses (Sleep): the terminal view catches up with the grid and the
// headless device may record a frame.
void consoleWillPause();
// While a console is open it answers GetAsyncKeyState itself; false when it is not open.
bool consoleAnswersKey(int virtualKey, short& state);

}  // namespace qj
