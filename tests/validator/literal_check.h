// The category check written the long way, step by step as the contest describes it:
// whole lines in memory, a general UTF-8 decoder, strip passes that split the line at
// every occurrence and keep fields 1, 3, 5 and so on. Slow and plain on purpose: the
// tests and the fuzz target hold the real reader and rules against it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace literal {

// The lines of a file: a line ends at LF, CR, CR LF or the end; a line end at the very
// end adds no line.
inline std::vector<std::string> splitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const char c = bytes[i++];
    if (c == '\n' || c == '\r') {
      if (c == '\r' && i < bytes.size() && bytes[i] == '\n') ++i;
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// Decodes UTF-8 to code points; any malformed sequence, or a code point above 255,
// and the line is empty.
inline std::string decodeLine(const std::string& raw) {
  std::string out;
  std::size_t i = 0;
  while (i < raw.size()) {
    const auto b = static_cast<unsigned char>(raw[i]);
    int length;
    std::uint32_t cp;
    if (b < 0x80) { length = 1; cp = b; }
    else if ((b & 0xE0) == 0xC0) { length = 2; cp = b & 0x1F; }
    else if ((b & 0xF0) == 0xE0) { length = 3; cp = b & 0x0F; }
    else if ((b & 0xF8) == 0xF0) { length = 4; cp = b & 0x07; }
    else return "";
    if (i + length > raw.size()) return "";
    for (int k = 1; k < length; ++k) {
      const auto c = static_cast<unsigned char>(raw[i + k]);
      if ((c & 0xC0) != 0x80) return "";
      cp = (cp << 6) | (c & 0x3F);
    }
    static const std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kSmallest[length]) return "";                 // overlong
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return "";
    if (cp > 255) return "";
    out += static_cast<char>(cp);
    i += length;
  }
  return out;
}

// Whether a raw line reads as empty (blanks only, or not decodable) or as a comment line.
inline bool readsEmptyOrComment(const std::string& raw) {
  const std::string decoded = decodeLine(raw);
  const std::size_t first = decoded.find_first_not_of(' ');
  return first == std::string::npos || decoded[first] == ';';
}

inline std::string trimBlanks(const std::string& s) {
  std::size_t a = 0, b = s.size();
  while (a < b && s[a] == ' ') ++a;
  while (b > a && s[b - 1] == ' ') --b;
  return s.substr(a, b - a);
}

inline int occurrences(const std::string& s, char c) {
  int n = 0;
  for (char x : s) n += x == c;
  return n;
}

// Field k (from 1) of `s` split at every `c`; empty past the last one.
inline std::string field(const std::string& s, char c, int k) {
  std::size_t start = 0;
  for (int i = 1; i < k; ++i) {
    const std::size_t at = s.find(c, start);
    if (at == std::string::npos) return "";
    start = at + 1;
  }
  const std::size_t end = s.find(c, start);
  return s.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

inline std::string stripPass(const std::string& s, char c) {
  const int n = occurrences(s, c);
  if (n == 0) return s;
  std::string out;
  for (int k = 1; k <= n + 1; k += 2) out += field(s, c, k);
  return out;
}

struct Outcome {
  std::int64_t linesRead = 0, qualifyingLines = 0, longestLength = 0, longestLineNumber = 0,
               totalLength = 0;
  bool one = true, two = true, three = true;
};

// The reading loop over the decoded lines, with its early stop.
inline Outcome check(const std::vector<std::string>& decodedLines) {
  Outcome o;
  for (const std::string& decoded : decodedLines) {
    if (!o.one && !o.two && !o.three) break;
    std::string line = trimBlanks(decoded);
    ++o.linesRead;
    if (line.empty() || line[0] == ';') continue;
    ++o.qualifyingLines;
    const auto length = static_cast<std::int64_t>(line.size());
    if (length > o.longestLength) {
      o.longestLength = length;
      o.longestLineNumber = o.linesRead;
    }
    if (length > 256) o.one = false;
    if (o.qualifyingLines > 10) o.one = false;
    if (o.qualifyingLines > 100) o.two = false;
    line = stripPass(line, '"');
    line = stripPass(line, '\'');
    line = stripPass(line, ';');
    if (line.find(':') != std::string::npos) o.two = false;
    o.totalLength += length;
    if (o.totalLength > 2560) o.three = false;
  }
  return o;
}

inline Outcome checkFile(const std::string& bytes) {
  std::vector<std::string> decoded;
  for (const std::string& raw : splitLines(bytes)) decoded.push_back(decodeLine(raw));
  return check(decoded);
}

}  // namespace literal
