// Typed text from SDL's events: a key's character arrives as text input after its
// key-down, and counts for TypedText when the key is released.
#pragma once

#include <SDL2/SDL.h>

#include <array>
#include <string>

#include "device/common/key_state.h"

namespace qj {

class SdlTypedText {
 public:
  void noteKey(const SDL_KeyboardEvent& key, bool down, KeyState& keys);
  // Text input (UTF-8): returns its characters in Latin-1, for the character event.
  std::string noteTextInput(const char* utf8, KeyState& keys);
  // The focus went: no held key's character is to count.
  void drop();

 private:
  std::array<std::string, SDL_NUM_SCANCODES> keyText_;  // each held key's character
  int lastKeyDown_ = 0;  // the SDL scan code whose text input comes next
};

}  // namespace qj
