// Uniform random numbers without modulo bias, from a generator the run seeds.
#include <random>

#include "core/runtime_state.h"
#include "quickjolt/quickjolt.h"

using namespace qj;

namespace {

// The run's generator, seeded with the run's seed.
struct RandomState final : AreaState {
  static constexpr Area kArea = Area::Random;
  std::mt19937 generator{runtime().seed()};
};

}  // namespace

int RandomUpTo(int max) {
  if (max <= 0) return 0;
  const std::uint32_t range = static_cast<std::uint32_t>(max) + 1;
  // Reject the top values that would make some results more likely than others.
  const std::uint32_t limit = UINT32_MAX - (UINT32_MAX % range + 1) % range;
  std::mt19937& generator = runtime().area<RandomState>().generator;
  std::uint32_t value;
  do value = static_cast<std::uint32_t>(generator());
  while (value > limit);
  return static_cast<int>(value % range);
}
