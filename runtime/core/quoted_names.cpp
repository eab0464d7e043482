/*
 * Decides sequence by sequence whether a name can be printed raw and, if it cannot, rewrites it
 * inside $'...'. Both public writers ask needsEscapes first; it and printableName step through the
 * name with printableAt, where a result of 0 marks one byte to escape. Sharing that test keeps the
 * check and the rewriting in agreement.
 */
#include "core/quoted_names.h"

namespace qj {

namespace {

// The length of the UTF-8 sequence of a printable character at the start of `text`,
// or 0 when a control character or a byte that does not decode is there.
std::size_t printableAt(std::string_view text) {
  // Reads text[0] unchecked, so text must not be empty; both callers loop only while i is below
  // the size.
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) return lead >= 0x20 && lead != 0x7F ? 1 : 0;
  std::size_t length;
  char32_t code;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0) != 0x80) return 0;
    code = (code << 6) | (next & 0x3F);
  }
  // Overlong forms, surrogates, beyond U+10FFFF, and the C1 controls U+0080..U+009F.
  const char32_t smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
  // The bytes E0 80 AF decode to 0x2F, below the 0x800 a three-byte form must reach, so they are
  // refused.
  if (code < smallest || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0;
  return code <= 0x9F ? 0 : length;
}

void appendEscaped(std::string& out, unsigned char byte) {
  static const char kHex[] = "0123456789abcdef";
  switch (byte) {
    case '\a': out += "\\a"; return;
    case '\b': out += "\\b"; return;
    case '\t': out += "\\t"; return;
    case '\n': out += "\\n"; return;
    case '\v': out += "\\v"; return;
    case '\f': out += "\\f"; return;
    case '\r': out += "\\r"; return;
    case 0x1B: out += "\\e"; return;
    default:
      // Always two digits, so that a character after the escape is not taken into it: byte 1
      // before an a gives \x01a.
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
  }
}

}  // namespace

bool needsEscapes(std::string_view name) {
  for (std::size_t i = 0; i < name.size();) {
    const std::size_t length = printableAt(name.substr(i));
    if (length == 0) return true;
    i += length;
  }
  return false;
}

std::string printableName(std::string_view name) {
  if (!needsEscapes(name)) return std::string(name);
  std::string out = "$'";
  for (std::size_t i = 0; i < name.size();) {
    const std::size_t length = printableAt(name.substr(i));
    if (length == 0) {
      appendEscaped(out, static_cast<unsigned char>(name[i]));
      // Moves on by one byte only, so U+009B (C2 9B) comes out as \xc2\x9b.
      ++i;
      continue;
    }
    // Inside $'...' a bare quote would end the string and a bare backslash would start an escape.
    if (name[i] == '\\' || name[i] == '\'') out += '\\';
    out.append(name.substr(i, length));
    i += length;
  }
  out += '\'';
  return out;
}

std::string quotedName(std::string_view name, char quote) {
  if (needsEscapes(name)) return printableName(name);
  std::string out(1, quote);
  out.append(name);
  out += quote;
  return out;
}

}  // namespace qj
