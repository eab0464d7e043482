/*
 * Prints to stderr on the first call only; later calls return silently, even with another detail.
 */
#include "device/common/no_display.h"

#include <cstdio>

namespace qj {

void sayNoDisplay(const char* detail) {
  static bool said = false;
  if (said) return;
  said = true;
  if (detail && *detail) std::fprintf(stderr, "quickjolt: no display: %s\n", detail);
  else std::fprintf(stderr, "quickjolt: no display\n");
}

}  // namespace qj
