#include "device/sdl/sdl_typed_text.h"

#include "device/common/latin1_decoder.h"

namespace qj {

void SdlTypedText::noteKey(const SDL_KeyboardEvent& key, bool down, KeyState& keys) {
  const int code = key.keysym.scancode;
  if (code <= 0 || code >= SDL_NUM_SCANCODES) return;
  if (down) {
    if (!key.repeat) {
      keyText_[code].clear();
      lastKeyDown_ = code;
    }
    return;
  }
  keys.addReleasedText(keyText_[code]);
  keyText_[code].clear();
  if (lastKeyDown_ == code) lastKeyDown_ = 0;
}

std::string SdlTypedText::noteTextInput(const char* utf8, KeyState& keys) {
  std::string text = latin1OfTypedText(utf8);
  // The first character of a press belongs to its key; text without a key held (an
  // input method's) counts at once.
  if (lastKeyDown_ != 0 && keyText_[lastKeyDown_].empty())
    keyText_[lastKeyDown_] = text;
  else if (lastKeyDown_ == 0)
    keys.addReleasedText(text);
  return text;
}

void SdlTypedText::drop() {
  for (std::string& t : keyText_) t.clear();
  lastKeyDown_ = 0;
}

}  // namespace qj
