// The system calls the programs make directly, beside the runtime's own operations:
// pauses, the tick count and the global key state.
#pragma once

#include <cstdint>

void Sleep(int milliseconds);            // a pause; 0 gives up the rest of the time slice
std::uint32_t GetTickCount();            // milliseconds since the system started (wraps)
enum { VK_RETURN = 13, VK_ESCAPE = 27 };
short GetAsyncKeyState(int virtualKey);  // nonzero (high bit) while the key is down

// The running process, and its priority raised (HIGH_PRIORITY_CLASS) as far as the
// system allows an ordinary user: nonzero when it took effect, 0 when refused.
using Handle = std::intptr_t;
enum : unsigned { NORMAL_PRIORITY_CLASS = 0x20u, HIGH_PRIORITY_CLASS = 0x80u };
Handle GetCurrentProcess();
int SetPriorityClass(Handle process, unsigned priorityClass);
