// Uniform random numbers without modulo bias, from a generator the run seeds.
#include <random>

#include "core/lifecycle.h"
#include "quickjolt/quickjolt.h"

namespace {
std::mt19937 generator;
}

namespace qj {
void seedRandom(std::uint32_t seed) { generator.seed(seed); }
}  // namespace qj

int RandomUpTo(int max) {
  if (max <= 0) return 0;
  const std::uint32_t range = static_cast<std::uint32_t>(max) + 1;
  // Reject the top values that would make some results more likely than others.
  const std::uint32_t limit = UINT32_MAX - (UINT32_MAX % range + 1) % range;
  std::uint32_t value;
  do value = static_cast<std::uint32_t>(generator());
  while (value > limit);
  return static_cast<int>(value % range);
}
