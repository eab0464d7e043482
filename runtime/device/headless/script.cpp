#include "device/headless/script.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace qj {

namespace {

// Scan codes of the letter keys by their position on the keyboard's rows.
constexpr const char* kLetterRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
constexpr int kLetterRowStart[] = {16, 30, 44};

bool parseInt(const std::string& s, int& value) {
  if (s.empty() || s.size() > 10) return false;
  std::size_t i = (s[0] == '-') ? 1 : 0;
  if (i == s.size()) return false;
  long long v = 0;
  for (; i < s.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    v = v * 10 + (s[i] - '0');
  }
  if (s[0] == '-') v = -v;
  if (v < INT32_MIN || v > INT32_MAX) return false;
  value = static_cast<int>(v);
  return true;
}

}  // namespace

bool lookUpKey(const std::string& name, KeyName& key) {
  struct Named { const char* name; int scan; int vk; };
  static const Named named[] = {
      {"Escape", 1, 27}, {"Return", 28, 13}, {"Space", 57, 32}, {"Backspace", 14, 8},
      {"Tab", 15, 9},    {"Up", 200, 38},    {"Down", 208, 40}, {"Left", 203, 37},
      {"Right", 205, 39}};
  for (const Named& n : named)
    if (name == n.name) { key = {n.scan, n.vk}; return true; }
  if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F') {
    int f = 0;
    if (!parseInt(name.substr(1), f) || f < 1 || f > 12) return false;
    key = {f <= 10 ? 58 + f : 76 + f, 111 + f};
    return true;
  }
  if (name.size() != 1) return false;
  const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
  if (c >= '1' && c <= '9') { key = {2 + (c - '1'), name[0]}; return true; }
  if (c == '0') { key = {11, '0'}; return true; }
  for (int r = 0; r < 3; ++r) {
    const char* p = std::char_traits<char>::find(kLetterRows[r], std::char_traits<char>::length(kLetterRows[r]), c);
    if (p) {
      key = {kLetterRowStart[r] + static_cast<int>(p - kLetterRows[r]),
             std::toupper(static_cast<unsigned char>(c))};
      return true;
    }
  }
  return false;
}

bool parseScript(const std::string& text, std::vector<ScriptEvent>& events, std::string& error) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    std::istringstream words(line);
    std::string frameWord, verb;
    words >> frameWord >> verb;
    auto fail = [&](const std::string& why) {
      error = "line " + std::to_string(number) + ": " + why + ": \"" + line + "\"";
      return false;
    };
    ScriptEvent e;
    if (!parseInt(frameWord, e.frame) || e.frame < 1) return fail("the frame must be a number from 1");
    // TEXT and PATH run to the end of the line, after one separating blank.
    std::string rest;
    const auto verbAt = line.find(verb, line.find(frameWord) + frameWord.size());
    if (verbAt + verb.size() < line.size()) rest = line.substr(verbAt + verb.size() + 1);
    std::string extra;
    if (verb == "down" || verb == "up") {
      std::string keyName;
      KeyName key{};
      if (!(words >> keyName) || (words >> extra) || !lookUpKey(keyName, key))
        return fail("unknown key");
      e.kind = verb == "down" ? ScriptEvent::KeyDown : ScriptEvent::KeyUp;
      e.scanCode = key.scanCode;
      e.virtualKey = key.virtualKey;
    } else if (verb == "close" || verb == "cancel") {
      if (words >> extra) return fail("\"" + verb + "\" takes no arguments");
      e.kind = verb == "close" ? ScriptEvent::Close : ScriptEvent::Cancel;
    } else if (verb == "mouse") {
      std::string xs, ys;
      if (!(words >> xs >> ys) || (words >> extra) || !parseInt(xs, e.x) || !parseInt(ys, e.y))
        return fail("\"mouse\" takes X and Y");
      e.kind = ScriptEvent::Mouse;
    } else if (verb == "type" || verb == "line" || verb == "choose") {
      e.kind = verb == "type" ? ScriptEvent::Type
               : verb == "line" ? ScriptEvent::Line : ScriptEvent::Choose;
      e.text = rest;
      if (e.kind == ScriptEvent::Choose && e.text.empty()) return fail("\"choose\" takes a path");
    } else {
      return fail(verb.empty() ? "missing event" : "unknown event \"" + verb + "\"");
    }
    events.push_back(e);
  }
  std::stable_sort(events.begin(), events.end(),
                   [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
  return true;
}

}  // namespace qj
