// Running a deliverable's main routine on the real devices.
#include "device/application_id.h"
#include "quickjolt/program.h"
#include "run_on_real_device.h"

namespace qj {

int runProgram(const char* name, ProgramEntry entry) {
  setApplicationId(name ? name : "");
  return runOnRealDevice(entry);
}

}  // namespace qj
