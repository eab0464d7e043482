// The strip passes' blocks with AVX2 and PCLMUL (this file alone is built with them;
// the rules call it only where the processor has both).
#include <immintrin.h>

#include "rules/strip_passes.h"

namespace contest {

// Same contract as separatorLeftInBlocks, and the same separatorLeftIn decides; only the way the
// marks are gathered differs, so a change to one must keep the results of both equal.
bool separatorLeftInBlocksAvx2(const char*& p, const char* end, PassState& state) {
  const __m256i quote = _mm256_set1_epi8('"'), apostrophe = _mm256_set1_epi8('\''),
                semicolon = _mm256_set1_epi8(';'), colon = _mm256_set1_epi8(':');
  // Each half goes through uint32_t because movemask returns an int: a match at character 31 makes
  // it negative, and widening it directly would set bits 32 to 63 as well, marking characters that
  // do not match.
  const auto joined = [](int lowBits, int highBits) {
    return std::uint64_t{static_cast<std::uint32_t>(lowBits)} |
           (std::uint64_t{static_cast<std::uint32_t>(highBits)} << 32);
  };
  PassState s = state;
  bool left = false;
  for (; end - p >= 64 && !left; p += 64) {
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    // The initializers follow the member order of Marks; swapping two would send characters
    // through the wrong pass.
    const Marks m{joined(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, quote)),
                         _mm256_movemask_epi8(_mm256_cmpeq_epi8(high, quote))),
                  joined(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, apostrophe)),
                         _mm256_movemask_epi8(_mm256_cmpeq_epi8(high, apostrophe))),
                  joined(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, semicolon)),
                         _mm256_movemask_epi8(_mm256_cmpeq_epi8(high, semicolon))),
                  joined(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, colon)),
                         _mm256_movemask_epi8(_mm256_cmpeq_epi8(high, colon)))};
    left = separatorLeftIn(m, s);
  }
  state = s;
  return left;
}

}  // namespace contest
