#include "files/line_reader.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/multiversion.h"

namespace qj {

namespace {

// The line ends of `blocks` blocks of 64 bytes from p, all in one go: a line of any
// length costs a few instructions per 64 bytes and a few per line.
void markLineEndsPlain(const char* p, std::size_t blocks, std::uint64_t* masks) {
  for (std::size_t b = 0; b < blocks; ++b, p += 64) {
    std::uint64_t mask = 0;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    for (int i = 0; i < 4; ++i) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
      const auto hits = static_cast<std::uint16_t>(_mm_movemask_epi8(
          _mm_or_si128(_mm_cmpeq_epi8(bytes, lf), _mm_cmpeq_epi8(bytes, cr))));
      mask |= std::uint64_t{hits} << (16 * i);
    }
#else
    for (int i = 0; i < 64; ++i)
      if (p[i] == '\n' || p[i] == '\r') mask |= std::uint64_t{1} << i;
#endif
    masks[b] = mask;
  }
}

#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx2"))) void markLineEndsWide(const char* p, std::size_t blocks,
                                                      std::uint64_t* masks) {
  const __m256i lf = _mm256_set1_epi8('\n');
  const __m256i cr = _mm256_set1_epi8('\r');
  for (std::size_t b = 0; b < blocks; ++b, p += 64) {
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    const auto lowHits = static_cast<std::uint32_t>(_mm256_movemask_epi8(
        _mm256_or_si256(_mm256_cmpeq_epi8(low, lf), _mm256_cmpeq_epi8(low, cr))));
    const auto highHits = static_cast<std::uint32_t>(_mm256_movemask_epi8(
        _mm256_or_si256(_mm256_cmpeq_epi8(high, lf), _mm256_cmpeq_epi8(high, cr))));
    masks[b] = std::uint64_t{lowHits} | (std::uint64_t{highHits} << 32);
  }
}

#endif

// Bit i of each: byte i of the 64 from p is LF, CR, or `mark`.
struct BlockBytes {
  std::uint64_t lf, cr, mark;
};

BlockBytes blockBytesPlain(const char* p, char mark) {
  BlockBytes b{0, 0, 0};
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r'), marks = _mm_set1_epi8(mark);
  for (int i = 0; i < 4; ++i) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    const auto bits = [&](__m128i c) {
      return std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, c)))} << (16 * i);
    };
    b.lf |= bits(lf);
    b.cr |= bits(cr);
    b.mark |= bits(marks);
  }
#else
  for (int i = 0; i < 64; ++i) {
    const std::uint64_t bit = std::uint64_t{1} << i;
    if (p[i] == '\n') b.lf |= bit;
    if (p[i] == '\r') b.cr |= bit;
    if (p[i] == mark) b.mark |= bit;
  }
#endif
  return b;
}

#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx2"))) inline std::uint64_t bytesEqualWide(__m256i low, __m256i high, char c) {
  const __m256i all = _mm256_set1_epi8(c);
  return std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, all)))} |
         (std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, all)))} << 32);
}

__attribute__((target("avx2"))) inline BlockBytes blockBytesWide(const char* p, char mark) {
  const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
  return BlockBytes{bytesEqualWide(low, high, '\n'), bytesEqualWide(low, high, '\r'), bytesEqualWide(low, high, mark)};
}

const bool kWide = processorHasAvx2();
#endif

// Counts and skips the bare lines (see LineReader::skipBareLines) of buf[from, limit):
// `from` starts a line, and every line end before `limit` is complete (a CR at `limit`
// might be followed by an LF not yet read). Moves `from` to the start of the first line
// not skipped.
template <BlockBytes (*bytesOf)(const char*, char)>
[[gnu::always_inline]] inline std::uint64_t skipBare(const char* buf, std::size_t& from, std::size_t limit,
                                                     char mark) {
  std::uint64_t skipped = 0;
  std::size_t block = from / 64 * 64;
  // Lines start at `from` and after each line end (after the LF of a CR LF); a line end
  // or a CR in a block's last byte carries over to the next block.
  std::uint64_t startCarry = 0, crCarry = 0;
  std::uint64_t firstStart = std::uint64_t{1} << (from % 64);
  std::size_t resume = from;
  for (; block < limit; block += 64) {
    const BlockBytes b = bytesOf(buf + block, mark);
    const std::uint64_t inRange = limit - block >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << (limit - block)) - 1;
    const std::uint64_t fromOn = ~std::uint64_t{0} << (block < from ? from - block : 0);
    const std::uint64_t lfAfterCr = b.lf & ((b.cr << 1) | crCarry);
    const std::uint64_t ends = (b.lf | b.cr) & ~lfAfterCr & inRange & fromOn;
    const std::uint64_t endsAndTheirLf = ends | (lfAfterCr & inRange);
    const std::uint64_t afterEnds = ((endsAndTheirLf << 1) | startCarry) & ~lfAfterCr & fromOn;
    const std::uint64_t starts = afterEnds | firstStart;
    firstStart = 0;
    startCarry = endsAndTheirLf >> 63;
    crCarry = b.cr >> 63;
    const std::uint64_t other = starts & inRange & ~(b.lf | b.cr | b.mark);
    if (other != 0) {
      const std::uint64_t before = (other & -other) - 1;
      skipped += static_cast<std::uint64_t>(__builtin_popcountll(ends & before));
      from = block + static_cast<std::size_t>(__builtin_ctzll(other));
      return skipped;
    }
    skipped += static_cast<std::uint64_t>(__builtin_popcountll(ends));
    // The start after the last line end so far (it may lie just past the block).
    if (startCarry != 0)
      resume = block + 64;
    else if (afterEnds != 0)
      resume = block + 63 - static_cast<std::size_t>(__builtin_clzll(afterEnds));
  }
  from = resume;
  return skipped;
}

#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx2"))) std::uint64_t skipBareWide(const char* buf, std::size_t& from, std::size_t limit,
                                                           char mark) {
  return skipBare<blockBytesWide>(buf, from, limit, mark);
}
#endif

std::size_t roundUpToBlocks(std::size_t size, std::size_t block) {
  return (size + block - 1) / block * block;
}

}  // namespace

LineReader::LineReader(int fd, std::size_t bufferSize)
    : fd_(fd),
      capacity_(bufferSize > 0 ? bufferSize : 1),
      buffer_(roundUpToBlocks(capacity_, kBlock)),
      lineEnds_(buffer_.size() / kBlock) {
  posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
}

LineReader::~LineReader() {
  if (fd_ >= 0) ::close(fd_);
}

void LineReader::markLineEnds() {
  const std::size_t blocks = (end_ + kBlock - 1) / kBlock;
#if defined(__x86_64__) && defined(__GNUC__)
  if (kWide) {
    markLineEndsWide(buffer_.data(), blocks, lineEnds_.data());
  } else {
    markLineEndsPlain(buffer_.data(), blocks, lineEnds_.data());
  }
#else
  markLineEndsPlain(buffer_.data(), blocks, lineEnds_.data());
#endif
  // The last block may run past the bytes read into what earlier reads left there.
  if (end_ % kBlock != 0) lineEnds_[blocks - 1] &= (std::uint64_t{1} << (end_ % kBlock)) - 1;
}

std::uint64_t LineReader::skipBareRun(char mark) {
  // A CR last in the buffer may be the first half of a CR LF: its line is left to readLine.
  const std::size_t limit = buffer_[end_ - 1] == '\r' ? end_ - 1 : end_;
  if (pos_ >= limit) return 0;
#if defined(__x86_64__) && defined(__GNUC__)
  if (kWide) return skipBareWide(buffer_.data(), pos_, limit, mark);
#endif
  return skipBare<blockBytesPlain>(buffer_.data(), pos_, limit, mark);
}

bool LineReader::refill() {
  if (ended_) return false;
  pos_ = 0;
  end_ = 0;
  for (;;) {
    const ssize_t n = ::read(fd_, buffer_.data(), capacity_);
    if (n > 0) {
      end_ = static_cast<std::size_t>(n);
      markLineEnds();
      return true;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error_ = errno;
    ended_ = true;
    return false;
  }
}

}  // namespace qj
