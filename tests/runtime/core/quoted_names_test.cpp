// File names as the tools print them: unchanged unless they hold a control character or
// a byte that is not UTF-8, else the shell's $'...' that names the same file again.
#include "core/quoted_names.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using namespace std::string_literals;

struct Case {
  std::string name, printed;
};

const Case kCases[] = {
    {"plain.vx", "plain.vx"},
    {"", ""},
    // Blanks, quotes and backslashes alone are no control characters.
    {"with space/it's \\ \"here\".vx", "with space/it's \\ \"here\".vx"},
    // UTF-8 stays, emoji too.
    {"caf\xc3\xa9 \xf0\x9f\x98\x80.vx", "caf\xc3\xa9 \xf0\x9f\x98\x80.vx"},
    // A forged report and a colour change.
    {"x\n\nPASSED - CATEGORY I.\n\x1b[31m.vx", "$'x\\n\\nPASSED - CATEGORY I.\\n\\e[31m.vx'"},
    {"a\tb\rc\ad\be\vf\fg", "$'a\\tb\\rc\\ad\\be\\vf\\fg'"},
    {"\x01\x1f\x7f"s + '\0', "$'\\x01\\x1f\\x7f\\x00'"},
    // An escape followed by a digit: \xHH always has two digits.
    {"\x1b" "1\x02" "a", "$'\\e1\\x02a'"},
    // Inside $'...' a quote and a backslash are escaped.
    {"it's\\\n", "$'it\\'s\\\\\\n'"},
    // Bytes that are not UTF-8: Latin-1, a lone continuation, overlong, a surrogate,
    // beyond U+10FFFF, a cut sequence.
    {"caf\xe9.vx", "$'caf\\xe9.vx'"},
    {"\x80", "$'\\x80'"},
    {"\xc0\xaf", "$'\\xc0\\xaf'"},
    {"\xed\xa0\x80", "$'\\xed\\xa0\\x80'"},
    {"\xf4\x90\x80\x80", "$'\\xf4\\x90\\x80\\x80'"},
    {"\xe2\x82", "$'\\xe2\\x82'"},
    // The C1 controls (U+0080..U+009F) drive some terminals as the C0 ones do; U+00A0 is
    // printable.
    {"\xc2\x9b" "2J \xc2\xa0", "$'\\xc2\\x9b2J \xc2\xa0'"},
};

TEST(QuotedNames, EscapedOnlyWhenAControlOrNonUtf8ByteIsThere) {
  for (const Case& c : kCases) {
    EXPECT_EQ(qj::printableName(c.name), c.printed) << c.printed;
    EXPECT_EQ(qj::needsEscapes(c.name), c.printed != c.name) << c.printed;
  }
}

TEST(QuotedNames, AQuoteOnlyAroundANameThatNeedsNoEscapes) {
  EXPECT_EQ(qj::quotedName("a b", '"'), "\"a b\"");
  EXPECT_EQ(qj::quotedName("", '\''), "''");
  EXPECT_EQ(qj::quotedName("a\nb", '"'), "$'a\\nb'");
}

// What a user pastes into bash is the name again (NUL aside, which no name holds).
TEST(QuotedNames, BashReadsTheEscapedNameBack) {
  for (const Case& c : kCases) {
    if (c.printed == c.name || c.name.find('\0') != std::string::npos) continue;
    // bash reads the printed name; sh passes it on in single quotes.
    std::string command = "printf %s " + c.printed, quoted = "'";
    for (char ch : command) quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    std::FILE* shell = ::popen(("bash -c " + quoted + "'").c_str(), "r");
    ASSERT_NE(shell, nullptr);
    std::string back;
    char buffer[256];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, shell)) > 0;) back.append(buffer, n);
    EXPECT_EQ(::pclose(shell), 0);
    EXPECT_EQ(back, c.name) << c.printed;
  }
}

}  // namespace
