// The keys as a backend's input left them, kept alike by every backend: which keys are
// held (by key position, the scan codes KeyHeld uses, and by the virtual-key codes
// GetAsyncKeyState uses), the presses no one has asked about yet (a tap shorter than the
// time between two snapshots is not lost), the characters of keys released, and what
// losing the focus does to them. Codes are 1..255; any other code is never down.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace qj {

class KeyState {
 public:
  static bool valid(int code) { return code > 0 && code < 256; }

  // A key went down or up; a code of 0 (or out of range): the key has none of that kind.
  void noteKey(int scanCode, int virtualKey, bool down);
  // Keys read up in the background: held keys and the presses for the next snapshot go.
  // (A press since the last GetAsyncKeyState stays: that call asks about the whole
  // desktop, whichever window has the focus.)
  void loseFocus();

  bool scanCodeDown(int scanCode) const { return valid(scanCode) && scanDown_[scanCode]; }
  bool virtualKeyDown(int virtualKey) const { return valid(virtualKey) && virtualDown_[virtualKey]; }
  // True when the key went down since the last call for it, though it may be up again;
  // the call forgets the press.
  bool takeScanCodePress(int scanCode);
  // Every scan code as scanCodeDown || takeScanCodePress gives it, the presses forgotten.
  void takeScanCodeSnapshot(std::array<bool, 256>& down);
  // True when the key is down or went down since the last call for it; the call
  // forgets the press.
  bool takeVirtualKeyDownOrPressed(int virtualKey);

  void addReleasedText(std::string_view latin1) { releasedText_ += latin1; }
  // The characters of the keys released since the last call, oldest first.
  std::string takeReleasedText();

 private:
  std::array<bool, 256> scanDown_{};
  std::array<bool, 256> scanPressed_{};
  std::array<bool, 256> virtualDown_{};
  std::array<bool, 256> virtualPressed_{};
  std::string releasedText_;
};

}  // namespace qj
