// SIGINT, SIGTERM and SIGHUP (Ctrl+C, a request to end, the session closing) end a
// graphical program as a close request does, through the runtime's normal end: the
// windows closed, the QJ_STATS line printed, exit code 0. The handler only notes the
// signal (a flag and a byte in a pipe); the clock's sleeps, the display's waits and the
// dialogs (which watch the pipe) see it.
#pragma once

#include <cstdint>

namespace qj {

// Catches the three signals from now on; again is harmless.
void catchCloseSignals();
// True once one of them came.
bool closeSignalled();
// Readable from the first signal on (to wait on beside other input); -1 before
// catchCloseSignals.
int closeSignalFd();
// Sleeps `micros` unless a close signal comes first (or came already); false then.
bool sleepUnlessSignalled(std::uint64_t micros);
// Once a close signal came, ends the program (endProgram(0)) the first time it is called;
// later calls return, so that the runtime's own end can sleep and pump as it needs.
void endIfCloseSignalled();

}  // namespace qj
