// A command's usage source (NAME.usage): one file from which both its --help text and its
// manual page are made, so that the two cannot say different things.
//
// Every line that does not start with a dot is a line of --help, printed as it stands. The
// manual page reads the same lines by their shape:
//   - under .usage, "Usage: NAME ..." and lines starting with NAME are the forms of the
//     command (deeper lines continue one), each shown in SYNOPSIS; a form of one option
//     ("NAME --list   (what it does)") is also listed under OPTIONS with that remark;
//   - under .section TITLE, a line at the margin is prose (lines in a row make one
//     paragraph; a blank line ends it), and the first paragraph's lead-in naming the
//     section ("Frames: ...") is left out; a line indented by two is a row of a list,
//     its label parted from its text by two blanks or by the .table column; a line
//     indented further continues the row.
//   - a line "@LIST@" (indented as it is to be printed) stands for a list the build
//     knows, as names separated by commas.
// The directives:
//   .# ...              a comment
//   .name NAME          the command
//   .summary TEXT       what it is, for NAME in the manual
//   .italic WORD...     words the manual sets in italics (what the user fills in)
//   .bold WORD...       words it sets in bold (besides the options, always bold)
//   .usage              the forms of the command follow
//   .form TEXT          a form only the manual shows
//   .alias OPTION       another spelling of the option of the form before
//   .section TITLE      a section of the manual; the lines that follow belong to it
//   .table COLUMN       where the text of the rows that follow starts in --help
//   .row LABEL          a row of a list only the manual shows
//   .man TEXT           words only the manual says, added to the paragraph, row or option
//                       form before; ".man" alone ends the paragraph or row
//   .example TEXT       a line of an example, shown as it stands
//   .see NAME SECTION   a page the manual refers to
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace qjusage {

enum class Font { Roman, Bold, Italic };

struct Block {
  enum class Kind { Paragraph, Row, Example };
  Kind kind = Kind::Paragraph;
  std::string label;  // a row's
  std::string text;   // the words, joined by single blanks
};

struct Section {
  std::string title;
  std::vector<Block> blocks;
};

struct Reference {
  std::string name;
  std::string section;
};

struct UsageSource {
  std::string name;
  std::string summary;
  std::map<std::string, Font> fonts;
  std::vector<std::string> helpLines;  // what --help prints, one line each
  std::vector<std::string> forms;      // SYNOPSIS
  std::vector<Block> formOptions;      // the forms of one option, as rows for OPTIONS
  std::vector<Section> sections;
  std::vector<Reference> seeAlso;
};

struct SourceError : std::runtime_error {
  SourceError(int line, const std::string& what)
      : std::runtime_error("line " + std::to_string(line) + ": " + what) {}
};

// Reads the text of a usage source; `lists` holds the lists "@NAME@" stands for. Throws
// SourceError at a line it cannot read.
UsageSource readUsageSource(const std::string& text,
                            const std::map<std::string, std::vector<std::string>>& lists);

}  // namespace qjusage
