// The one way a program runs, on any backend: the roles set, a fresh runtime, the entry
// called, the end (a return, or endProgram unwinding) taken, everything released.
#pragma once

#include <cstdint>

#include "device/device.h"

namespace qj {

struct RunEnd {
  int code = 0;
  bool stopped = false;  // the runtime ended it (frame limit, input the script lacks)
};

// The roles and a fresh runtime for as long as it lives (a test's body runs inside).
class RunScope {
 public:
  RunScope(const Devices& roles, std::uint32_t seed);
  ~RunScope();
  RunScope(const RunScope&) = delete;
  RunScope& operator=(const RunScope&) = delete;
};

RunEnd runWith(const Devices& roles, std::uint32_t seed, int (*entry)());

}  // namespace qj
