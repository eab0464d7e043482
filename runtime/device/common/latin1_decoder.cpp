/*
 * Finds where a run of ASCII bytes ends, in vector steps where the build and processor allow, and
 * turns UTF-8 text into Latin-1 by feeding Latin1Decoder one byte at a time.
 */
#include "device/common/latin1_decoder.h"

#include "core/multiversion.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qj {

namespace {

std::size_t asciiRunEndPlain(const unsigned char* p, std::size_t i, std::size_t n) {
#if defined(__SSE2__)
  // Needs i <= n, as the unsigned difference would wrap.
  for (; n - i >= 16; i += 16) {
    const int high = _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)));
    // The mask holds each byte's top bit, so its lowest set bit is the first non-ASCII byte: mask
    // 0x20 returns i + 5.
    if (high != 0) return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(high)));
  }
#endif
  while (i < n && p[i] < 0x80) ++i;
  return i;
}

#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx2"))) std::size_t asciiRunEndWide(const unsigned char* p, std::size_t i,
                                                            std::size_t n) {
  for (; n - i >= 32; i += 32) {
    const int high =
        _mm256_movemask_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i)));
    if (high != 0) return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(high)));
  }
  return asciiRunEndPlain(p, i, n);
}

// A call made before this is initialized reads false and takes the plain path, with the same
// result.
const bool kWide = processorHasAvx2();
#endif

}  // namespace

std::size_t asciiRunEnd(const unsigned char* p, std::size_t i, std::size_t n) {
#if defined(__x86_64__) && defined(__GNUC__)
  if (kWide) return asciiRunEndWide(p, i, n);
#endif
  return asciiRunEndPlain(p, i, n);
}

}  // namespace qj

namespace qj {

std::string latin1OfTypedText(std::string_view utf8, char standIn) {
  std::string out;
  out.reserve(utf8.size());
  Latin1Decoder decoder;
  for (std::size_t i = 0; i < utf8.size();) {
    const int c = decoder.push(static_cast<unsigned char>(utf8[i]));
    if (c != Latin1Decoder::kCutShort) ++i;
    if (c >= 0) out.push_back(static_cast<char>(c));
    else if ((c == Latin1Decoder::kNoLatin1 || c == Latin1Decoder::kCutShort) && standIn) out.push_back(standIn);
  }
  // Text ending mid-sequence has no later byte to reveal the cut; a zero standIn drops it.
  if (decoder.inSequence() && standIn) out.push_back(standIn);
  return out;
}

}  // namespace qj
