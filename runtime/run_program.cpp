// Running a deliverable's main routine on the real devices.
#include "run_on_real_device.h"
#include "quickjolt/program.h"

namespace qj {

int runProgram(const char*, ProgramEntry entry) { return runOnRealDevice(entry); }

}  // namespace qj
