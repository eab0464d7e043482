#include "device/wayland/text_of_keys.h"

#include "device/common/latin1_decoder.h"

namespace qj {

std::string TextOfKeys::pressed(std::uint32_t key, std::string_view utf8) {
  // Keys such as Escape, Return and Backspace type control characters: those are keys,
  // not text.
  std::string text = latin1OfTypedText(utf8);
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
