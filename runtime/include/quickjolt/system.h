// The system calls the programs make directly, beside the runtime's own operations:
// pauses, the tick count, keys whichever window has the focus, the pointer, and reading
// the desktop's pixels through device contexts.
#pragma once

#include <cstdint>

// ---- Time -------------------------------------------------------------------------
void Sleep(int milliseconds);            // a pause; 0 gives up the rest of the time slice
std::uint32_t GetTickCount();            // milliseconds since the system started (wraps)

// ---- Keys -------------------------------------------------------------------------
enum { VK_RETURN = 13, VK_ESCAPE = 27 };
// Nonzero (the high bit) when the key is down, or was pressed since the last query,
// whichever window of the desktop has the focus.
short GetAsyncKeyState(int virtualKey);

// The running process, and its priority raised (HIGH_PRIORITY_CLASS) as far as the
// system allows an ordinary user: nonzero when it took effect, 0 when refused.
using Handle = std::intptr_t;
enum : unsigned { NORMAL_PRIORITY_CLASS = 0x20u, HIGH_PRIORITY_CLASS = 0x80u };
Handle GetCurrentProcess();
int SetPriorityClass(Handle process, unsigned priorityClass);

// ---- The pointer --------------------------------------------------------------------
// Raises (nonzero) or lowers (0) the display count and returns it; the pointer shows
// while the count is not negative. It starts at 0.
int ShowCursor(int show);
int SetCursorPos(int x, int y);  // desktop pixels; nonzero on success

// ---- Device contexts and the desktop's pixels -----------------------------------------
using HWND = std::intptr_t;  // a window handle; GetDesktopWindow names the whole desktop
using HDC = std::intptr_t;   // a device context; BeginDrawing returns one for its target
HWND GetDesktopWindow();
HDC GetDC(HWND window);              // the window's device context, 0 on failure
int ReleaseDC(HWND window, HDC dc);  // 1 when released
enum : std::uint32_t { SRCCOPY = 0x00CC0020u };
// Copies the w x h rectangle at (sx, sy) of `source` to (x, y) of `dest`, clipped to
// both; only SRCCOPY is known. Nonzero on success.
int BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy,
           std::uint32_t rop);
