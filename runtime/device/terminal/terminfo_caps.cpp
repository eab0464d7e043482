// Reading the terminal's capabilities from the terminal database (terminfo). Kept apart:
// <term.h> defines a macro for every capability name.
#include "device/terminal/terminal_view.h"

#include <term.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace qj {

namespace {

// tigetstr gives null for a capability the terminal lacks and -1 for a name that is no string
// capability; both become empty. The text is copied, so it outlives the terminal entry.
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
      // An opening without a closing '>' is kept as plain text.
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

// tiparm returns a buffer that later calls may overwrite, so the result is copied here.
std::string expandCap(const std::string& format, int p1, int p2) {
  if (format.empty()) return {};
  const char* s = tiparm(format.c_str(), p1, p2);
  return s ? withoutPadding(s) : std::string();
}

std::optional<TerminalCaps> TerminalCaps::load(const char* term) {
  // setupterm replaces the current terminal, so the caller's is put back on both ways out.
  TERMINAL* before = cur_term;
  int error = 0;
  // With a non-null error pointer setupterm reports failure through its result; with null it would
  // print a message and exit.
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
  // tigetnum answers with a negative number when there is none, which counts as no colours.
  c.colours = std::max(tigetnum("colors"), 0);
  c.backColourErase = tigetflag("bce") > 0;
  c.autoMargins = tigetflag("am") > 0;
  c.lateWrap = tigetflag("xenl") > 0;
  TERMINAL* mine = cur_term;
  set_curterm(before);
  // Freed only now: the strings are copied and the entry is no longer the current one.
  del_curterm(mine);
  // Parameterised strings keep their padding here; expandCap removes it after filling in the
  // numbers.
  for (std::string* s : {&c.home, &c.cr, &c.clear, &c.el, &c.cuf1, &c.cub1, &c.cud1, &c.sgr0,
                         &c.bold, &c.smcup, &c.rmcup, &c.civis, &c.cnorm, &c.smam, &c.rmam})
    *s = withoutPadding(s->c_str());
  return c;
}

TerminalCaps TerminalCaps::vt100() {
  TerminalCaps c;
  // %i makes both numbers count from 1: row 4, column 9 gives 5;10 before the H.
  c.cup = std::string("\033[%i%p1%d;%p2%dH");
  c.cuf = std::string("\033[%p1%dC");
  c.cuf1 = std::string("\033[C");
  c.cub = std::string("\033[%p1%dD");
  c.cub1 = std::string("\b");
  c.cud = std::string("\033[%p1%dB");
  c.cud1 = std::string("\033[B");
  c.home = std::string("\033[H");
  c.cr = std::string("\r");
  c.clear = std::string("\033[H\033[J");
  c.el = std::string("\033[K");
  c.setaf = std::string("\033[3%p1%dm");
  c.setab = std::string("\033[4%p1%dm");
  c.sgr0 = std::string("\033[m");
  c.bold = std::string("\033[1m");
  c.smcup = std::string("\033[?1049h");
  c.rmcup = std::string("\033[?1049l");
  c.civis = std::string("\033[?25l");
  c.cnorm = std::string("\033[?25h");
  c.smam = std::string("\033[?7h");
  c.rmam = std::string("\033[?7l");
  // setaf and setab above put one digit after 3 or 4, which names colours 0 to 7; 9 would give 39,
  // the default colour. backColourErase stays false, so paintRow does not use el.
  c.colours = 8;
  c.autoMargins = true;
  c.lateWrap = true;
  return c;
}

TerminalCaps TerminalCaps::forTerminal(const char* term) {
  std::optional<TerminalCaps> known = load(term);
  return known ? *known : vt100();
}

}  // namespace qj
