#include "rules/contest_rules.h"

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/quoted_names.h"
#include "rules/strip_passes.h"

namespace contest {

namespace {

// The four characters of the 64 from p, with the instructions every build has.
Marks marksOf(const char* p) {
  Marks m{};
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"'), apostrophe = _mm_set1_epi8('\''),
                semicolon = _mm_set1_epi8(';'), colon = _mm_set1_epi8(':');
  for (int i = 0; i < 4; ++i) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    const auto bits = [&](__m128i c) {
      // The 16 result bits are widened to 64 before the shift, which reaches 48 for the last
      // block. A ':' at p[35] is bit 3 of block 2 and lands on bit 3 + 32 = 35.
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

#if defined(CONTEST_RULES_AVX2)
bool hasAvx2() {
  // kAvx2 is set during static initialization, when the processor data that __builtin_cpu_supports
  // reads may not be filled in yet.
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("pclmul");
}
const bool kAvx2 = hasAvx2();
#endif

}  // namespace

bool separatorLeftInBlocks(const char*& p, const char* end, PassState& state) {
  PassState s = state;
  bool left = false;
  // Up to 63 characters stay behind for the caller, unless a ':' ended the loop earlier; `s`
  // carries open delimiters from block to block.
  for (; end - p >= 64 && !left; p += 64) left = separatorLeftIn(marksOf(p), s);
  state = s;
  return left;
}


// One of the four characters through the strip passes, in their order: each pass
// sees only what the passes before it left.
void LineScan::mark(char c) {
  // Tested before the apostrophes, so a '"' between apostrophes still opens a quote. In '"': the
  // second apostrophe and the ':' both lie behind that '"' and are dropped, so no separator is
  // left.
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
  if (end - p >= 64) {
    PassState state{inDoubleQuotes_, inApostrophes_, inComment_};
#if defined(CONTEST_RULES_AVX2)
    separatorLeft_ = kAvx2 ? separatorLeftInBlocksAvx2(p, end, state)
                           : separatorLeftInBlocks(p, end, state);
#else
    separatorLeft_ = separatorLeftInBlocks(p, end, state);
#endif
    inDoubleQuotes_ = state.inQuotes;
    inApostrophes_ = state.inApostrophes;
    inComment_ = state.inComment;
    if (separatorLeft_) return;
  }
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
  // A qualifying line has at least one character, so the first one always replaces the initial 0
  // and sets a line number.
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
  // The line has to come without its line break: feed trims blanks only and would count a trailing
  // '\r' or '\n' as a character.
  line.feed(workingLine);
  addLine(line);
}

Verdict SourceCheck::verdict() const {
  // The order decides when several categories hold: 12 lines of 20 characters without a ':' also
  // fit category III with 240, but are reported as category II. With no lines added, the answer is
  // category I.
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
  text.append(qj::printableName(sourcePath)).append(twoBr).append(v.text).append(twoBr);
  text.append("Lines: ").append(std::to_string(figures_.linesRead)).append(br);
  text.append("Qualifying lines: ").append(std::to_string(figures_.qualifyingLines)).append(br);
  text.append("Longest line: ").append(std::to_string(figures_.longestLineNumber));
  text.append(" (").append(std::to_string(figures_.longestLength)).append(" characters)");
  text.append(br);
  text.append("Length: ").append(std::to_string(figures_.totalLength)).append(" characters");
  text.append(twoBr).append(v.explanation);
  return text;
}

std::string unreadReport(std::string_view sourcePath, char lineBreak) {
  const std::string twoBr(2, lineBreak);
  std::string text = qj::printableName(sourcePath);
  text.append(twoBr).append(kUnreadVerdict).append(twoBr).append(kUnreadExplanation);
  return text;
}

}  // namespace contest
