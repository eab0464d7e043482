// The three strip passes over 64 characters at a time, as bit masks: a line of any
// length costs a few instructions per 64 characters, with no branch for each '"', '\'',
// ';' or ':'. Compiled once for every instruction set the rules are built for, so the
// helpers have internal linkage.
#pragma once

#include <cstdint>

#if defined(__PCLMUL__)
#include <immintrin.h>
#endif

namespace contest {

// Bit i set when character i of a block is that character.
struct Marks {
  std::uint64_t quotes, apostrophes, semicolons, colons;
};

// Whether the next character is behind an odd number of each pass's delimiters.
struct PassState {
  bool inQuotes, inApostrophes, inComment;
};

// The whole blocks of 64 from p on: true when a ':' is left; p ends after the last
// block taken. The second needs AVX2 and PCLMUL.
bool separatorLeftInBlocks(const char*& p, const char* end, PassState& state);
bool separatorLeftInBlocksAvx2(const char*& p, const char* end, PassState& state);

namespace {

// Bit i: the parity of the bits 0..i of x.
inline std::uint64_t prefixParity(std::uint64_t x) {
#if defined(__PCLMUL__)
  // One carry-less multiplication by all ones.
  const __m128i product = _mm_clmulepi64_si128(_mm_set_epi64x(0, static_cast<long long>(x)),
                                               _mm_set1_epi8(static_cast<char>(0xFF)), 0);
  return static_cast<std::uint64_t>(_mm_cvtsi128_si64(product));
#else
  x ^= x << 1;
  x ^= x << 2;
  x ^= x << 4;
  x ^= x << 8;
  x ^= x << 16;
  x ^= x << 32;
  return x;
#endif
}

// The characters behind an odd number of `delimiters`, given whether the block starts
// behind one; `open` is updated for the next block.
inline std::uint64_t enclosed(std::uint64_t delimiters, bool& open) {
  const std::uint64_t inside = prefixParity(delimiters) ^ (open ? ~std::uint64_t{0} : 0);
  open = (inside >> 63) != 0;
  return inside;
}

// One block through the passes in their order: each keeps only the delimiters that
// the ones before it left and drops what lies between pairs of them. True when a ':'
// is left.
inline bool separatorLeftIn(const Marks& m, PassState& s) {
  if ((m.quotes | m.apostrophes | m.semicolons | m.colons) == 0) return false;
  const std::uint64_t quoted = enclosed(m.quotes, s.inQuotes);
  const std::uint64_t apostrophed = enclosed(m.apostrophes & ~quoted, s.inApostrophes);
  const std::uint64_t kept = ~quoted & ~apostrophed;
  const std::uint64_t commented = enclosed(m.semicolons & kept, s.inComment);
  return (m.colons & kept & ~commented) != 0;
}

}  // namespace

}  // namespace contest
