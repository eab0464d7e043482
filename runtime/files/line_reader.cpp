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

// Bit i of each: what byte i of the 64 from p is. The first four are all most blocks need.
struct BlockBytes {
  std::uint64_t lf, cr, mark;
  std::uint64_t high;          // 0x80 and above (not ASCII)
  std::uint64_t blank;         // ' '
  std::uint64_t lead;          // 0xC2 or 0xC3: the lead of a code point 0x80..0xFF
  std::uint64_t continuation;  // 0x80..0xBF
};

void blockBytesPlain(const char* p, char mark, BlockBytes& b) {
  b = BlockBytes{0, 0, 0, 0, 0, 0, 0};
  for (int i = 0; i < 64; ++i) {
    const std::uint64_t bit = std::uint64_t{1} << i;
    const auto c = static_cast<unsigned char>(p[i]);
    if (c == '\n') b.lf |= bit;
    if (c == '\r') b.cr |= bit;
    if (c == static_cast<unsigned char>(mark)) b.mark |= bit;
    if (c >= 0x80) b.high |= bit;
  }
}

void blockDetailsPlain(const char* p, BlockBytes& b) {
  for (int i = 0; i < 64; ++i) {
    const std::uint64_t bit = std::uint64_t{1} << i;
    const auto c = static_cast<unsigned char>(p[i]);
    if (c == ' ') b.blank |= bit;
    if (c == 0xC2 || c == 0xC3) b.lead |= bit;
    if ((c & 0xC0) == 0x80) b.continuation |= bit;
  }
}

#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx2"))) inline std::uint64_t bitsOf(__m256i lowHits, __m256i highHits) {
  return std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(lowHits))} |
         (std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(highHits))} << 32);
}

// Bytes whose bits under `mask` are `value`.
__attribute__((target("avx2"))) inline std::uint64_t bitsEqualWide(__m256i low, __m256i high, char mask, char value) {
  const __m256i m = _mm256_set1_epi8(mask), v = _mm256_set1_epi8(value);
  return bitsOf(_mm256_cmpeq_epi8(_mm256_and_si256(low, m), v), _mm256_cmpeq_epi8(_mm256_and_si256(high, m), v));
}

__attribute__((target("avx2"))) inline std::uint64_t bytesEqualWide(__m256i low, __m256i high, char c) {
  return bitsEqualWide(low, high, static_cast<char>(0xFF), c);
}

__attribute__((target("avx2"))) inline void blockBytesWide(const char* p, char mark, BlockBytes& b) {
  const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
  b = BlockBytes{bytesEqualWide(low, high, '\n'), bytesEqualWide(low, high, '\r'), bytesEqualWide(low, high, mark),
                 bitsOf(low, high), 0, 0, 0};
}

__attribute__((target("avx2"))) inline void blockDetailsWide(const char* p, BlockBytes& b) {
  const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
  b.blank = bytesEqualWide(low, high, ' ');
  if (b.high != 0) {  // the rest only matters where a byte is not ASCII
    b.lead = bitsEqualWide(low, high, static_cast<char>(0xFE), static_cast<char>(0xC2));
    b.continuation = bitsEqualWide(low, high, static_cast<char>(0xC0), static_cast<char>(0x80));
  }
}

const bool kWide = processorHasAvx2();

#endif

inline bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Counts and skips the lines of buf[from, limit) that cannot qualify (see
// LineReader::skipLinesReadingEmpty): `from` starts a line, and every line end before
// `limit` is complete (a CR at `limit` might be followed by an LF not yet read). Moves
// `from` to the start of the first line not skipped.
//
// Per block of 64 bytes, with no branch per line: each line's text begins past its blanks;
// one whose first byte there is a line end or the mark is skipped at once. Any other is
// settled by what comes first from there on, its end (it may qualify: the skipping stops
// before it) or a byte that does not decode (skipped): subtracting the lines' first bytes
// from the settling bytes takes away, by the borrows, exactly the first settling byte of
// each; a line not settled by the block's end borrows from the next one.
template <void (*bytesOf)(const char*, char, BlockBytes&), void (*detailsOf)(const char*, BlockBytes&)>
[[gnu::always_inline]] inline std::uint64_t skipEmptyReading(const char* buf, std::size_t& from, std::size_t limit,
                                                             char mark) {
  std::uint64_t skipped = 0;
  std::size_t block = from / 64 * 64;
  // Lines start at `from` and after each line end (after the LF of a CR LF); a line end,
  // a CR or a lead byte in a block's last byte carries over to the next block.
  std::uint64_t startCarry = 0, crCarry = 0, leadCarry = 0;
  std::uint64_t firstStart = std::uint64_t{1} << (from % 64);
  // The last line ends so far, and the last line starts (resolved only when needed).
  std::uint64_t lastEnds = 0, lastStarts = firstStart;
  std::size_t lastEndsBlock = block, lastStartsBlock = block;
  std::uint64_t openBorrow = 0;  // 1: the last line so far is not settled yet
  for (; block < limit; block += 64) {
    BlockBytes b;
    bytesOf(buf + block, mark, b);
    const std::uint64_t inRange = limit - block >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << (limit - block)) - 1;
    const std::uint64_t fromOn = ~std::uint64_t{0} << (block < from ? from - block : 0);
    const std::uint64_t lfAfterCr = b.lf & ((b.cr << 1) | crCarry);
    const std::uint64_t ends = (b.lf | b.cr) & ~lfAfterCr & inRange & fromOn;
    const std::uint64_t endsAndTheirLf = ends | (lfAfterCr & inRange);
    const std::uint64_t afterEnds = ((endsAndTheirLf << 1) | startCarry) & ~lfAfterCr & fromOn;
    const std::uint64_t starts = (afterEnds | firstStart) & inRange;
    firstStart = 0;
    startCarry = endsAndTheirLf >> 63;
    crCarry = b.cr >> 63;
    const std::uint64_t endsHere = endsAndTheirLf & fromOn;
    lastEndsBlock = endsHere != 0 ? block : lastEndsBlock;
    lastEnds = endsHere != 0 ? endsHere : lastEnds;
    // The usual block of empty and comment lines: every line in it starts with a line end
    // or the mark, no line is open and no byte is outside ASCII.
    if (((starts & ~(b.lf | b.cr | b.mark)) | openBorrow | b.high | leadCarry) == 0) {
      skipped += static_cast<std::uint64_t>(__builtin_popcountll(ends));
      continue;
    }
    detailsOf(buf + block, b);
    // Bytes that do not decode: not ASCII, and neither a lead followed by a continuation
    // nor a continuation after a lead (a lead last in the block looks at the next byte).
    const std::uint64_t nextIsContinuation =
        block + 64 < limit && isContinuation(buf[block + 64]) ? std::uint64_t{1} << 63 : 0;
    const std::uint64_t pairedLeads = b.lead & ((b.continuation >> 1) | nextIsContinuation);
    const std::uint64_t pairedContinuations = b.continuation & ((b.lead << 1) | leadCarry);
    const std::uint64_t undecodable = b.high & ~pairedLeads & ~pairedContinuations & inRange & fromOn;
    leadCarry = b.lead >> 63;

    // Each line's first byte past its blanks (the carry of an addition runs through a
    // line's leading blanks). A line whose blanks run past the block is taken as one that
    // may qualify, so the line by line reading decides it.
    const std::uint64_t blanks = b.blank & inRange, blankStarts = starts & blanks;
    std::uint64_t pastBlanks = 0;
    const bool blanksRunOn = __builtin_add_overflow(blanks, blankStarts, &pastBlanks);
    std::uint64_t firsts = (starts & ~blanks) | (pastBlanks & ~blanks & inRange);
    if (blanksRunOn) firsts |= std::uint64_t{1} << (63 - __builtin_clzll(blankStarts));
    const std::uint64_t open = firsts & ~(b.lf | b.cr | b.mark) & ~undecodable;
    const std::uint64_t settling = ends | undecodable;
    std::uint64_t rest = 0;
    const bool borrowed = __builtin_sub_overflow(settling, open, &rest);
    std::uint64_t left = 0;
    const bool borrowedAgain = __builtin_sub_overflow(rest, openBorrow, &left);
    const std::uint64_t stops = settling & ~left & ends;  // ends that settle a line first
    if (stops != 0) {
      const std::uint64_t startsBefore = starts & ((stops & -stops) - 1);
      if (startsBefore == 0) {  // the line left open by the blocks before
        from = lastStartsBlock + 63 - static_cast<std::size_t>(__builtin_clzll(lastStarts));
        return skipped;
      }
      const int at = 63 - __builtin_clzll(startsBefore);
      from = block + static_cast<std::size_t>(at);
      return skipped + static_cast<std::uint64_t>(__builtin_popcountll(ends & ((std::uint64_t{1} << at) - 1)));
    }
    skipped += static_cast<std::uint64_t>(__builtin_popcountll(ends));
    openBorrow = (borrowed || borrowedAgain) ? 1 : 0;
    lastStartsBlock = starts != 0 ? block : lastStartsBlock;
    lastStarts = starts != 0 ? starts : lastStarts;
  }
  // On at the start after the last line end (the LF of a CR LF taken with it).
  if (lastEnds != 0) from = lastEndsBlock + 64 - static_cast<std::size_t>(__builtin_clzll(lastEnds));
  return skipped;
}

#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx2"))) std::uint64_t skipEmptyReadingWide(const char* buf, std::size_t& from,
                                                                   std::size_t limit, char mark) {
  return skipEmptyReading<blockBytesWide, blockDetailsWide>(buf, from, limit, mark);
}
#endif

// Size 100 with blocks of 64 gives 128; a size that is already a multiple stays as it is.
std::size_t roundUpToBlocks(std::size_t size, std::size_t block) {
  return (size + block - 1) / block * block;
}

}  // namespace

// A size of 0 becomes 1, since a read of no bytes would look like the end of the file. The buffer
// is rounded up to whole blocks so that marking the last block stays inside it. Each size here
// derives from the member before it, so the class has to declare them in this order.
LineReader::LineReader(int fd, std::size_t bufferSize)
    : fd_(fd),
      capacity_(bufferSize > 0 ? bufferSize : 1),
      buffer_(roundUpToBlocks(capacity_, kBlock)),
      lineEnds_(buffer_.size() / kBlock) {
  // Only a hint to read ahead; its result is ignored, as a pipe, for one, does not support it.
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
  marked_ = true;
}

std::uint64_t LineReader::skipLinesReadingEmpty(char mark) {
  if (atEnd()) return 0;
  // A CR last in the buffer may be the first half of a CR LF: its line is left to readLine.
  const std::size_t limit = buffer_[end_ - 1] == '\r' ? end_ - 1 : end_;
  if (pos_ >= limit) return 0;
#if defined(__x86_64__) && defined(__GNUC__)
  if (kWide) return skipEmptyReadingWide(buffer_.data(), pos_, limit, mark);
#endif
  return skipEmptyReading<blockBytesPlain, blockDetailsPlain>(buffer_.data(), pos_, limit, mark);
}

bool LineReader::refill() {
  if (ended_) return false;
  pos_ = 0;
  end_ = 0;
  for (;;) {
    const ssize_t n = ::read(fd_, buffer_.data(), capacity_);
    if (n > 0) {
      end_ = static_cast<std::size_t>(n);
      marked_ = false;
      return true;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error_ = errno;
    ended_ = true;
    return false;
  }
}

}  // namespace qj
