/*
 * Turns the text of a usage source into a UsageSource in one pass, filling the --help lines and
 * the manual's blocks side by side. Reader checks the characters of a line, then sends it to
 * directive() if it starts with a dot and otherwise to helpLine(), where the current place, usage
 * or section, decides how the manual takes it. Later lines often extend the block or form before
 * them, so Reader's flags record what is still open. Order matters: .name has to precede the
 * forms, and .usage or .section the lines they govern. A call of fail() ends the reading with the
 * current line's number.
 */
#include "usage_source.h"

#include <cctype>
#include <sstream>

namespace qjusage {

namespace {

// The widest line a list of names takes in --help, with its indent.
constexpr std::size_t kListWidth = 87;

// A newline at the end of the text adds no empty line, while empty lines inside are kept:
// "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> all;
  for (std::string word; in >> word;) all.push_back(word);
  return all;
}

std::string trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// An empty line gives its own length, 0, and so does one of blanks alone; sectionLine() tells
// blank lines by that.
std::size_t indentOf(const std::string& line) {
  const std::size_t first = line.find_first_not_of(' ');
  return first == std::string::npos ? line.size() : first;
}

bool endsSentence(const std::string& text) {
  return !text.empty() && std::string(".:;,!?").find(text.back()) != std::string::npos;
}

// Words added to a block: --help's next line joins the text it continues; what only the
// manual says is a sentence of its own.
void join(std::string& text, const std::string& more, bool sentence) {
  // Without this return an empty addition would leave a stray full stop or blank behind.
  if (more.empty()) return;
  if (!text.empty()) {
    // "a program" and "whatever it" become "a program. whatever it"; a text that already ends in a
    // colon gets just the blank.
    if (sentence && !endsSentence(text)) text += '.';
    text += ' ';
  }
  text += more;
}

// The names after `indent` blanks, broken before a name that would pass kListWidth.
std::vector<std::string> listLines(const std::vector<std::string>& names, std::size_t indent) {
  std::vector<std::string> lines;
  std::string line(indent, ' ');
  for (std::size_t i = 0; i < names.size(); ++i) {
    const bool last = i + 1 == names.size();
    const std::string entry = names[i] + (last ? "" : ", ");
    // The last entry has no comma and blank, and the 1 stands in for the comma, so that it is held
    // to the same width as the others. A line of 70 characters and an entry of 20 would make 90,
    // so the entry goes to the next line. The first condition keeps an overlong name from leaving
    // a line of nothing but indent before it.
    if (line.size() > indent && line.size() + entry.size() + (last ? 1 : 0) > kListWidth) {
      line.pop_back();  // the blank after the comma
      lines.push_back(line);
      line.assign(indent, ' ');
    }
    line += entry;
  }
  lines.push_back(line);
  return lines;
}

// "Frames: one at ..." under FRAMES reads "One at ..."; "Exit status (the highest one
// that applies):" reads "The highest one that applies:".
std::string withoutLeadIn(const std::string& text, const std::string& title) {
  if (text.size() < title.size()) return text;
  // Only the text is put in capitals, so a title with small letters matches nothing.
  for (std::size_t i = 0; i < title.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(text[i])) != title[i]) return text;
  std::string rest = text.substr(title.size());
  // A letter or digit here means the title is only the start of a longer word, as "Framesets"
  // under FRAMES.
  if (!rest.empty() && std::isalnum(static_cast<unsigned char>(rest[0]))) return text;
  // Cuts " (" from the front and "):" from the end, four characters in all, and puts the colon
  // back. After a plain colon or comma the rest is kept as it is, so "Exit status:" leaves an
  // empty string, which prose() turns into no paragraph.
  if (rest.size() > 3 && rest[0] == ' ' && rest[1] == '(' && rest.ends_with("):"))
    rest = rest.substr(2, rest.size() - 4) + ":";
  else if (!rest.empty() && (rest[0] == ':' || rest[0] == ','))
    rest = trimmed(rest.substr(1));
  else
    return text;
  if (!rest.empty()) rest[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(rest[0])));
  return rest;
}

// Holds the state of one reading. read() does not reset it, so each text needs a Reader of its
// own, and the lists, kept by reference, must outlive it.
class Reader {
 public:
  explicit Reader(const std::map<std::string, std::vector<std::string>>& lists) : lists_(lists) {}

  UsageSource read(const std::string& text) {
    for (const std::string& line : splitLines(text)) {
      ++number_;
      if (line.find('\t') != std::string::npos) fail("a tab (indent with blanks)");
      for (unsigned char c : line)
        if (c >= 0x80) fail("a byte that is not ASCII (the manual page is plain ASCII)");
      if (!line.empty() && line.back() == ' ') fail("a blank at the end of the line");
      // Any line between two .man lines, even a comment, makes the second start a new sentence.
      const bool continuesMan = manBefore_;
      manBefore_ = false;
      if (line.starts_with('.'))
        directive(line, continuesMan);
      else
        helpLine(line);
    }
    // By now number_ is that of the last line, so a missing .name or .summary is reported there.
    if (source_.name.empty()) fail("no .name");
    if (source_.summary.empty()) fail("no .summary");
    return source_;
  }

 private:
  enum class Place { Top, Usage, Section };

  [[noreturn]] void fail(const std::string& what) const { throw SourceError(number_, what); }

  void directive(const std::string& line, bool continuesMan) {
    const std::size_t space = line.find(' ');
    const std::string keyword = line.substr(1, space == std::string::npos ? std::string::npos : space - 1);
    const std::string argument = space == std::string::npos ? "" : trimmed(line.substr(space));
    // The keyword ends at the first blank, so ".# note" is a comment but ".#note" is an unknown
    // directive.
    if (keyword == "#") return;
    if (keyword == "name") {
      source_.name = argument;
      source_.fonts[argument] = Font::Bold;
    } else if (keyword == "summary") {
      source_.summary = argument;
    } else if (keyword == "italic" || keyword == "bold") {
      for (const std::string& word : words(argument))
        source_.fonts[word] = keyword == "bold" ? Font::Bold : Font::Italic;
    } else if (keyword == "usage") {
      place_ = Place::Usage;
    } else if (keyword == "form") {
      if (place_ != Place::Usage) fail(".form outside .usage");
      startForm(argument);
    } else if (keyword == "alias") {
      // formOption_ also ensures that formOptions has an entry, which back() needs.
      if (place_ != Place::Usage || !formOption_) fail(".alias after no form of one option");
      source_.formOptions.back().label += ", " + argument;
    } else if (keyword == "section") {
      if (argument.empty()) fail(".section without a title");
      source_.sections.push_back(Section{argument, {}});
      place_ = Place::Section;
      // Nothing open, no lead-in state and no table column carries over from the section before.
      open_ = false;
      leadIn_ = true;
      column_ = 0;
    } else if (keyword == "table") {
      if (argument.empty() || argument.find_first_not_of("0123456789") != std::string::npos)
        fail(".table takes a column, a number");
      column_ = std::stoul(argument);
    } else if (keyword == "row") {
      section().blocks.push_back(Block{Block::Kind::Row, argument, ""});
      open_ = true;
    } else if (keyword == "man") {
      manText(argument, !continuesMan);
      manBefore_ = !argument.empty();
    } else if (keyword == "example") {
      section().blocks.push_back(Block{Block::Kind::Example, "", argument});
      // Closed, so that a .man after an example starts a paragraph and does not run into the
      // example's line.
      open_ = false;
    } else if (keyword == "see") {
      const std::vector<std::string> parts = words(argument);
      if (parts.size() != 2) fail(".see NAME SECTION");
      source_.seeAlso.push_back(Reference{parts[0], parts[1]});
    } else {
      fail("no directive ." + keyword);
    }
  }

  // place_ becomes Section only after an entry has been added to sections, so back() is valid
  // here.
  Section& section() {
    if (place_ != Place::Section) fail("outside a .section");
    return source_.sections.back();
  }

  // Words of .man lines in a row run on; the first of them starts a sentence.
  void manText(const std::string& text, bool sentence) {
    if (place_ == Place::Usage) {
      if (!formOption_) fail(".man after no form of one option");
      join(source_.formOptions.back().text, text, sentence);
    } else if (text.empty()) {
      open_ = false;
    } else if (open_) {
      join(section().blocks.back().text, text, sentence);
    } else {
      section().blocks.push_back(Block{Block::Kind::Paragraph, "", text});
      open_ = true;
    }
  }

  void helpLine(const std::string& line) {
    const std::string content = trimmed(line);
    // A list is handled before the line is stored: --help gets the broken lines, while the
    // manual's block gets the names in one run. As they continue a block, a paragraph or row has
    // to be open above.
    if (content.size() > 2 && content.front() == '@' && content.back() == '@') {
      const auto list = lists_.find(content.substr(1, content.size() - 2));
      if (list == lists_.end()) fail("no list " + content);
      for (const std::string& printed : listLines(list->second, indentOf(line)))
        source_.helpLines.push_back(printed);
      std::string names;
      for (const std::string& name : list->second) names += (names.empty() ? "" : ", ") + name;
      continueBlock(names);
      return;
    }
    source_.helpLines.push_back(line);
    if (place_ == Place::Usage) {
      usageLine(line);
    } else if (place_ == Place::Section) {
      sectionLine(line);
    } else if (!content.empty()) {
      fail("a line of --help before .usage");
    }
  }

  void usageLine(std::string line) {
    if (line.starts_with("Usage:")) line = line.substr(6);
    const std::string content = trimmed(line);
    if (content.empty()) return;
    // The added blank keeps the name "tool" from matching "toolbox FILE".
    if (content == source_.name || content.starts_with(source_.name + " ")) {
      startForm(content);
    } else {
      // Whatever does not start with the name continues the form above, at any indent. With more
      // words it is no longer a form of one option, so .alias and .man after it are refused.
      if (source_.forms.empty()) fail("a form of the command starts with its name");
      source_.forms.back() += " " + content;
      formOption_ = false;
    }
  }

  // A form, and its remark ("  (the programs it can record)") for a form of one option.
  void startForm(const std::string& form) {
    // The first two blanks in a row part the command from its remark: "tool --list    (the list)"
    // gives "tool --list" and "the list".
    const std::size_t gap = form.find("  ");
    const std::string command = gap == std::string::npos ? form : form.substr(0, gap);
    std::string remark = gap == std::string::npos ? "" : trimmed(form.substr(gap));
    if (!remark.empty()) {
      if (remark.front() != '(' || remark.back() != ')') fail("a form's remark is in parentheses");
      remark = remark.substr(1, remark.size() - 2);
    }
    source_.forms.push_back(command);
    const std::vector<std::string> parts = words(command);
    // Exactly the name and one word with a dash: "tool FILE" fails the second condition, "tool
    // --every N" the first.
    formOption_ = parts.size() == 2 && parts[1].starts_with('-');
    if (formOption_)
      source_.formOptions.push_back(Block{Block::Kind::Row, parts[1], remark});
    else if (!remark.empty())
      fail("a remark on a form of more than one option");
  }

  void sectionLine(const std::string& line) {
    const std::size_t indent = indentOf(line);
    // This has to come first, since an empty line also has an indent of 0 and would go to prose().
    if (indent == line.size()) {
      open_ = false;
    } else if (indent == 0) {
      prose(line);
    } else if (indent == 2) {
      row(line);
    } else {
      continueBlock(trimmed(line));
    }
  }

  void prose(const std::string& line) {
    // An open row does not take in a line at the margin; such a line starts a paragraph below it.
    if (open_ && section().blocks.back().kind == Block::Kind::Paragraph) {
      join(section().blocks.back().text, line, false);
      return;
    }
    std::string text = line;
    if (leadIn_) text = withoutLeadIn(text, section().title);
    leadIn_ = false;
    section().blocks.push_back(Block{Block::Kind::Paragraph, "", text});
    open_ = true;
    if (text.empty()) {  // the lead-in was all there was
      section().blocks.pop_back();
      open_ = false;
    }
  }

  void row(const std::string& line) {
    // Prose after a row is no longer the section's opening and keeps its first words.
    leadIn_ = false;
    std::size_t split = std::string::npos;
    // The column counts from 0 and is tried first, for labels that end one blank before the text.
    // With .table 17, "  --animate FILE write the frames" has that blank at 16 and its text from
    // 17. A longer label falls through to the first two blanks after the indent.
    if (column_ > 2 && line.size() > column_ && line[column_ - 1] == ' ' && line[column_] != ' ')
      split = column_;
    else if (const std::size_t gap = line.find("  ", 2); gap != std::string::npos)
      split = gap;
    if (split == std::string::npos) {  // a line of its own: "  KEY: Escape, ..."
      section().blocks.push_back(Block{Block::Kind::Paragraph, "", trimmed(line)});
    } else {
      section().blocks.push_back(
          Block{Block::Kind::Row, trimmed(line.substr(0, split)), trimmed(line.substr(split))});
    }
    open_ = true;
  }

  void continueBlock(const std::string& text) {
    if (!open_) fail("an indented line that continues nothing");
    join(section().blocks.back().text, text, false);
  }

  const std::map<std::string, std::vector<std::string>>& lists_;
  UsageSource source_;
  int number_ = 0;
  Place place_ = Place::Top;
  bool open_ = false;  // whether lines join the section's last block (a paragraph or row)
  // Whether the last form is one of a single option, and so owns the last entry of formOptions,
  // which .alias and .man extend.
  bool formOption_ = false;
  bool manBefore_ = false;  // whether the line before was a .man line with words
  // Whether the next prose may still open with the section's title.
  bool leadIn_ = false;
  // Where the text of rows starts; 0 while no .table has set it.
  std::size_t column_ = 0;
};

}  // namespace

UsageSource readUsageSource(const std::string& text,
                            const std::map<std::string, std::vector<std::string>>& lists) {
  return Reader(lists).read(text);
}

}  // namespace qjusage
