// The Quickjolt contest's three size categories, for the validator program and for
// vxcheck alike: the counters, the three strip passes, the verdict and the report.
//
// Lengths and counts are 64-bit, so that the figures stay exact for files with more
// than 2^31 characters in their qualifying lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace contest {

inline constexpr std::string_view kProgramTitle = "Quickjolt Validator v0.01 by Tarnwig";
inline constexpr std::string_view kSourcePattern = "Voxtrella|*.vx|All files|*.*";

inline constexpr std::int64_t kCategoryOneLines = 10;
inline constexpr std::int64_t kCategoryOneLineLength = 256;
inline constexpr std::int64_t kCategoryTwoLines = 100;
inline constexpr std::int64_t kCategoryThreeLength = 2560;

// One line, fed character by character (one byte each) in as many pieces as it comes
// in, so a line of any length needs no memory. Blanks (character 32) around it are not
// part of it; tabs are. It tells the line's first character, its length, and whether
// a ':' is left after the strip passes.
class LineScan {
 public:
  void feed(std::string_view chars);

  bool isEmpty() const { return !started_; }
  bool isComment() const { return started_ && first_ == ';'; }
  // Nothing further in the line can change how it counts: the rest need not be fed.
  bool settled() const { return isComment(); }
  // Of a line that is neither empty nor a comment line:
  std::int64_t length() const { return length_; }
  bool separatorLeft() const { return separatorLeft_; }

 private:
  void mark(char c);  // one of '"', apostrophe, ';', ':' through the strip passes

  bool started_ = false;
  char first_ = 0;
  std::int64_t seen_ = 0;    // characters from the first non-blank one on
  std::int64_t length_ = 0;  // up to and including the last non-blank one
  // The strip passes, in their order: each drops what lies between the first and
  // second occurrence of its character, the third and fourth, and so on, and after an
  // odd last one the rest; each pass sees only what the ones before it left.
  bool inDoubleQuotes_ = false;  // '"' pass
  bool inApostrophes_ = false;   // apostrophe pass
  bool inComment_ = false;       // ';' pass
  bool separatorLeft_ = false;   // a ':' that every pass left
};

struct Verdict {
  std::string_view text;
  std::string_view explanation;
  int flags;  // of the message box: 0, or 16 for the error icon
};

struct Figures {
  std::int64_t linesRead = 0;        // every line, empty and comment lines too
  std::int64_t qualifyingLines = 0;  // neither empty nor a comment line
  std::int64_t longestLength = 0;
  std::int64_t longestLineNumber = 0;  // among all lines read, from 1; 0 while none
  std::int64_t totalLength = 0;        // of all qualifying lines
};

class SourceCheck {
 public:
  // Counts one more line read; `line` may be empty.
  void addLine(const LineScan& line);
  // The same for a line already in memory.
  void addWorkingLine(std::string_view workingLine);
  // Counts `count` more lines read that are each empty or a comment line.
  void addNonQualifyingLines(std::int64_t count) { figures_.linesRead += count; }

  bool categoryOne() const { return categoryOne_; }
  bool categoryTwo() const { return categoryTwo_; }
  bool categoryThree() const { return categoryThree_; }
  // Then the rest of the file cannot change the verdict and is not read.
  bool allCategoriesLost() const { return !categoryOne_ && !categoryTwo_ && !categoryThree_; }

  const Figures& figures() const { return figures_; }
  Verdict verdict() const;
  // The report of the message box, its lines parted by `lineBreak`. A path with control
  // characters in it is written as the shell's $'...', so that it cannot forge lines.
  std::string report(std::string_view sourcePath, char lineBreak = '\r') const;

 private:
  Figures figures_;
  bool categoryOne_ = true;
  bool categoryTwo_ = true;
  bool categoryThree_ = true;
};

// A file that could not be read to its end has no verdict, since the rest could change
// it: its box says so, with the error icon.
inline constexpr std::string_view kUnreadVerdict = "FILE COULD NOT BE READ.";
inline constexpr std::string_view kUnreadExplanation =
    "A read error stopped the check before the end of the file.";
std::string unreadReport(std::string_view sourcePath, char lineBreak = '\r');

}  // namespace contest
