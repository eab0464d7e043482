// A table of small source files, one per behaviour that matters, each checked by the
// validator program under the headless device (dialog answered by the script, the
// report box recorded) and by vxcheck; both must give the report the table expects.
#include <gtest/gtest.h>

#include <sstream>

#include "device/headless/headless_device.h"
#include "headless_test.h"
#include "device/headless/script.h"
#include "literal_check.h"
#include "temp_dir.h"
#include "vxcheck.h"

// Checks one table of sources by three routes that must agree: literal::checkFile on the bytes
// alone, the validator program run headless on a written file, and vxcheck on such a file. The
// table gives the figures and the verdict, and expectedReport turns them into the text that both
// programs have to show, differing only in its line breaks. A second group of tests covers choices
// that must end the validator without a message.
int validatorMain();

namespace {

// The values index the text arrays in verdictText and explanation, so the order must stay the same
// in all three places.
enum Verdict { kOne, kTwo, kThree, kFailed };

// `bytes` is a std::string because it carries its own length: some sources contain NUL bytes and
// are built with an explicit size.
struct Fixture {
  const char* name;
  std::string bytes;
  Verdict verdict;
  // `lines` counts every line read, while `qualifying` leaves out empty and comment lines.
  // `longestLine` is a line number from 1, or 0 when nothing qualifies. Lengths are taken without
  // the blanks around a line, and `total` adds up the qualifying ones.
  long long lines, qualifying, longestLine, longestLength, total;
};

// GoogleTest calls this to print a parameter, so a failure shows the name instead of the raw
// contents.
void PrintTo(const Fixture& f, std::ostream* os) { *os << f.name; }

std::string n(int count, const std::string& line) { return repeated(line, count); }
std::string chars(int count, char c = 'x') { return std::string(count, c); }

const Fixture kFixtures[] = {
    // Empty and comment lines only.
    {"only_empty_and_comment_lines", "\n; title\n\n   ; indented: with blanks\n", kOne, 4, 0, 0, 0, 0},
    {"two_bytes", "a\n", kOne, 1, 1, 1, 1, 1},
    // Category I: ten lines of at most 256 characters, separators allowed.
    {"ten_lines_with_separators", n(10, "a = 1 : b = 2\n"), kOne, 10, 10, 1, 13, 130},
    {"line_of_256", chars(256) + "\n", kOne, 1, 1, 1, 256, 256},
    {"line_of_257", chars(257) + "\n", kTwo, 1, 1, 1, 257, 257},
    {"eleventh_line", n(11, "x = 1\n"), kTwo, 11, 11, 1, 5, 55},
    {"comments_do_not_count_as_lines", n(10, "x = 1\n; c\n"), kOne, 20, 10, 1, 5, 50},
    // Category II: a hundred lines, none with a separator left.
    {"hundred_lines", n(100, "x\n"), kTwo, 100, 100, 1, 1, 100},
    {"hundred_and_one_lines", n(101, "x\n"), kThree, 101, 101, 1, 1, 101},
    {"separator_in_a_string", n(10, "x\n") + "Print \"a:b\"\n", kTwo, 11, 11, 11, 11, 21},
    {"separator_in_a_character_constant", n(10, "x\n") + "c = ':'\n", kTwo, 11, 11, 11, 7, 17},
    {"separator_behind_a_comment", n(10, "x\n") + "x = 1 ; note: here\n", kTwo, 11, 11, 11, 18, 28},
    {"separator_behind_an_unmatched_quote", n(10, "x\n") + "Print \"abc: def\n", kTwo, 11, 11, 11, 15, 25},
    {"separator_behind_a_second_semicolon", n(10, "x\n") + "x ; c ; y : z\n", kThree, 11, 11, 11, 13, 23},
    {"quotes_are_stripped_before_apostrophes", n(10, "x\n") + "Print \"it's\" : x\n", kThree, 11, 11, 11, 16, 26},
    {"a_lone_quote_in_apostrophes_drops_the_rest", n(10, "x\n") + "c = '\"' : d\n", kTwo, 11, 11, 11, 11, 21},
    {"separator_outside", n(10, "x\n") + "a : b\n", kThree, 11, 11, 11, 5, 15},
    // Category III: 2560 characters in all.
    {"total_of_2560", n(10, chars(250) + ":\n") + chars(50) + "\n", kThree, 11, 11, 1, 251, 2560},
    {"total_of_2561", n(10, chars(250) + ":\n") + chars(51) + "\n", kFailed, 11, 11, 1, 251, 2561},
    // Blanks and tabs.
    {"tab_indented_comment_qualifies", n(10, "x\n") + "\t; comment: x\n", kTwo, 11, 11, 11, 13, 23},
    {"blanks_around_do_not_count", "   ab  \t  \n", kOne, 1, 1, 1, 5, 5},
    // The longest line: the first of the longest; numbers count every line.
    {"longest_line_tie", "abc\n\n; comment\nabcd\nwxyz\n", kOne, 5, 3, 4, 4, 11},
    // Line ends.
    {"crlf_lines", "a\r\nbb\r\nccc\r\n", kOne, 3, 3, 3, 3, 6},
    {"cr_lines", "a\rbb\rccc", kOne, 3, 3, 3, 3, 6},
    {"mixed_line_ends", "a\r\nbb\rccc\ndddd", kOne, 4, 4, 4, 4, 10},
    {"line_end_at_the_end_adds_no_line", "a\n\n", kOne, 2, 1, 1, 1, 1},
    // Decoding.
    {"accented_utf8_counts_one_each", "caf\xC3\xA9 = 1\n", kOne, 1, 1, 1, 8, 8},
    {"latin1_byte_reads_as_empty", "caf\xE9 = 1\nx\n", kOne, 2, 1, 2, 1, 1},
    {"byte_order_mark_empties_the_first_line", "\xEF\xBB\xBFPrint 1\nEnd\n", kOne, 2, 1, 2, 3, 3},
    {"code_point_above_255_reads_as_empty", "s = \"\xE2\x82\xAC\"\n", kOne, 1, 0, 0, 0, 0},
    {"nul_bytes_are_characters", std::string("a\0:\0b\n", 6), kOne, 1, 1, 1, 5, 5},
    // The early stop: the figures end at the line that lost the last category.
    {"early_stop", n(11, chars(240) + " : x\n") + n(50, "more\n"), kFailed, 11, 11, 1, 244, 2684},
};

std::string verdictText(Verdict v) {
  static const char* const texts[] = {"PASSED - CATEGORY I.", "PASSED - CATEGORY II.",
                                      "PASSED - CATEGORY III.", "FAILED ALL CATEGORIES."};
  return texts[v];
}
std::string explanation(Verdict v) {
  static const char* const texts[] = {
      "Max 10 lines of max 256 characters.", "Max 100 qualifying lines with each one statement.",
      "Max 2560 characters.", "File did Not pass Quickjolt validation."};
  return texts[v];
}

// The report as the box shows it, with `br` for its line breaks.
std::string expectedReport(const Fixture& f, const std::string& path, const std::string& br) {
  // Doubled breaks leave an empty line around the verdict and before the explanation. There is no
  // break at the end, so a caller that expects one adds it.
  return path + br + br + verdictText(f.verdict) + br + br + "Lines: " + std::to_string(f.lines) +
         br + "Qualifying lines: " + std::to_string(f.qualifying) + br +
         "Longest line: " + std::to_string(f.longestLine) + " (" +
         std::to_string(f.longestLength) + " characters)" + br +
         "Length: " + std::to_string(f.total) + " characters" + br + br + explanation(f.verdict);
}

// Runs the validator with the dialog answered by `script`.
qj::HeadlessResult runValidator(const std::string& script) {
  // optionsWith also parses the script, so a malformed one fails the test that passed it.
  return qj::runHeadless(validatorMain, qjtest::optionsWith(script));
}

class FixtureTest : public ::testing::TestWithParam<Fixture> {
 protected:
  // GoogleTest builds a new fixture object for each test, so each test has its own TempDir.
  TempDir dir;
};

TEST_P(FixtureTest, TheLongWayAgrees) {
  const Fixture& f = GetParam();
  // No file or runtime is involved here, so a wrong figure in the table shows up apart from faults
  // in either program.
  const literal::Outcome o = literal::checkFile(f.bytes);
  EXPECT_EQ(o.linesRead, f.lines);
  EXPECT_EQ(o.qualifyingLines, f.qualifying);
  EXPECT_EQ(o.longestLineNumber, f.longestLine);
  EXPECT_EQ(o.longestLength, f.longestLength);
  EXPECT_EQ(o.totalLength, f.total);
  // The first category that holds wins, so a file that meets several gets the lowest number.
  const Verdict v = o.one ? kOne : o.two ? kTwo : o.three ? kThree : kFailed;
  EXPECT_EQ(v, f.verdict);
}

TEST_P(FixtureTest, ValidatorShowsTheReport) {
  const Fixture& f = GetParam();
  const std::string path = dir.write(std::string(f.name) + ".vx", f.bytes);
  // The script answers the file dialog in frame 1 with the path just written.
  const qj::HeadlessResult result = runValidator("1 choose " + path);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_FALSE(result.stopped);
  const std::string flags = f.verdict == kFailed ? "16" : "0";
  // An ASSERT, because the next check reads the first message and must not run without one.
  ASSERT_EQ(result.messages.size(), 1u);
  // A recorded message joins title, text and flags with bars. The box breaks its lines with a
  // carriage return, and only a failed verdict changes the flags.
  EXPECT_EQ(result.messages[0], "Quickjolt Validator v0.01 by Tarnwig | " +
                                    expectedReport(f, path, "\r") + " | " + flags);
}

TEST_P(FixtureTest, VxcheckPrintsTheSameReport) {
  const Fixture& f = GetParam();
  const std::string path = dir.write(std::string(f.name) + ".vx", f.bytes);
  std::ostringstream out, err;
  // A file that fails every category gives exit code 1, but its report still goes to `out` and
  // nothing to `err`.
  const int code = vxcheck::run({path}, out, err);
  EXPECT_EQ(code, f.verdict == kFailed ? 1 : 0);
  EXPECT_EQ(out.str(), expectedReport(f, path, "\n") + "\n");
  EXPECT_EQ(err.str(), "");
}

// The fixture name becomes part of the test name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Sources, FixtureTest, ::testing::ValuesIn(kFixtures),
                         [](const auto& info) { return std::string(info.param.name); });

// Whatever cannot be checked ends the validator without a box.
TEST(ValidatorEndsQuietly, WithoutAUsableFile) {
  TempDir dir;
  // The files are created while this array is filled, before the first run. The one-byte file
  // marks the lower limit: the two_bytes fixture is already large enough to get a report.
  const std::string cases[] = {
      "1 cancel",
      "1 choose " + dir.file("missing.vx"),
      "1 choose " + dir.makeDir("folder.vx"),
      "1 choose " + dir.write("empty.vx", ""),
      "1 choose " + dir.write("one.vx", "x"),
      "1 choose " + dir.makeFifo("fifo.vx"),
      "1 choose /dev/null",
  };
  for (const std::string& script : cases) {
    const qj::HeadlessResult result = runValidator(script);
    EXPECT_EQ(result.exitCode, 0) << script;
    EXPECT_FALSE(result.stopped) << script;
    EXPECT_TRUE(result.messages.empty()) << script;
  }
}

TEST(ValidatorEndsQuietly, WhenTheScriptNeverAnswers) {
  // With an empty script the dialog is never answered and the runtime stops the program. The exit
  // code is 0 as after a cancel, so only `stopped` tells the two apart.
  const qj::HeadlessResult result = runValidator("");
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_TRUE(result.stopped);
  EXPECT_TRUE(result.messages.empty());
}

}  // namespace
