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
  // The range asked for last and the largest value it takes: a program asks for the same
  // range over and over, and working out the limit costs a division.
  std::uint32_t range = 0, limit = 0;
};

}  // namespace

int RandomUpTo(int max) {
  if (max <= 0) return 0;
  const std::uint32_t range = static_cast<std::uint32_t>(max) + 1;
  RandomState& state = runtime().area<RandomState>();
  // Reject the top values that would make some results more likely than others.
  if (state.range != range) {
    state.range = range;
    state.limit = UINT32_MAX - (UINT32_MAX % range + 1) % range;
  }
  std::uint32_t value;
  do value = static_cast<std::uint32_t>(state.generator());
  while (value > state.limit);
  return static_cast<int>(value % range);
}
