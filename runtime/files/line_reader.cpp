/*
 * Reads a descriptor one buffer at a time and marks the line ends in what it got. refill reads,
 * then has markLineEnds turn the buffer into one 64-bit mask per 64-byte block, with a bit set for
 * each LF or CR. The masks describe the current buffer only and are made anew after each
 * successful read. The reader owns the descriptor and closes it when destroyed.
 */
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
      // Group i covers bytes 16 * i onwards, so a hit at byte 5 of group 2 sets bit 37.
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
    // The cast to unsigned comes before the widening: a hit in byte 31 makes the int negative, and
    // sign extension would then fill the upper half with false hits.
    const auto lowHits = static_cast<std::uint32_t>(_mm256_movemask_epi8(
        _mm256_or_si256(_mm256_cmpeq_epi8(low, lf), _mm256_cmpeq_epi8(low, cr))));
    const auto highHits = static_cast<std::uint32_t>(_mm256_movemask_epi8(
        _mm256_or_si256(_mm256_cmpeq_epi8(high, lf), _mm256_cmpeq_epi8(high, cr))));
    masks[b] = std::uint64_t{lowHits} | (std::uint64_t{highHits} << 32);
  }
}

const bool kWide = processorHasAvx2();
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
  // Rounded up to take in a partly filled block: 130 bytes need 3 blocks, and the last mask keeps
  // only its lowest 2 bits.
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

// Overwrites the buffer from its start, so whatever was unread in it is gone. After the end or an
// error it returns false without reading again.
bool LineReader::refill() {
  if (ended_) return false;
  pos_ = 0;
  end_ = 0;
  for (;;) {
    // A read may bring fewer bytes than asked for, as pipes often do; end_ records how many are
    // valid.
    const ssize_t n = ::read(fd_, buffer_.data(), capacity_);
    if (n > 0) {
      end_ = static_cast<std::size_t>(n);
      markLineEnds();
      return true;
    }
    // A signal that arrives before any data is no failure, so the read is tried again.
    if (n < 0 && errno == EINTR) continue;
    // An error ends the input just as the end of the file does; only error_ tells them apart.
    if (n < 0) error_ = errno;
    ended_ = true;
    return false;
  }
}

}  // namespace qj
