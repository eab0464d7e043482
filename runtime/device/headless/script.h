// The input script of a headless run: one event a line, "FRAME EVENT ARGS".
#pragma once

#include <string>
#include <vector>

namespace qj {

struct ScriptEvent {
  enum Kind { KeyDown, KeyUp, Close, Mouse, Type, Line, Choose, Cancel };
  int frame = 1;  // in effect when the program's frame `frame` begins
  Kind kind = Close;
  int scanCode = 0;    // KeyDown, KeyUp
  int virtualKey = 0;  // KeyDown, KeyUp
  int x = 0, y = 0;    // Mouse: client pixels
  std::string text;    // Type, Line, Choose
};

struct KeyName {
  int scanCode;
  int virtualKey;
};
// Escape, F1..F12, Up, Down, Left, Right, Return, Space, Backspace, a letter, a digit.
bool lookUpKey(const std::string& name, KeyName& key);

// Parses a whole script; on a malformed line returns false with `error` naming it.
bool parseScript(const std::string& text, std::vector<ScriptEvent>& events, std::string& error);

}  // namespace qj
