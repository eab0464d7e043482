// Running a program's main routine under the runtime.
#pragma once

namespace qj {

using ProgramEntry = int (*)();

// Runs `entry` under the real devices (windows, terminal, clock) and returns the
// process exit code: the entry's own result, or the code with which the runtime
// ended it (0 when its output was closed or could not be opened). `name` is the
// program's application id: its windows' class on X11 and app id on Wayland (the
// collection's programs are "quickjolt-NAME", as their desktop entries say).
int runProgram(const char* name, ProgramEntry entry);

}  // namespace qj
