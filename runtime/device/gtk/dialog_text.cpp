/*
 * Prepares texts for a toolkit that takes UTF-8 and turns an open-file pattern into filters. The
 * functions share no state and build new strings. Names and globs come out of parseFilePattern as
 * raw bytes, and the caller then passes them through displayableUtf8 and caseBlindGlob.
 */
#include "device/gtk/dialog_text.h"

#include <cctype>

namespace qj {

namespace {

// The length of the valid UTF-8 sequence at the start of `s`, 0 when there is none.
std::size_t validSequenceAt(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const std::size_t n = s.size();
  // Reads the first byte unchecked, so `s` must not be empty.
  const unsigned char b = p[0];
  if (b < 0x80) return 1;
  std::size_t length;
  unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
  // 0xC0 and 0xC1 are left out because they could only begin overlong forms.
  if (b >= 0xC2 && b <= 0xDF) {
    length = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    length = 3;
    if (b == 0xE0) low = 0xA0;   // no overlong forms
    if (b == 0xED) high = 0x9F;  // no surrogates
  } else if (b >= 0xF0 && b <= 0xF4) {
    length = 4;
    if (b == 0xF0) low = 0x90;
    if (b == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  // The length is tested first, so a sequence cut off at the end gives 0 without reading past it.
  if (n < length || p[1] < low || p[1] > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if ((p[i] & 0xC0) != 0x80) return 0;
  return length;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

}  // namespace

std::string displayableUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const std::size_t length = validSequenceAt(text);
    const auto b = static_cast<unsigned char>(text[0]);
    // NUL counts as a valid one-byte sequence, so it is caught before the length is looked at;
    // left in, it would end the text at c_str().
    if (b == 0) {
      out += "\xEF\xBF\xBD";
      text.remove_prefix(1);
    } else if (length > 0) {
      out.append(text.substr(0, length));
      text.remove_prefix(length);
    } else {
      // Two-byte form of a Latin-1 character: 0xE9 becomes 0xC3 0xA9.
      out += static_cast<char>(0xC0 | (b >> 6));
      out += static_cast<char>(0x80 | (b & 0x3F));
      text.remove_prefix(1);
    }
  }
  return out;
}

std::string lineFeedsFor(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      out += text[i];
      continue;
    }
    out += '\n';
    if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
  }
  return out;
}

std::vector<FileFilter> parseFilePattern(std::string_view pattern) {
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t bar = pattern.find('|');
    // Without a bar this takes the whole rest, so an empty pattern still yields one empty field,
    // and then no filter.
    fields.push_back(pattern.substr(0, bar));
    if (bar == std::string_view::npos) break;
    pattern.remove_prefix(bar + 1);
  }
  std::vector<FileFilter> filters;
  for (std::size_t i = 0; i + 1 < fields.size(); i += 2) {
    FileFilter filter;
    filter.name = std::string(trimmed(fields[i]));
    std::string_view globs = fields[i + 1];
    for (;;) {
      const std::size_t semicolon = globs.find(';');
      const std::string_view glob = trimmed(globs.substr(0, semicolon));
      if (glob == "*.*") {
        filter.globs.emplace_back("*");
      } else if (!glob.empty()) {
        filter.globs.emplace_back(glob);
      }
      if (semicolon == std::string_view::npos) break;
      globs.remove_prefix(semicolon + 1);
    }
    // A glob field such as " ; " leaves nothing after trimming; the filter then matches every
    // file.
    if (filter.globs.empty()) filter.globs.emplace_back("*");
    filters.push_back(std::move(filter));
  }
  return filters;
}

std::string caseBlindGlob(std::string_view glob) {
  std::string out;
  bool inSet = false;  // letters inside [...] are left as they are
  for (const char c : glob) {
    const auto u = static_cast<unsigned char>(c);
    if (inSet) {
      out += c;
      if (c == ']') inSet = false;
    } else if (c == '[') {
      out += c;
      inSet = true;
    } else if (u < 0x80 && std::isalpha(u)) {
      out += '[';
      out += static_cast<char>(std::tolower(u));
      out += static_cast<char>(std::toupper(u));
      out += ']';
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace qj
