/*
 * Keeps held keys apart from remembered presses, with separate tables for scan codes and virtual
 * keys. A release clears only the held flag; the press stays until a take method consumes it or,
 * for scan codes, the focus is lost.
 */
#include "device/common/key_state.h"

#include <utility>

namespace qj {

void KeyState::noteKey(int scanCode, int virtualKey, bool down) {
  if (valid(scanCode)) {
    scanDown_[scanCode] = down;
    if (down) scanPressed_[scanCode] = true;
  }
  if (valid(virtualKey)) {
    virtualDown_[virtualKey] = down;
    if (down) virtualPressed_[virtualKey] = true;
  }
}

void KeyState::loseFocus() {
  scanDown_.fill(false);
  scanPressed_.fill(false);
  virtualDown_.fill(false);
}

bool KeyState::takeScanCodePress(int scanCode) {
  return valid(scanCode) && std::exchange(scanPressed_[scanCode], false);
}

void KeyState::takeScanCodeSnapshot(std::array<bool, 256>& down) {
  for (std::size_t code = 0; code < down.size(); ++code) down[code] = scanDown_[code] || scanPressed_[code];
  down[0] = false;
  scanPressed_.fill(false);
}

bool KeyState::takeVirtualKeyDownOrPressed(int virtualKey) {
  if (!valid(virtualKey)) return false;
  // Exchanged before the held flag is tested: a short-circuit would leave a held key's press to be
  // reported again after its release.
  const bool pressed = std::exchange(virtualPressed_[virtualKey], false);
  return virtualDown_[virtualKey] || pressed;
}

std::string KeyState::takeReleasedText() { return std::exchange(releasedText_, {}); }

}  // namespace qj
