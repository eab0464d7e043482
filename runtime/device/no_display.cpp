/*
 * Writes the missing-display notice to standard error, treating an empty detail like a null one.
 */
#include "device/no_display.h"

#include <cstdio>

namespace qj {

void tellNoDisplay(const char* detail) {
  static bool told = false;
  if (told) return;
  told = true;
  if (detail && *detail) std::fprintf(stderr, "quickjolt: no display: %s\n", detail);
  else std::fputs("quickjolt: no display\n", stderr);
}

}  // namespace qj
