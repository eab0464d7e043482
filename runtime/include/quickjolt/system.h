// The system calls the programs make directly, beside the runtime's own operations:
// pauses, the tick count and the global key state.
#pragma once

#include <cstdint>

void Sleep(int milliseconds);            // a pause; 0 gives up the rest of the time slice
std::uint32_t GetTickCount();            // milliseconds since the system started (wraps)
enum { VK_RETURN = 13, VK_ESCAPE = 27 };
short GetAsyncKeyState(int virtualKey);  // nonzero (high bit) while the key is down
