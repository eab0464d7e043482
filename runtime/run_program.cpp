// Running a deliverable's main routine on the real devices.
#include <random>

#include "core/runtime_state.h"
#include "device/sdl/sdl_device.h"
#include "quickjolt/program.h"

namespace qj {

int runProgram(const char*, ProgramEntry entry) {
  std::unique_ptr<Device> real = makeRealDevice();
  setDevice(real.get());
  std::random_device entropy;
  startRuntime(entropy());
  int code = 0;
  try {
    code = entry();
  } catch (const ProgramEnded& ended) {
    code = ended.code;
  }
  stopRuntime();
  setDevice(nullptr);
  real.reset();
  return code;
}

}  // namespace qj
