#include "rules/contest_rules.h"


namespace contest {

namespace {

// The first of the characters the strip passes look at, from `p` on.
const char* nextMarked(const char* p, const char* end) {
  for (; p < end; ++p) {
    const char c = *p;
    if (c == '"' || c == '\'' || c == ';' || c == ':') return p;
  }
  return end;
}

}  // namespace

void LineScan::feed(std::string_view chars) {
  const char* p = chars.data();
  const char* const end = p + chars.size();
  if (!started_) {
    while (p < end && *p == ' ') ++p;
    if (p == end) return;
    started_ = true;
    first_ = *p;
  }
  const char* last = end;
  while (last > p && last[-1] == ' ') --last;
  if (last > p) length_ = seen_ + (last - p);
  seen_ += end - p;

  for (p = nextMarked(p, end); p < end; p = nextMarked(p + 1, end)) {
    const char c = *p;
    if (c == '"') {
      inDoubleQuotes_ = !inDoubleQuotes_;
      continue;
    }
    if (inDoubleQuotes_) continue;
    if (c == '\'') {
      inApostrophes_ = !inApostrophes_;
      continue;
    }
    if (inApostrophes_) continue;
    if (c == ';') {
      inComment_ = !inComment_;
      continue;
    }
    if (inComment_) continue;
    separatorLeft_ = true;  // c is ':'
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
