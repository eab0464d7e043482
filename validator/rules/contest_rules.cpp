#include "rules/contest_rules.h"

#include <cstdint>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace contest {

namespace {

// Bit i set when p[i] is that character, for the 64 characters from p.
struct Marks {
  std::uint64_t quotes, apostrophes, semicolons, colons;
};

Marks marksOf(const char* p) {
  Marks m{};
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"'), apostrophe = _mm_set1_epi8('\''),
                semicolon = _mm_set1_epi8(';'), colon = _mm_set1_epi8(':');
  for (int i = 0; i < 4; ++i) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    const auto bits = [&](__m128i c) {
      return std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, c)))}
             << (16 * i);
    };
    m.quotes |= bits(quote);
    m.apostrophes |= bits(apostrophe);
    m.semicolons |= bits(semicolon);
    m.colons |= bits(colon);
  }
#else
  for (int i = 0; i < 64; ++i) {
    const std::uint64_t bit = std::uint64_t{1} << i;
    if (p[i] == '"') m.quotes |= bit;
    if (p[i] == '\'') m.apostrophes |= bit;
    if (p[i] == ';') m.semicolons |= bit;
    if (p[i] == ':') m.colons |= bit;
  }
#endif
  return m;
}

// Bit i: the parity of the bits 0..i of x.
inline std::uint64_t prefixParity(std::uint64_t x) {
  x ^= x << 1;
  x ^= x << 2;
  x ^= x << 4;
  x ^= x << 8;
  x ^= x << 16;
  x ^= x << 32;
  return x;
}

// The characters behind an odd number of the `delimiters` (bits), given whether the
// block starts behind one; `open` is updated for the next block.
inline std::uint64_t enclosed(std::uint64_t delimiters, bool& open) {
  const std::uint64_t inside = prefixParity(delimiters) ^ (open ? ~std::uint64_t{0} : 0);
  open = (inside >> 63) != 0;
  return inside;
}

// The strip passes over 64 characters at once: each pass keeps only the delimiters
// that the passes before it left, and drops what lies between pairs of them. True
// when a ':' is left.
inline bool separatorLeftIn(const Marks& m, bool& inQuotes, bool& inApostrophes,
                            bool& inComment) {
  const std::uint64_t quoted = enclosed(m.quotes, inQuotes);
  const std::uint64_t apostrophed = enclosed(m.apostrophes & ~quoted, inApostrophes);
  const std::uint64_t kept = ~quoted & ~apostrophed;
  const std::uint64_t commented = enclosed(m.semicolons & kept, inComment);
  return (m.colons & kept & ~commented) != 0;
}

// Whole blocks of 64 from p on: true when a ':' is left; p ends after the last block
// taken.
bool separatorLeftInBlocks(const char*& p, const char* end, bool& inQuotes,
                           bool& inApostrophes, bool& inComment) {
  for (; end - p >= 64; p += 64)
    if (separatorLeftIn(marksOf(p), inQuotes, inApostrophes, inComment)) return true;
  return false;
}

#if defined(__x86_64__) && defined(__GNUC__)
// The same with AVX2, where the processor has it.
__attribute__((target("avx2"))) bool separatorLeftInBlocksWide(const char*& p, const char* end,
                                                               bool& inQuotes,
                                                               bool& inApostrophes,
                                                               bool& inComment) {
  const __m256i quote = _mm256_set1_epi8('"'), apostrophe = _mm256_set1_epi8('\''),
                semicolon = _mm256_set1_epi8(';'), colon = _mm256_set1_epi8(':');
  for (; end - p >= 64; p += 64) {
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    const auto joined = [](int lowBits, int highBits) {
      return std::uint64_t{static_cast<std::uint32_t>(lowBits)} |
             (std::uint64_t{static_cast<std::uint32_t>(highBits)} << 32);
    };
    const Marks m{joined(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, quote)),
                         _mm256_movemask_epi8(_mm256_cmpeq_epi8(high, quote))),
                  joined(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, apostrophe)),
                         _mm256_movemask_epi8(_mm256_cmpeq_epi8(high, apostrophe))),
                  joined(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, semicolon)),
                         _mm256_movemask_epi8(_mm256_cmpeq_epi8(high, semicolon))),
                  joined(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, colon)),
                         _mm256_movemask_epi8(_mm256_cmpeq_epi8(high, colon)))};
    if (separatorLeftIn(m, inQuotes, inApostrophes, inComment)) return true;
  }
  return false;
}

bool hasAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}
const bool kWide = hasAvx2();
#endif

}  // namespace

// One of the four characters through the strip passes, in their order: each pass
// sees only what the passes before it left.
void LineScan::mark(char c) {
  if (c == '"') {
    inDoubleQuotes_ = !inDoubleQuotes_;
    return;
  }
  if (inDoubleQuotes_) return;
  if (c == '\'') {
    inApostrophes_ = !inApostrophes_;
    return;
  }
  if (inApostrophes_) return;
  if (c == ';') {
    inComment_ = !inComment_;
    return;
  }
  if (!inComment_) separatorLeft_ = true;  // c is ':'
}

void LineScan::feed(std::string_view chars) {
  const char* p = chars.data();
  const char* const end = p + chars.size();
  if (!started_) {
    while (p < end && *p == ' ') ++p;
    if (p == end) return;
    started_ = true;
    first_ = *p;
  }
  if (settled()) return;  // a comment line: nothing more about it matters
  const char* last = end;
  while (last > p && last[-1] == ' ') --last;
  if (last > p) length_ = seen_ + (last - p);
  seen_ += end - p;
  // Once a ':' is left, only the length can still change.
  if (separatorLeft_) return;

  // Sixty-four characters at a time, without a branch for each of the four.
#if defined(__x86_64__) && defined(__GNUC__)
  separatorLeft_ = kWide ? separatorLeftInBlocksWide(p, end, inDoubleQuotes_, inApostrophes_, inComment_)
                         : separatorLeftInBlocks(p, end, inDoubleQuotes_, inApostrophes_, inComment_);
#else
  separatorLeft_ = separatorLeftInBlocks(p, end, inDoubleQuotes_, inApostrophes_, inComment_);
#endif
  if (separatorLeft_) return;
  for (; p < end; ++p) {
    const char c = *p;
    if (c == '"' || c == '\'' || c == ';' || c == ':') {
      mark(c);
      if (separatorLeft_) return;
    }
  }
}

void SourceCheck::addLine(const LineScan& line) {
  ++figures_.linesRead;
  if (line.isEmpty() || line.isComment()) return;
  ++figures_.qualifyingLines;
  const std::int64_t length = line.length();
  if (length > figures_.longestLength) {  // of equally long lines the first one wins
    figures_.longestLength = length;
    figures_.longestLineNumber = figures_.linesRead;
  }
  if (length > kCategoryOneLineLength) categoryOne_ = false;
  if (figures_.qualifyingLines > kCategoryOneLines) categoryOne_ = false;
  if (figures_.qualifyingLines > kCategoryTwoLines) categoryTwo_ = false;
  if (line.separatorLeft()) categoryTwo_ = false;
  figures_.totalLength += length;
  if (figures_.totalLength > kCategoryThreeLength) categoryThree_ = false;
}

void SourceCheck::addWorkingLine(std::string_view workingLine) {
  LineScan line;
  line.feed(workingLine);
  addLine(line);
}

Verdict SourceCheck::verdict() const {
  if (categoryOne_) return {"PASSED - CATEGORY I.", "Max 10 lines of max 256 characters.", 0};
  if (categoryTwo_)
    return {"PASSED - CATEGORY II.", "Max 100 qualifying lines with each one statement.", 0};
  if (categoryThree_) return {"PASSED - CATEGORY III.", "Max 2560 characters.", 0};
  return {"FAILED ALL CATEGORIES.", "File did Not pass Quickjolt validation.", 16};
}

std::string SourceCheck::report(std::string_view sourcePath, char lineBreak) const {
  const Verdict v = verdict();
  const std::string br(1, lineBreak);
  const std::string twoBr(2, lineBreak);
  std::string text;
  text.append(sourcePath).append(twoBr).append(v.text).append(twoBr);
  text.append("Lines: ").append(std::to_string(figures_.linesRead)).append(br);
  text.append("Qualifying lines: ").append(std::to_string(figures_.qualifyingLines)).append(br);
  text.append("Longest line: ").append(std::to_string(figures_.longestLineNumber));
  text.append(" (").append(std::to_string(figures_.longestLength)).append(" characters)");
  text.append(br);
  text.append("Length: ").append(std::to_string(figures_.totalLength)).append(" characters");
  text.append(twoBr).append(v.explanation);
  return text;
}

}  // namespace contest
