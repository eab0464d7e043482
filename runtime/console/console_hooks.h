// What the rest of the runtime asks of the console part.
#pragma once

namespace qj {

struct ConsoleSnapshot;

// A console program pauses (Sleep): the terminal view catches up with the grid and the
// headless device may record a frame.
void consoleWillPause();
// While a console is open it answers GetAsyncKeyState itself; false when it is not open.
bool consoleAnswersKey(int virtualKey, short& state);
// The grid as it stands when it changed since the last call, else nullptr (the headless
// device's console frames).
const ConsoleSnapshot* consoleSnapshotIfChanged();

}  // namespace qj
