/*
 * Checks what readUsageSource makes of short texts: the lines for --help, the blocks and forms for
 * the manual, and the message when a text is refused. The texts are put together from kHead, which
 * supplies the two directives no source can do without, and the lines under test. They go through
 * read(), which passes kLists along. Where one rule has several outcomes, a table of cases runs
 * each input through the same checks.
 */
#include "usage_source.h"

#include <gtest/gtest.h>

namespace qjusage {
namespace {

// Long enough to fill four lines at an indent of 17, so that the breaking shows.
const std::map<std::string, std::vector<std::string>> kLists = {
    {"OPERATIONS", {"InitSpriteSystem", "InitKeyboardInput", "InitMouseInput", "InitSprite3DSystem",
                    "LoadFontFace", "MakeSprite", "MakeSprite3D", "Begin3DPass", "OpenFullScreen",
                    "OpenAppWindow", "MakeImage", "BeginGadgetList", "MakeImageView", "GetDC", "BitBlt"}}};

UsageSource read(const std::string& text) { return readUsageSource(text, kLists); }

const std::string kHead = ".name tool\n.summary a tool\n";

TEST(UsageSource, HelpIsEveryLineButTheDirectivesAsItStandsWithListsBrokenAt87Columns) {
  const UsageSource source = read(kHead +
                                  ".usage\n"
                                  "Usage: tool FILE\n"
                                  ".section OPTIONS\n"
                                  "\n"
                                  "  --fail OP,...  the named operations fail:\n"
                                  "                 @OPERATIONS@\n"
                                  ".man only the manual says this\n"
                                  "Each option once.\n");
  // The first line of names comes to 70 characters with its indent of 17 and the blank after the
  // last comma. InitSprite3DSystem with its comma and blank would make 90, past 87, so it moves
  // down. The empty string is the blank line after .section, which is printed too, while the .man
  // line is not.
  const std::vector<std::string> expected = {
      "Usage: tool FILE",
      "",
      "  --fail OP,...  the named operations fail:",
      "                 InitSpriteSystem, InitKeyboardInput, InitMouseInput,",
      "                 InitSprite3DSystem, LoadFontFace, MakeSprite, MakeSprite3D,",
      "                 Begin3DPass, OpenFullScreen, OpenAppWindow, MakeImage,",
      "                 BeginGadgetList, MakeImageView, GetDC, BitBlt",
      "Each option once."};
  EXPECT_EQ(source.helpLines, expected);
  ASSERT_EQ(source.sections.size(), 1u);
  const std::vector<Block>& blocks = source.sections[0].blocks;
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0].label, "--fail OP,...");
  // The manual's text has the names in one run, without the breaks and indent of --help. After the
  // colon comes only a blank, but BitBlt gets a full stop, because .man words start a sentence.
  EXPECT_EQ(blocks[0].text,
            "the named operations fail: InitSpriteSystem, InitKeyboardInput, InitMouseInput, "
            "InitSprite3DSystem, LoadFontFace, MakeSprite, MakeSprite3D, Begin3DPass, OpenFullScreen, "
            "OpenAppWindow, MakeImage, BeginGadgetList, MakeImageView, GetDC, BitBlt. "
            "only the manual says this");
  // The line at the margin follows an open row and still becomes a block of its own.
  EXPECT_EQ(blocks[1].kind, Block::Kind::Paragraph);
  EXPECT_EQ(blocks[1].text, "Each option once.");
}

TEST(UsageSource, RowsArePartedAtTwoBlanksOrAtTheTableColumn) {
  struct Case {
    const char* line;
    Block::Kind kind;
    const char* label;
    const char* text;
  };
  // In the first two the text starts at column 17, counted from 0; the second has a single blank
  // before it, so only .table can part it. The next two labels cover the place where that blank
  // would be and are parted at their first two blanks instead. The last has single blanks
  // throughout and becomes a paragraph.
  const Case cases[] = {
      {"  --frames N     stop after N frames", Block::Kind::Row, "--frames N", "stop after N frames"},
      {"  --animate FILE write the frames", Block::Kind::Row, "--animate FILE", "write the frames"},
      {"  --desktop WxHxD  the desktop: sides", Block::Kind::Row, "--desktop WxHxD", "the desktop: sides"},
      {"  FRAME type TEXT | line TEXT   characters typed", Block::Kind::Row, "FRAME type TEXT | line TEXT",
       "characters typed"},
      {"  KEY: Escape, Return, Space", Block::Kind::Paragraph, "", "KEY: Escape, Return, Space"},
  };
  for (const Case& c : cases) {
    const UsageSource source = read(kHead + ".section S\n.table 17\n" + c.line + "\n");
    ASSERT_EQ(source.sections[0].blocks.size(), 1u) << c.line;
    const Block& block = source.sections[0].blocks[0];
    EXPECT_EQ(block.kind, c.kind) << c.line;
    EXPECT_EQ(block.label, c.label) << c.line;
    EXPECT_EQ(block.text, c.text) << c.line;
  }
}

TEST(UsageSource, RowsContinueOnDeeperLinesAndProseEndsThem) {
  const UsageSource source = read(kHead +
                                  ".section S\n"
                                  "  0  after a run\n"
                                  "     of a program\n"
                                  ".man whatever it\n"
                                  ".man returned\n"
                                  ".row 9\n"
                                  ".man never\n"
                                  "Afterwards\n"
                                  "more prose\n"
                                  "\n"
                                  "Another paragraph\n"
                                  ".man\n"
                                  ".man its own\n");
  const std::vector<Block>& blocks = source.sections[0].blocks;
  ASSERT_EQ(blocks.size(), 5u);
  // The deeper line joins with a blank. The first .man adds a full stop before its words, and the
  // second, directly below, runs on without one.
  EXPECT_EQ(blocks[0].text, "after a run of a program. whatever it returned");
  EXPECT_EQ(blocks[1].label, "9");
  // .row leaves the text empty, so these words go in with neither a stop nor a blank before them.
  EXPECT_EQ(blocks[1].text, "never");
  EXPECT_EQ(blocks[2].text, "Afterwards more prose");
  EXPECT_EQ(blocks[3].text, "Another paragraph");
  // The bare .man closed the paragraph; otherwise these words would have been added to "Another
  // paragraph".
  EXPECT_EQ(blocks[4].text, "its own");
}

TEST(UsageSource, TheLeadInNamingTheSectionIsLeftOut) {
  struct Case {
    const char* title;
    const char* line;
    const char* text;  // empty: no paragraph
  };
  // "Exit status:" leaves nothing over and so no block. In "Framesets" the title is only part of a
  // word, and "Runs PROGRAM" does not contain its title, so both lines stay whole.
  const Case cases[] = {
      {"FRAMES", "Frames: one at each present", "One at each present"},
      {"OUTPUT", "Output, one line each, in order:", "One line each, in order:"},
      {"EXIT STATUS", "Exit status (the highest one that applies):", "The highest one that applies:"},
      {"EXIT STATUS", "Exit status:", ""},
      {"FRAMES", "Framesets are not frames", "Framesets are not frames"},
      {"DESCRIPTION", "Runs PROGRAM", "Runs PROGRAM"},
  };
  for (const Case& c : cases) {
    // Each line is the first of a fresh section, since a lead-in is looked for only in a section's
    // opening prose.
    const UsageSource source = read(kHead + ".section " + c.title + "\n" + c.line + "\n");
    const std::vector<Block>& blocks = source.sections[0].blocks;
    if (std::string(c.text).empty()) {
      EXPECT_TRUE(blocks.empty()) << c.line;
    } else {
      ASSERT_EQ(blocks.size(), 1u) << c.line;
      EXPECT_EQ(blocks[0].text, c.text) << c.line;
    }
  }
}

TEST(UsageSource, FormsOfOneOptionBecomeOptionsWithTheirRemarks) {
  const UsageSource source = read(kHead +
                                  ".usage\n"
                                  "Usage: tool PROGRAM [--frames N]\n"
                                  "            [--tick MS]\n"
                                  "       tool --list    (the programs it knows)\n"
                                  "       tool --help\n"
                                  ".alias -h\n"
                                  ".man what all of it means\n"
                                  ".form tool --version\n");
  // The [--tick MS] line does not start with the name, so it joins the form above it. The remark
  // of --list is cut from its form and shows up as the option's text below.
  EXPECT_EQ(source.forms, (std::vector<std::string>{"tool PROGRAM [--frames N] [--tick MS]", "tool --list",
                                                     "tool --help", "tool --version"}));
  ASSERT_EQ(source.formOptions.size(), 3u);
  EXPECT_EQ(source.formOptions[0].label, "--list");
  EXPECT_EQ(source.formOptions[0].text, "the programs it knows");
  // .alias adds to the label of the form directly before it and makes no entry of its own, so the
  // count stays at three.
  EXPECT_EQ(source.formOptions[1].label, "--help, -h");
  // This form has no remark, so the .man words are the whole text, with no stop put before them.
  EXPECT_EQ(source.formOptions[1].text, "what all of it means");
  EXPECT_EQ(source.formOptions[2].label, "--version");
  EXPECT_EQ(source.helpLines.size(), 4u) << ".form is the manual's alone";
}

TEST(UsageSource, MistakesNameTheirLine) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {".section S\n\ttab\n", "line 4: a tab (indent with blanks)"},
      {".section S\nna\xc3\xafve\n", "line 4: a byte that is not ASCII (the manual page is plain ASCII)"},
      {".section S\nblank at the end \n", "line 4: a blank at the end of the line"},
      {".frobnicate\n", "line 3: no directive .frobnicate"},
      {".section S\n\n     continues nothing\n", "line 5: an indented line that continues nothing"},
      {".usage\ntool --a --b  (remark)\n", "line 4: a remark on a form of more than one option"},
      {".usage\nUsage: tool A\n.man more\n", "line 5: .man after no form of one option"},
      {".section S\n@NOLIST@\n", "line 4: no list @NOLIST@"},
      {"a line before anything\n", "line 3: a line of --help before .usage"},
      {".section S\n.table x\n", "line 4: .table takes a column, a number"},
  };
  for (const Case& c : cases) {
    try {
      read(kHead + c.text);
      // Reached only when nothing was thrown; without it a text wrongly accepted would pass
      // unnoticed.
      ADD_FAILURE() << "read " << c.text;
    } catch (const SourceError& error) {
      // The whole message is compared, so a right complaint at the wrong line fails too.
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

}  // namespace
}  // namespace qjusage
