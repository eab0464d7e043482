/*
 * Resets the same four parts around a run; only the start also seeds.
 */
#include "core/lifecycle.h"

namespace qj {

void startRuntime(std::uint32_t seed) {
  resetConsole();
  resetFiles();
  resetGraphics();
  resetWindows();
  seedRandom(seed);
}

void stopRuntime() {
  resetConsole();
  resetFiles();
  resetGraphics();
  resetWindows();
}

}  // namespace qj
