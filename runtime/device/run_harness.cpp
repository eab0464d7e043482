#include "device/run_harness.h"

#include "core/runtime_state.h"

namespace qj {

namespace {

// The program's code is called from a function of its own, never inlined into the try
// block below: in a web build every call made within a try block goes out through the
// page's script and back (the exceptions are the script's), which a program drawing a
// million pixels would pay at each one.
[[gnu::noinline]] int runEntry(int (*entry)()) { return entry(); }

}  // namespace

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
    end.code = runEntry(entry);
  } catch (const ProgramEnded& ended) {
    end.code = ended.code;
    end.stopped = ended.stopped;
  }
  return end;
}

}  // namespace qj
