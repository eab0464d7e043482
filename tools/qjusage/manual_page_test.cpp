/*
 * Reads small usage sources and checks the man macros made from them, first one whole page and
 * then single lines found in longer ones. Each test goes through page(), which runs
 * readUsageSource and then manualPage, so a failure can come from the reading as well as from the
 * writing. The expected strings are raw roff in C++ literals, with each backslash of the page
 * written twice.
 */
#include "manual_page.h"

#include <gtest/gtest.h>

namespace qjusage {
namespace {

std::string page(const std::string& text) {
  return manualPage(readUsageSource(text, {}), PageHeading{"1", "2026-12-31", "0.2.0"});
}

TEST(ManualPage, AWholePageInTheManMacros) {
  const std::string made = page(
      ".name tool\n"
      ".summary check the sources\n"
      ".italic FILE N\n"
      ".usage\n"
      "Usage: tool FILE... [--every N]\n"
      "       tool --version\n"
      ".man the version\n"
      ".section DESCRIPTION\n"
      "Reads every FILE as tool does; a name is printed as $'...' (\\n, \\t).\n"
      ".section OPTIONS\n"
      "  --every N  take every N-th one\n"
      "Each option once.\n"
      ".section EXIT STATUS\n"
      "Exit status:\n"
      "  0  all passed\n"
      ".section EXAMPLES\n"
      ".example tool --every 2 a.vx\n"
      ".see other 1\n"
      ".see more 6\n");
  // The --version form comes from .usage yet is expected under OPTIONS, after the --every row and
  // before the closing prose. "Exit status:" is only a lead-in and leaves no paragraph. The
  // DESCRIPTION line has 76 characters with its font marks; the next word would take it to 82, so
  // it moves down.
  EXPECT_EQ(made,
            ".TH TOOL 1 2026-12-31 \"Quickjolt 0.2.0\"\n"
            ".SH NAME\n"
            "tool \\- check the sources\n"
            ".SH SYNOPSIS\n"
            "\\fBtool\\fR \\%\\fIFILE\\fR... [\\fB\\-\\-every\\fR \\fIN\\fR]\n"
            ".br\n"
            "\\fBtool\\fR \\fB\\-\\-version\\fR\n"
            ".SH DESCRIPTION\n"
            "Reads every \\fIFILE\\fR as \\fBtool\\fR does; a name is printed as $'...' (\\en,\n"
            "\\et).\n"
            ".SH OPTIONS\n"
            ".TP\n"
            "\\fB\\-\\-every\\fR \\fIN\\fR\n"
            "take every \\fIN\\fR-th one.\n"
            ".TP\n"
            "\\fB\\-\\-version\\fR\n"
            "the version.\n"
            ".PP\n"
            "Each option once.\n"
            ".SH \"EXIT STATUS\"\n"
            ".TP\n"
            "\\fB0\\fR\n"
            "all passed.\n"
            ".SH EXAMPLES\n"
            ".nf\n"
            "tool \\-\\-every 2 a.vx\n"
            ".fi\n"
            ".SH \"SEE ALSO\"\n"
            ".BR other (1) ,\n"
            ".BR more (6)\n");
}

TEST(ManualPage, LabelsAreBoldButForPunctuationAndWhatIsFilledIn) {
  const std::string made = page(
      ".name tool\n.summary s\n.italic KEY CODE N\n.section S\n"
      "  FRAME down KEY | up KEY   a key goes down\n"
      "  frames=N exit=CODE|stopped   the last line\n"
      "  --help, -h   (or -x)\n");
  // The search strings begin and end with a newline, so they have to match whole lines of the
  // page.
  EXPECT_NE(made.find("\n\\fBFRAME\\fR \\fBdown\\fR \\fIKEY\\fR | \\fBup\\fR \\fIKEY\\fR\n"), std::string::npos) << made;
  EXPECT_NE(made.find("\n\\%\\fBframes=\\fIN\\fR \\%\\fBexit=\\fICODE\\fR|\\fBstopped\\fR\n"), std::string::npos)
      << made;
  EXPECT_NE(made.find("\n\\fB\\-\\-help\\fR, \\fB\\-h\\fR\n(or \\fB\\-x\\fR).\n"), std::string::npos) << made;
}

TEST(ManualPage, TextIsFilledToLinesThatStartWithNoControlCharacter) {
  const std::string made = page(
      ".name tool\n.summary s\n.section S\n"
      "  --out  The frame files of an earlier run there (frame-nnnnn.png, frame-nnnnn.txt and\n"
      "     .attr, nothing else) are removed; 'quoted' words and K-th or top-left stay as\n"
      "     they are.\n"
      "  'quoted   a row\n");
  // Filling puts .attr at the start of an output line, where roff would take the dot for a
  // request; the \& before it, which has no width, prevents that.
  EXPECT_NE(made.find("\n\\&.attr, nothing else) are removed; 'quoted' words and K-th or top-left stay\n"),
            std::string::npos)
      << made;
  // The macros allowed here are few because this source has no forms, examples or references. The
  // step past `end` relies on the page ending in a newline.
  for (std::size_t start = 0, end; start < made.size(); start = end + 1) {
    end = made.find('\n', start);
    EXPECT_LE(end - start, 78u) << made.substr(start, end - start);
    const std::string macro = made.substr(start, 3);
    EXPECT_TRUE(made[start] != '\'' && (made[start] != '.' || macro == ".TP" || macro == ".PP" ||
                                        macro == ".TH" || macro == ".SH"))
        << made.substr(start, end - start);
  }
}

TEST(ManualPage, NamesPathsAndValuesAreNotHyphenated) {
  const std::string made = page(
      ".name tool\n.summary s\n.italic DIR\n.section S\n"
      "InitMouseInput fails; DIR/frame-NNNNN.png is written; FAILED ALL CATEGORIES; a\n"
      "considerably longer word\n");
  // \% at the start of a word keeps roff from hyphenating it; a plain word such as "considerably"
  // goes without and may still be broken.
  EXPECT_NE(made.find("\n\\%InitMouseInput fails; \\%\\fIDIR\\fR/frame-NNNNN.png is written; \\%FAILED ALL\n"
                      "\\%CATEGORIES; a considerably longer word.\n"),
            std::string::npos)
      << made;
}

TEST(ManualPage, FormsOfOneOptionNeedAnOptionsSection) {
  // The source itself reads without error. The throw comes from manualPage, which has a row for
  // --list and no section to put it in.
  EXPECT_THROW(page(".name tool\n.summary s\n.usage\ntool --list  (the list)\n"), SourceError);
}

}  // namespace
}  // namespace qjusage
