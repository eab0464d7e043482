// A deliverable's main routine on the backend this machine has: the desktop's, a
// terminal's, or a web page's.
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "device/backend.h"
#include "device/run_harness.h"
#include "run_on_real_device.h"

namespace qj {

int runOnRealDevice(int (*entry)()) {
  std::string told;
  const BackendRow& row = pickBackend(backendTable(), std::getenv("QJ_DEVICE"), told);
  std::fputs(told.c_str(), stderr);
  std::unique_ptr<Backend> backend = row.create();
  const std::optional<std::uint32_t> seed = backend->chosenSeed();
  const RunEnd end = runWith(backend->roles(), seed ? *seed : std::random_device()(), entry);
  backend->programEnded(end.code);
  backend.reset();
  return end.code;
}

}  // namespace qj
