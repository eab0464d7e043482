// Expanding terminfo format strings without a terminal database: the few capabilities a
// web page's terminal needs are built in, and their parameters are filled in here by the
// rules of terminfo's parameter language (%p, %d, %i, %{n}, arithmetic, %? %t %e %;).
#include <cstdlib>
#include <vector>

#include "device/web/terminfo_expand.h"

namespace qj {

// A stack machine: %p, %{n} and %'c' push, operators pop their operands and push the result, %d
// and %c pop and print. With %?%p1%{8}%<%t3%p1%d%e9%p1%{8}%-%d%;m, 3 gives 33m, while 12 fails the
// test, goes on after %e and gives 94m.
std::string expandTerminfo(const std::string& format, int p1, int p2) {
  std::string out;
  int params[9] = {p1, p2, 0, 0, 0, 0, 0, 0, 0};
  std::vector<int> stack;
  auto pop = [&] {
    // An operator short of operands works with 0 instead of reading an empty stack.
    if (stack.empty()) return 0;
    const int v = stack.back();
    stack.pop_back();
    return v;
  };
  // Skips to the matching %e (when `toElse`) or %; of the conditional at `i`.
  auto skip = [&](std::size_t& i, bool toElse) {
    // Counts nested %? so that an inner %e or %; does not end the outer skip. i stops on the
    // matching letter, and the main loop's ++i goes on after it.
    int depth = 0;
    for (; i + 1 < format.size(); ++i) {
      if (format[i] != '%') continue;
      const char c = format[++i];
      if (c == '?') ++depth;
      else if (c == ';' && depth-- == 0) return;
      else if (c == 'e' && toElse && depth == 0) return;
    }
  };
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (c != '%' || i + 1 >= format.size()) {
      out.push_back(c);
      continue;
    }
    const char op = format[++i];
    switch (op) {
      case '%': out.push_back('%'); break;
      case 'd': out += std::to_string(pop()); break;
      case 'c': out.push_back(static_cast<char>(pop())); break;
      // Changes the parameters themselves, so only a %p that comes later sees the raised numbers.
      case 'i': ++params[0]; ++params[1]; break;
      case 'p':
        if (i + 1 < format.size() && format[i + 1] >= '1' && format[i + 1] <= '9')
          stack.push_back(params[format[++i] - '1']);
        break;
      case '{': {
        const std::size_t end = format.find('}', i);
        if (end == std::string::npos) return out;
        stack.push_back(std::atoi(format.substr(i + 1, end - i - 1).c_str()));
        i = end;
        break;
      }
      case '\'':
        if (i + 2 < format.size()) {
          stack.push_back(static_cast<unsigned char>(format[i + 1]));
          i += 2;
        }
        break;
      // The right operand was pushed last and so is popped first; subtraction, division and the
      // comparisons depend on this order.
      case '+': { const int b = pop(), a = pop(); stack.push_back(a + b); break; }
      case '-': { const int b = pop(), a = pop(); stack.push_back(a - b); break; }
      case '*': { const int b = pop(), a = pop(); stack.push_back(a * b); break; }
      case '/': { const int b = pop(), a = pop(); stack.push_back(b ? a / b : 0); break; }
      case 'm': { const int b = pop(), a = pop(); stack.push_back(b ? a % b : 0); break; }
      case '=': { const int b = pop(), a = pop(); stack.push_back(a == b); break; }
      case '<': { const int b = pop(), a = pop(); stack.push_back(a < b); break; }
      case '>': { const int b = pop(), a = pop(); stack.push_back(a > b); break; }
      case 'A': { const int b = pop(), a = pop(); stack.push_back(a && b); break; }
      case 'O': { const int b = pop(), a = pop(); stack.push_back(a || b); break; }
      case '!': stack.push_back(!pop()); break;
      case '?': break;
      case 't':
        // A false test goes on after %e, or after %; where there is no else.
        if (!pop()) {
          ++i;
          skip(i, true);
        }
        break;
      // Reaching %e here means the branch before it was taken, so the rest up to the matching %;
      // is passed over.
      case 'e':
        ++i;
        skip(i, false);
        break;
      case ';': break;
      default: break;
    }
  }
  return out;
}

}  // namespace qj
