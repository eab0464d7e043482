// Key-position scan codes (the numbering KeyHeld uses) for SDL's scancodes, and the
// virtual-key codes GetAsyncKeyState uses for SDL's key symbols.
#pragma once

#include <SDL2/SDL.h>

namespace qj {

int scanCodeOfSdl(SDL_Scancode code);  // 0 when the key has none
int virtualKeyOfSdl(SDL_Keycode key);  // 0 when the key has none

}  // namespace qj
