// The input script of a headless run: one event a line, "FRAME EVENT ARGS".
#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <vector>

namespace qj {

struct ScriptEvent {
  enum Kind { KeyDown, KeyUp, Close, Mouse, Type, Line, Choose, Cancel, Tap, FocusOff, FocusOn };
  int frame = 1;  // in effect when the program's frame `frame` begins
  Kind kind = Close;
  int scanCode = 0;    // KeyDown, KeyUp, Tap
  int virtualKey = 0;  // KeyDown, KeyUp, Tap
  char typed = 0;      // Tap: the character the key types on release (0: none)
  int x = 0, y = 0;    // Mouse: client pixels
  std::string text;    // Type, Line, Choose
};

struct KeyName {
  int scanCode;
  int virtualKey;
  char typed = 0;  // the character the key types (a lowercase letter, a digit, '\r', ...)
};
// Escape, F1..F12, Up, Down, Left, Right, Return, Space, Backspace, Tab, a letter, a digit.
bool lookUpKey(const std::string& name, KeyName& key);

// The longest script line read; a longer one is an error, so that a file without line
// ends (/dev/zero, a picture given by mistake) cannot fill the memory.
inline constexpr std::size_t kMaxScriptLine = 4096;

// Parses a whole script; on a malformed line returns false with `error` naming it (with a
// short, escaped quote of the line).
bool parseScript(const std::string& text, std::vector<ScriptEvent>& events, std::string& error);
bool parseScript(std::istream& in, std::vector<ScriptEvent>& events, std::string& error);

// At most `limit` bytes of `text` with control and non-ASCII bytes written as \xNN (and
// "..." when cut), for quoting untrusted input in a message.
std::string quoteShort(const std::string& text, std::size_t limit = 60);

}  // namespace qj
