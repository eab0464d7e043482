// The keyboard's keys as the programs know them: the scan codes of the PC keyboard (by
// position) from the kernel's key codes the compositor sends, and the virtual keys from
// the symbols of the keyboard's layout.
#pragma once

#include <cstdint>

namespace qj {

// The scan code (1..255) of a kernel key code (the compositor's key, its XKB key code
// less 8); 0 for a key without one.
int scanCodeOfEvdev(std::uint32_t key);

// The virtual key of an XKB key symbol (of the key's first level: 'A' for a and A); 0 for
// a symbol without one.
int virtualKeyOfKeysym(std::uint32_t keysym);

}  // namespace qj
