// A deliverable's main routine on the real devices: the desktop's, or a web page's.
#include <random>

#include "core/runtime_state.h"
#include "device/real_device.h"

namespace qj {

int runOnRealDevice(int (*entry)()) {
  std::unique_ptr<Device> real = makeRealDevice();
  setDevice(real.get());
  const std::optional<std::uint32_t> seed = real->chosenSeed();
  startRuntime(seed ? *seed : std::random_device()());
  int code = 0;
  try {
    code = entry();
  } catch (const ProgramEnded& ended) {
    code = ended.code;
  }
  stopRuntime();
  real->programEnded(code);
  setDevice(nullptr);
  real.reset();
  return code;
}

}  // namespace qj
