#include "device/run_harness.h"

#include "core/runtime_state.h"

namespace qj {

RunScope::RunScope(const Devices& roles, std::uint32_t seed) {
  setDevices(roles);
  startRuntime(seed);
}

RunScope::~RunScope() {
  stopRuntime();
  clearDevices();
}

RunEnd runWith(const Devices& roles, std::uint32_t seed, int (*entry)()) {
  RunScope scope(roles, seed);
  RunEnd end;
  try {
    end.code = entry();
  } catch (const ProgramEnded& ended) {
    end.code = ended.code;
    end.stopped = ended.stopped;
  }
  return end;
}

}  // namespace qj
