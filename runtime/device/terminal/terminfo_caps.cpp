// Reading the terminal's capabilities from the terminal database (terminfo). Kept apart:
// <term.h> defines a macro for every capability name.
#include "device/terminal/terminal_view.h"

#include <term.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace qj {

namespace {

std::string stringCap(const char* name) {
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  return value;
}

// Drops terminfo padding ("$<5>", "$<2*/>"): the view never needs delays.
std::string withoutPadding(const char* s) {
  std::string out;
  for (const char* p = s; *p; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = std::strchr(p, '>');
      if (end) {
        p = end;
        continue;
      }
    }
    out.push_back(*p);
  }
  return out;
}

}  // namespace

std::string expandCap(const std::string& format, int p1, int p2) {
  if (format.empty()) return {};
  const char* s = tiparm(format.c_str(), p1, p2);
  return s ? withoutPadding(s) : std::string();
}

std::optional<TerminalCaps> TerminalCaps::load(const char* term) {
  TERMINAL* before = cur_term;
  int error = 0;
  if (setupterm(term, STDOUT_FILENO, &error) != 0) {
    set_curterm(before);
    return std::nullopt;
  }
  TerminalCaps c;
  c.cup = stringCap("cup");
  c.hpa = stringCap("hpa");
  c.cuf = stringCap("cuf");
  c.cuf1 = stringCap("cuf1");
  c.cub = stringCap("cub");
  c.cub1 = stringCap("cub1");
  c.cud = stringCap("cud");
  c.cud1 = stringCap("cud1");
  c.home = stringCap("home");
  c.cr = stringCap("cr");
  c.clear = stringCap("clear");
  c.el = stringCap("el");
  c.setaf = stringCap("setaf");
  c.setab = stringCap("setab");
  c.setf = stringCap("setf");
  c.setb = stringCap("setb");
  c.sgr0 = stringCap("sgr0");
  c.bold = stringCap("bold");
  c.smcup = stringCap("smcup");
  c.rmcup = stringCap("rmcup");
  c.civis = stringCap("civis");
  c.cnorm = stringCap("cnorm");
  c.smam = stringCap("smam");
  c.rmam = stringCap("rmam");
  c.colours = std::max(tigetnum("colors"), 0);
  c.backColourErase = tigetflag("bce") > 0;
  c.autoMargins = tigetflag("am") > 0;
  c.lateWrap = tigetflag("xenl") > 0;
  TERMINAL* mine = cur_term;
  set_curterm(before);
  del_curterm(mine);
  for (std::string* s : {&c.home, &c.cr, &c.clear, &c.el, &c.cuf1, &c.cub1, &c.cud1, &c.sgr0,
                         &c.bold, &c.smcup, &c.rmcup, &c.civis, &c.cnorm, &c.smam, &c.rmam})
    *s = withoutPadding(s->c_str());
  if (c.cup.empty()) return std::nullopt;
  return c;
}

}  // namespace qj
