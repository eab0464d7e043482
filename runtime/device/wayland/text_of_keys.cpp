#include "device/wayland/text_of_keys.h"

namespace qj {

std::string latin1OfUtf8(std::string_view utf8) {
  std::string out;
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* end = p + utf8.size();
  while (p < end) {
    if (*p < 0x80) {
      out.push_back(static_cast<char>(*p++));
    } else if ((*p & 0xE0) == 0xC0 && p + 1 < end && (p[1] & 0xC0) == 0x80) {
      const unsigned code = ((p[0] & 0x1Fu) << 6) | (p[1] & 0x3Fu);
      if (code >= 0x80 && code <= 0xFF) out.push_back(static_cast<char>(code));
      p += 2;
    } else {
      ++p;
      while (p < end && (*p & 0xC0) == 0x80) ++p;
    }
  }
  return out;
}

std::string TextOfKeys::pressed(std::uint32_t key, std::string_view utf8) {
  // Keys such as Escape, Return and Backspace type control characters: those are keys,
  // not text.
  std::string text = latin1OfUtf8(utf8);
  std::erase_if(text, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
  if (text.empty()) held_.erase(key);
  else held_[key] = text;
  return text;
}

std::string TextOfKeys::released(std::uint32_t key) {
  auto it = held_.find(key);
  if (it == held_.end()) return {};
  std::string text = std::move(it->second);
  held_.erase(it);
  return text;
}

}  // namespace qj
