// Typed text as the programs take it: one byte per character, Latin-1 (characters beyond
// it are dropped); a key's character counts as typed when the key is released.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace qj {

class TextOfKeys {
 public:
  // The key went down typing `utf8`: its text in Latin-1 (no control characters), kept as the key's until it is
  // released.
  std::string pressed(std::uint32_t key, std::string_view utf8);
  // The key went up: its text, forgotten.
  std::string released(std::uint32_t key);
  // The focus went: the held keys' texts are not typed.
  void dropAll() { held_.clear(); }

 private:
  std::map<std::uint32_t, std::string> held_;
};

}  // namespace qj
