// The contest rules: the line scan against the strip passes done the long way, the
// limits, the verdict table and the report text.
#include <gtest/gtest.h>

#include <random>

#include "literal_check.h"
#include "rules/contest_rules.h"
#include "rules/strip_passes.h"

namespace {

// Takes the same steps in the same order as literal::check: trim, then the passes for '"', '\''
// and ';', and last the search for a ':'. For "a ' b : c ' : d" the two apostrophes leave fields 1
// and 3, "a " and " : d", so a separator is left. It does not look for comment lines, so the
// answer is compared only where the line qualifies.
bool literalSeparatorLeft(const std::string& line) {
  std::string s = literal::stripPass(literal::trimBlanks(line), '"');
  s = literal::stripPass(s, '\'');
  s = literal::stripPass(s, ';');
  return s.find(':') != std::string::npos;
}

// Cuts the line into consecutive pieces, the last one shorter where the length does not divide
// evenly. An empty line feeds nothing, so the result is a scan in its initial state. `pieceSize`
// must not be 0: the loop would never advance.
contest::LineScan scanInPieces(const std::string& line, std::size_t pieceSize) {
  contest::LineScan scan;
  for (std::size_t i = 0; i < line.size(); i += pieceSize) scan.feed(std::string_view(line).substr(i, pieceSize));
  return scan;
}

void expectSameAsLiteral(const std::string& line) {
  const std::string working = literal::trimBlanks(line);
  // The result must not depend on where the pieces end. Size 1 cuts between all characters, 64
  // gives whole blocks, 70 a block and six characters more, and the last size the whole line at
  // once; its + 1 keeps it above 0 for an empty line.
  for (std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{64}, std::size_t{70},
                            line.size() + 1}) {
    const contest::LineScan scan = scanInPieces(line, piece);
    SCOPED_TRACE("line \"" + line + "\" in pieces of " + std::to_string(piece));
    EXPECT_EQ(scan.isEmpty(), working.empty());
    EXPECT_EQ(scan.isComment(), !working.empty() && working[0] == ';');
    if (!scan.isEmpty() && !scan.isComment()) {  // what only a qualifying line has
      // The length is that of the trimmed line before any strip pass, so text in strings and
      // behind a ';' counts too.
      EXPECT_EQ(scan.length(), static_cast<std::int64_t>(working.size()));
      EXPECT_EQ(scan.separatorLeft(), literalSeparatorLeft(line));
    }
  }
}

// The order of the passes decides some of these cases. In "c = '\"' : d" the lone quote leaves
// only "c = '", and the apostrophe pass then cuts that to "c = ". With the apostrophes taken
// first, the quote would vanish between them and the ':' would remain.
TEST(LineScan, StripPassesInTheirOrder) {
  const struct {
    const char* line;
    bool separatorLeft;
  } cases[] = {
      {"a = 1 : b = 2", true},
      {"Print \"a:b\"", false},                // inside a string
      {"c = ':'", false},                      // a character constant
      {"x = 1 ; note: here", false},           // behind a single ';'
      {"Print \"abc: def", false},             // behind an unmatched quote: dropped
      {"x ; c ; y : z", true},                 // behind a second ';' it counts
      {"Print \"it's\" : x", true},            // the quotes go first, then the apostrophe
      {"c = '\"' : d", false},                 // the lone '"' drops the rest first
      {"Print \"a;b\" : c", true},             // a ';' in a string starts no comment
      {"a ' b : c ' : d", true},
      {"a ' b : c", false},
      {"\"\" : \"\"", true},
      {"'\"' ; \" : ", false},
      {"\t; comment: x", false},               // a tab: qualifying, but the ';' pass drops it
  };
  for (const auto& c : cases) {
    contest::LineScan scan;
    scan.feed(c.line);
    EXPECT_EQ(scan.separatorLeft(), c.separatorLeft) << c.line;
    // All lines of the table qualify, so this holds the long way to the expected values as well,
    // and repeats the scan with the line cut into pieces.
    expectSameAsLiteral(c.line);
  }
}

TEST(LineScan, BlanksAroundTheLineDoNotCountTabsDo) {
  const struct {
    const char* line;
    std::int64_t length;
    bool empty, comment;
  } cases[] = {
      {"", 0, true, false},
      {"     ", 0, true, false},
      {"   ab  \t  ", 5, false, false},
      {"\t", 1, false, false},
      {"  ; c", 0, false, true},  // a comment line's length does not count
      {"\t; c", 4, false, false},
      {" a b ", 3, false, false},
  };
  for (const auto& c : cases) {
    // Fed one character at a time, a blank arrives before it is known whether it trails. In "   ab
    // \t  " the two blanks after "ab" count because a tab follows them, while the last two do not:
    // 2 + 2 + 1 = 5.
    const contest::LineScan scan = scanInPieces(c.line, 1);
    EXPECT_EQ(scan.length(), c.length) << '"' << c.line << '"';
    EXPECT_EQ(scan.isEmpty(), c.empty) << '"' << c.line << '"';
    EXPECT_EQ(scan.isComment(), c.comment) << '"' << c.line << '"';
  }
}

TEST(LineScan, RandomLinesAgreeWithTheLongWay) {
  // The fixed seed, with plain remainders instead of the library's distributions, gives the same
  // lines on each run, so a line that fails can be had again.
  std::mt19937 random(2024);
  // The blank stands twice to make blanks at the ends of a line, and runs of them, more frequent.
  const char alphabet[] = {'a', ' ', ' ', '"', '\'', ';', ':', '\t', 'x'};
  for (int n = 0; n < 20000; ++n) {
    // Short lines, and lines long enough to be taken 64 characters at a time.
    std::string line(n % 2 ? random() % 14 : random() % 300, ' ');
    for (char& c : line) c = alphabet[random() % sizeof(alphabet)];
    expectSameAsLiteral(line);
  }
}

// The strip passes' blocks exist twice, for every processor and for AVX2: the line
// scan uses one of them, and the other must agree with it.
TEST(StripPasses, BothBuildsAgree) {
  // The AVX2 build may run only where the processor has these instructions; elsewhere the call
  // could end the whole test program with an illegal instruction.
  if (!__builtin_cpu_supports("avx2") || !__builtin_cpu_supports("pclmul"))
    GTEST_SKIP() << "no AVX2 here";
  std::mt19937 random(7);
  const char alphabet[] = {'a', ' ', '"', '\'', ';', ':', 'b', 'c', 'd', 'e'};
  for (int n = 0; n < 5000; ++n) {
    // The block functions get whole blocks here: one to four of 64 characters.
    std::string text(64 * (1 + random() % 4), ' ');
    // Odd rounds draw from the first six characters only, four of which matter to the passes or
    // the search, so blocks are dense with them. Even rounds draw from all ten and leave longer
    // plain stretches.
    for (char& c : text) c = alphabet[random() % (n % 2 ? 6 : sizeof(alphabet))];
    // A random start stands for a line whose earlier text has already opened a string, a character
    // constant or a comment. Both builds start from the same state, each with its own copy and its
    // own pointer.
    const contest::PassState start{random() % 2 == 0, random() % 2 == 0, random() % 2 == 0};
    contest::PassState plain = start, wide = start;
    const char* p = text.data();
    const char* q = text.data();
    const bool plainLeft = contest::separatorLeftInBlocks(p, text.data() + text.size(), plain);
    const bool wideLeft = contest::separatorLeftInBlocksAvx2(q, text.data() + text.size(), wide);
    ASSERT_EQ(plainLeft, wideLeft) << text;
    // This compares addresses, not text: both builds must leave their pointers at the same place.
    ASSERT_EQ(p, q) << text;
    // The states are compared only when no separator was left; after one is found they may differ
    // without failing the test.
    if (!plainLeft) {
      EXPECT_EQ(plain.inQuotes, wide.inQuotes);
      EXPECT_EQ(plain.inApostrophes, wide.inApostrophes);
      EXPECT_EQ(plain.inComment, wide.inComment);
    }
  }
}

// A check over these working lines.
contest::SourceCheck checkOf(const std::vector<std::string>& lines) {
  contest::SourceCheck check;
  // The lines go in as they are, so they must already be trimmed. There is no early stop as in
  // literal::check: lines are still added after every category is lost.
  for (const std::string& line : lines) check.addWorkingLine(line);
  return check;
}

TEST(SourceCheck, LimitsAtTheirEdges) {
  const std::string colon = "a : b";
  const struct {
    const char* name;
    std::vector<std::string> lines;
    bool one, two, three;
  } cases[] = {
      {"ten lines with separators", std::vector<std::string>(10, colon), true, false, true},
      {"eleven lines", std::vector<std::string>(11, "a"), false, true, true},
      {"a hundred lines", std::vector<std::string>(100, "a"), false, true, true},
      {"a hundred and one", std::vector<std::string>(101, "a"), false, false, true},
      {"256 characters", {std::string(256, 'x')}, true, true, true},
      {"257 characters", {std::string(257, 'x')}, false, true, true},
      {"2560 in all", std::vector<std::string>(10, std::string(256, 'x')), true, true, true},
      {"2561 in all", {std::string(2561, 'x')}, false, true, false},
  };
  for (const auto& c : cases) {
    const contest::SourceCheck check = checkOf(c.lines);
    EXPECT_EQ(check.categoryOne(), c.one) << c.name;
    EXPECT_EQ(check.categoryTwo(), c.two) << c.name;
    EXPECT_EQ(check.categoryThree(), c.three) << c.name;
  }
}

TEST(SourceCheck, TheFirstOfTheLongestLinesWins) {
  // "abcd" and "wxyz" tie at 4 characters and the earlier one is kept. Its number is 4 because the
  // empty line and the comment count as lines read, though not as qualifying lines. The total is 3
  // + 4 + 4 + 2 = 13.
  const contest::SourceCheck check = checkOf({"abc", "", "; comment line", "abcd", "wxyz", "ab"});
  EXPECT_EQ(check.figures().linesRead, 6);
  EXPECT_EQ(check.figures().qualifyingLines, 4);
  EXPECT_EQ(check.figures().longestLength, 4);
  EXPECT_EQ(check.figures().longestLineNumber, 4);
  EXPECT_EQ(check.figures().totalLength, 13);
}

TEST(SourceCheck, VerdictsInTheirOrder) {
  // The first category still held gives the verdict: this line has lost category II through its
  // ':' but passes as category I.
  EXPECT_EQ(checkOf({"a : b"}).verdict().text, "PASSED - CATEGORY I.");
  const contest::SourceCheck two = checkOf(std::vector<std::string>(11, "a"));
  EXPECT_EQ(two.verdict().text, "PASSED - CATEGORY II.");
  EXPECT_EQ(two.verdict().explanation, "Max 100 qualifying lines with each one statement.");
  EXPECT_EQ(two.verdict().flags, 0);
  // Eleven lines lose category I, the ':' loses II, and 22 characters in all leave III.
  const contest::SourceCheck three = checkOf(std::vector<std::string>(11, "a:"));
  EXPECT_EQ(three.verdict().text, "PASSED - CATEGORY III.");
  EXPECT_EQ(three.verdict().explanation, "Max 2560 characters.");
  const contest::SourceCheck failed = checkOf({std::string(2561, ':')});
  EXPECT_TRUE(failed.allCategoriesLost());
  EXPECT_EQ(failed.verdict().text, "FAILED ALL CATEGORIES.");
  EXPECT_EQ(failed.verdict().explanation, "File did Not pass Quickjolt validation.");
  EXPECT_EQ(failed.verdict().flags, 16);
}

TEST(SourceCheck, ReportText) {
  const contest::SourceCheck check = checkOf({"", "Print \"hi\"", "; done", "End"});
  EXPECT_EQ(check.report("C:\\src\\hi.vx"),
            "C:\\src\\hi.vx\r\rPASSED - CATEGORY I.\r\rLines: 4\rQualifying lines: 2\r"
            "Longest line: 2 (10 characters)\rLength: 13 characters\r\r"
            "Max 10 lines of max 256 characters.");
  // The second argument replaces each line break in the report; the rest of the text stays the
  // same.
  EXPECT_EQ(check.report("a.vx", '\n'),
            "a.vx\n\nPASSED - CATEGORY I.\n\nLines: 4\nQualifying lines: 2\n"
            "Longest line: 2 (10 characters)\nLength: 13 characters\n\n"
            "Max 10 lines of max 256 characters.");
}

// The box breaks its lines at carriage returns: a path holding one, or a line feed, would
// forge a verdict, so such a path is shown escaped; any other path as it is.
TEST(SourceCheck, ReportShowsAPathWithControlCharactersEscaped) {
  const contest::SourceCheck check = checkOf({"End"});
  const struct {
    std::string path, shown;
  } cases[] = {
      {"/home/ann/my entry (2).vx", "/home/ann/my entry (2).vx"},
      {"/home/ann/caf\xc3\xa9.vx", "/home/ann/caf\xc3\xa9.vx"},
      {"/x\r\rPASSED - CATEGORY I.\r.vx", "$'/x\\r\\rPASSED - CATEGORY I.\\r.vx'"},
      {"/x\n\x1b[31m.vx", "$'/x\\n\\e[31m.vx'"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(check.report(c.path), c.shown + "\r\rPASSED - CATEGORY I.\r\rLines: 1\rQualifying lines: 1\r"
                                      "Longest line: 1 (3 characters)\rLength: 3 characters\r\r"
                                      "Max 10 lines of max 256 characters.");
    // The text for a file that failed part way must show its path by the same rule as the report.
    EXPECT_EQ(contest::unreadReport(c.path, '\n'),
              c.shown + "\n\nFILE COULD NOT BE READ.\n\nA read error stopped the check before the end of the file.");
  }
}

TEST(SourceCheck, CountsStayExactBeyondThirtyTwoBits) {
  // One line of 3 GiB fed as the same megabyte again and again.
  const std::string megabyte(1 << 20, 'x');
  contest::LineScan line;
  // 3 * 1024 pieces of 1 MiB make 3 GiB, past a signed 32-bit count, while the test holds only one
  // megabyte of text.
  for (int i = 0; i < 3 * 1024; ++i) line.feed(megabyte);
  contest::SourceCheck check;
  check.addLine(line);
  // Adding the same scan again counts as a second line and brings the total to 6 GiB, past an
  // unsigned 32-bit count too. The LL in the figures below makes the shifts 64 bits wide.
  check.addLine(line);
  EXPECT_EQ(check.figures().longestLength, 3LL << 30);
  EXPECT_EQ(check.figures().totalLength, 6LL << 30);
  EXPECT_NE(check.report("big.vx").find("Length: 6442450944 characters"), std::string::npos);
}

}  // namespace
