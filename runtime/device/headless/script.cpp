/*
 * Turns the text of an input script into a list of events ordered by frame. Both forms of the
 * parser cut their input into numbered lines and hand each to the same routine, which drops blank
 * and '#' lines and splits the others into words to fill one event. The first malformed line ends
 * the parse with its number in the error, and the events read before it stay in the caller's
 * vector, unsorted.
 */
#include "device/headless/script.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace qj {

namespace {

// Scan codes of the letter keys by their position on the keyboard's rows.
constexpr const char* kLetterRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
// The scan code of each row's first letter, index for index with kLetterRows: 's' is second in its
// row, so 30 + 1 = 31.
constexpr int kLetterRowStart[] = {16, 30, 44};

// A decimal int with an optional '-': no blanks, no '+', nothing after the digits.
bool parseInt(const std::string& s, int& value) {
  const std::size_t start = (!s.empty() && s[0] == '-') ? 1 : 0;
  // At most ten digits, leading zeros included, so the sum below cannot overflow a long long.
  if (start == s.size() || s.size() - start > 10) return false;
  long long v = 0;
  for (std::size_t i = start; i < s.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    v = v * 10 + (s[i] - '0');
  }
  if (start) v = -v;
  // Checked after the sign is applied, so -2147483648 passes and 2147483648 does not.
  if (v < INT32_MIN || v > INT32_MAX) return false;
  value = static_cast<int>(v);
  return true;
}

}  // namespace

// Tries the named keys, then F1 to F12, then single characters. Case matters for the names and the
// F, but not for a letter. On false, `key` is left as it was.
bool lookUpKey(const std::string& name, KeyName& key) {
  struct Named { const char* name; int scan; int vk; char typed; };
  static const Named named[] = {
      {"Escape", 1, 27, 0},    {"Return", 28, 13, '\r'}, {"Space", 57, 32, ' '},
      {"Backspace", 14, 8, '\b'}, {"Tab", 15, 9, '\t'},  {"Up", 200, 38, 0},
      {"Down", 208, 40, 0},    {"Left", 203, 37, 0},     {"Right", 205, 39, 0}};
  for (const Named& n : named)
    if (name == n.name) { key = {n.scan, n.vk, n.typed}; return true; }
  // F1..F12 as written on the keys: no leading zero ("F01" is not a key).
  if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F' && name[1] != '0') {
    int f = 0;
    if (!parseInt(name.substr(1), f) || f < 1 || f > 12) return false;
    // The scan codes jump after F10: F10 is 58 + 10 = 68, but F11 is 76 + 11 = 87. The virtual
    // keys run on from 112 for F1.
    key = {f <= 10 ? 58 + f : 76 + f, 111 + f, 0};
    return true;
  }
  if (name.size() != 1) return false;
  const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
  if (c >= '1' && c <= '9') { key = {2 + (c - '1'), name[0], c}; return true; }
  // 0 comes after 9 in scan codes, not before 1, so it needs its own case.
  if (c == '0') { key = {11, '0', '0'}; return true; }
  for (int r = 0; r < 3; ++r) {
    const char* p = std::char_traits<char>::find(kLetterRows[r], std::char_traits<char>::length(kLetterRows[r]), c);
    if (p) {
      // "d" or "D" is at index 2 of the second row: scan code 30 + 2 = 32, virtual key 'D', typed
      // 'd'.
      key = {kLetterRowStart[r] + static_cast<int>(p - kLetterRows[r]),
             std::toupper(static_cast<unsigned char>(c)), c};
      return true;
    }
  }
  return false;
}

// The limit counts bytes of `text`, not of the result: an escaped byte grows to as many as four
// characters.
std::string quoteShort(const std::string& text, std::size_t limit) {
  static const char hex[] = "0123456789abcdef";
  std::string quoted;
  for (std::size_t i = 0; i < text.size() && i < limit; ++i) {
    // Unsigned, so that bytes from 0x80 up pass the >= 0x7F test and give a hex index of 0 to 15.
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\\' || c == '"') {
      quoted += '\\';
      quoted += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7F) {
      quoted += "\\x";
      quoted += hex[c >> 4];
      quoted += hex[c & 15];
    } else {
      quoted += static_cast<char>(c);
    }
  }
  if (text.size() > limit) quoted += "...";
  return quoted;
}

namespace {

// The blank-separated words of a line, one by one (a string stream would do, at the cost
// of the whole stream library in a web build).
class Words {
 public:
  // Keeps a reference, so the line must outlive this object.
  explicit Words(const std::string& line) : line_(line) {}
  bool next(std::string& word) {
    word.clear();
    while (at_ < line_.size() && std::isspace(static_cast<unsigned char>(line_[at_]))) ++at_;
    while (at_ < line_.size() && !std::isspace(static_cast<unsigned char>(line_[at_]))) word += line_[at_++];
    return !word.empty();
  }

 private:
  const std::string& line_;
  std::size_t at_ = 0;
};

// One line of a script into `e`; false with `why` set for a malformed one.
bool parseLine(const std::string& line, ScriptEvent& e, std::string& why) {
  Words words(line);
  std::string frameWord, verb;
  // With a word missing, `verb` stays empty and ends in "missing event" below.
  words.next(frameWord) && words.next(verb);
  if (!parseInt(frameWord, e.frame) || e.frame < 1) {
    why = "the frame must be a number from 1";
    return false;
  }
  // TEXT and PATH run to the end of the line, after one separating blank.
  std::string rest;
  // The search starts behind the frame word, so a verb cannot be found inside it.
  const auto verbAt = line.find(verb, line.find(frameWord) + frameWord.size());
  // Skips exactly one character after the verb: "3 type  hi" with two blanks gives " hi". Nothing
  // after the verb leaves the text empty.
  if (verbAt + verb.size() < line.size()) rest = line.substr(verbAt + verb.size() + 1);
  std::string extra;
  if (verb == "down" || verb == "up" || verb == "tap") {
    std::string keyName;
    KeyName key{};
    if (!words.next(keyName) || words.next(extra) || !lookUpKey(keyName, key)) {
      why = "unknown key";
      return false;
    }
    e.kind = verb == "down" ? ScriptEvent::KeyDown : verb == "up" ? ScriptEvent::KeyUp : ScriptEvent::Tap;
    e.scanCode = key.scanCode;
    e.virtualKey = key.virtualKey;
    e.typed = key.typed;
  } else if (verb == "close" || verb == "cancel") {
    if (words.next(extra)) {
      why = "\"" + verb + "\" takes no arguments";
      return false;
    }
    e.kind = verb == "close" ? ScriptEvent::Close : ScriptEvent::Cancel;
  } else if (verb == "focus") {
    std::string state;
    if (!words.next(state) || words.next(extra) || (state != "off" && state != "on")) {
      why = "\"focus\" takes off or on";
      return false;
    }
    e.kind = state == "off" ? ScriptEvent::FocusOff : ScriptEvent::FocusOn;
  } else if (verb == "mouse") {
    std::string xs, ys;
    if (!words.next(xs) || !words.next(ys) || words.next(extra) || !parseInt(xs, e.x) ||
        !parseInt(ys, e.y)) {
      why = "\"mouse\" takes X and Y";
      return false;
    }
    e.kind = ScriptEvent::Mouse;
  } else if (verb == "type" || verb == "line" || verb == "choose") {
    e.kind = verb == "type" ? ScriptEvent::Type
             : verb == "line" ? ScriptEvent::Line : ScriptEvent::Choose;
    e.text = rest;
    // An empty answer means cancel to takeDialogAnswer, so a path may not be empty; "type" and
    // "line" accept empty text.
    if (e.kind == ScriptEvent::Choose && e.text.empty()) {
      why = "\"choose\" takes a path";
      return false;
    }
  } else {
    why = verb.empty() ? "missing event" : "unknown event \"" + quoteShort(verb, 20) + "\"";
    return false;
  }
  return true;
}

// Line `number` (at most kMaxScriptLine + 1 bytes read, without its \n) into `events`.
bool takeLine(std::string& line, int number, std::vector<ScriptEvent>& events, std::string& error) {
  if (line.size() > kMaxScriptLine) {
    error = "line " + std::to_string(number) + ": longer than " + std::to_string(kMaxScriptLine) +
            " bytes: \"" + quoteShort(line) + "\"";
    return false;
  }
  // Lets scripts with \r\n line ends through; the length check above still counts the '\r'.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  const auto first = line.find_first_not_of(" \t");
  if (first != std::string::npos && line[first] != '#') {
    ScriptEvent e;
    std::string why;
    if (!parseLine(line, e, why)) {
      error = "line " + std::to_string(number) + ": " + why + ": \"" + quoteShort(line) + "\"";
      return false;
    }
    events.push_back(e);
  }
  return true;
}

void inFrameOrder(std::vector<ScriptEvent>& events) {
  // Stable, so events of one frame keep the order of their lines, such as a "down" before its
  // "up".
  std::stable_sort(events.begin(), events.end(),
                   [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
}

}  // namespace

bool parseScript(std::istream& in, std::vector<ScriptEvent>& events, std::string& error) {
  std::string line;
  int number = 0;
  for (;;) {
    // Reads one line of at most kMaxScriptLine bytes; a longer one stops the reading.
    line.clear();
    // An int, so that the end of input stays distinct from a byte 0xFF.
    int c = 0;
    while ((c = in.get()) != std::char_traits<char>::eof() && c != '\n' &&
           line.size() <= kMaxScriptLine)
      line.push_back(static_cast<char>(c));
    // A newline at the very end starts no further line, while a last line without one is still
    // taken below.
    if (c == std::char_traits<char>::eof() && line.empty()) break;
    if (!takeLine(line, ++number, events, error)) return false;
    if (c == std::char_traits<char>::eof()) break;
  }
  // get() reports a read error as the end of input too; only bad() tells a cut-off script from a
  // complete one.
  if (in.bad()) {
    error = "the script could not be read to its end";
    return false;
  }
  inFrameOrder(events);
  return true;
}

bool parseScript(const std::string& text, std::vector<ScriptEvent>& events, std::string& error) {
  int number = 0;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    // One byte over the limit is enough for takeLine to refuse the line, without copying all of a
    // huge one.
    std::string line = text.substr(start, std::min(end - start, kMaxScriptLine + 1));
    if (!takeLine(line, ++number, events, error)) return false;
    start = end + 1;
  }
  inFrameOrder(events);
  return true;
}

}  // namespace qj
