/*
 * Builds a roff manual page as one string from a parsed usage source. Running text is split at
 * blanks into pieces, each piece gets its own font changes, and the pieces are then filled into
 * source lines. Prose and row labels go through two typesetters that share the source's font map
 * and differ in their default font. Example lines bypass both and are only escaped, so their
 * spacing survives.
 */
#include "manual_page.h"

#include <algorithm>
#include <cctype>

namespace qjusage {

namespace {

// Source lines of the page are filled up to this width (the reader's man fills them again).
constexpr std::size_t kPageWidth = 78;

// The cast is needed because std::isalnum is undefined for negative values, which a non-ASCII byte
// has where char is signed.
bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// In roff, \e prints a backslash and \- a minus sign. Callers ask for the latter where text is
// typed literally, as in options and examples; a hyphen in ordinary words stays a hyphen.
std::string escaped(const std::string& text, bool hyphensToo) {
  std::string out;
  for (char c : text) {
    if (c == '\\')
      out += "\\e";
    else if (c == '-' && hyphensToo)
      out += "\\-";
    else
      out += c;
  }
  return out;
}

// How a run of text is set: the words of the source's .italic and .bold in those fonts,
// the options ("--frames", "-h") in bold, the rest in roman (a row's label in bold but for
// its punctuation).
class Typesetter {
 public:
  Typesetter(const std::map<std::string, Font>& fonts, bool label) : fonts_(fonts), label_(label) {}

  // One blank-free piece of text in roff, with its font changes; a name, a path or a value
  // ("InitMouseInput", "DIR/frame-NNNNN.png", "frames=N") is never hyphenated.
  std::string piece(const std::string& text) const {
    std::string out = unbreakable(text) ? "\\%" : "";
    Font current = Font::Roman;
    // Writes a font change only when the font differs from the current one, so neighbouring runs
    // in one font share it.
    const auto put = [&](Font font, const std::string& roff) {
      if (font != current) {
        out += font == Font::Bold ? "\\fB" : font == Font::Italic ? "\\fI" : "\\fR";
        current = font;
      }
      out += roff;
    };
    // With N listed as italic, "--frames=N" in prose becomes \%\fB\-\-frames\fR=\fIN\fR: the
    // option ends at the equals sign, which is set in roman, and N is looked up as a word.
    std::size_t i = 0;
    while (i < text.size()) {
      if (const std::size_t end = optionEnd(text, i); end != i) {
        put(Font::Bold, escaped(text.substr(i, end - i), true));
        i = end;
      } else if (isWordChar(text[i])) {
        std::size_t end = i;
        // A dot belongs to the word only if another word character follows, so "frame.png" is one
        // word while the full stop in "N." is left out.
        while (end < text.size() && (isWordChar(text[end]) ||
                                     (text[end] == '.' && end + 1 < text.size() && isWordChar(text[end + 1]))))
          ++end;
        const std::string word = text.substr(i, end - i);
        put(fontOf(word), escaped(word, false));
        i = end;
      } else {
        const bool punctuation = std::string("|,.()[]").find(text[i]) != std::string::npos;
        put(label_ && !punctuation ? Font::Bold : Font::Roman, escaped(std::string(1, text[i]), false));
        ++i;
      }
    }
    // Each piece ends in roman, so pieces can be joined in a row or broken across lines without a
    // font leaking into the next.
    if (current != Font::Roman) out += "\\fR";
    return out;
  }

  std::vector<std::string> pieces(const std::string& text) const {
    std::vector<std::string> all;
    std::size_t start = 0;
    while (start < text.size()) {
      // Several blanks in a row give no empty pieces, because only a non-empty range is added.
      std::size_t end = text.find(' ', start);
      if (end == std::string::npos) end = text.size();
      if (end > start) all.push_back(piece(text.substr(start, end - start)));
      start = end + 1;
    }
    return all;
  }

 private:
  static bool unbreakable(const std::string& text) {
    if (text.size() < 6) return false;  // too short to be hyphenated
    // A capital counts only after the first character, so an ordinary word that opens a sentence
    // may still be hyphenated.
    for (std::size_t i = 0; i < text.size(); ++i)
      if ((i > 0 && std::isupper(static_cast<unsigned char>(text[i]))) ||
          std::string("/_=").find(text[i]) != std::string::npos)
        return true;
    return false;
  }

  // The end of an option starting at `i` ("--name" or "-x" after no word), or `i`.
  static std::size_t optionEnd(const std::string& text, std::size_t i) {
    // A hyphen inside a word ("re-read") or after another hyphen starts no option.
    if (text[i] != '-' || (i > 0 && (isWordChar(text[i - 1]) || text[i - 1] == '-'))) return i;
    const auto lower = [&](std::size_t at) {
      return at < text.size() && std::islower(static_cast<unsigned char>(text[at]));
    };
    if (i + 1 < text.size() && text[i + 1] == '-' && lower(i + 2)) {
      std::size_t end = i + 2;
      while (end < text.size() && (std::islower(static_cast<unsigned char>(text[end])) ||
                                   std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '-'))
        ++end;
      return end;
    }
    // A single letter must stand alone: "-h," matches up to the comma, "-ab" does not match.
    if (lower(i + 1) && (i + 2 >= text.size() || (!isWordChar(text[i + 2]) && text[i + 2] != '-')))
      return i + 2;
    return i;
  }

  // The whole word is tried first, then the part before its first dot, so "NAME.webp" takes the
  // font of NAME unless it is listed itself.
  Font fontOf(const std::string& word) const {
    auto found = fonts_.find(word);
    if (found == fonts_.end()) found = fonts_.find(word.substr(0, word.find('.')));
    if (found != fonts_.end()) return found->second;
    return label_ ? Font::Bold : Font::Roman;
  }

  const std::map<std::string, Font>& fonts_;
  bool label_;
};

// A roff text line may not start with a control character.
std::string textLine(const std::string& line) {
  // \& prints nothing but keeps the dot or quote from being read as the start of a request.
  return !line.empty() && (line[0] == '.' || line[0] == '\'') ? "\\&" + line : line;
}

// The width counts escapes too. A line of 70 characters takes a piece of 7 (70 + 1 + 7 = 78) but
// not one of 8. A piece wider than the limit gets a line to itself. Only a piece that opens a line
// needs textLine.
std::string filled(const std::vector<std::string>& pieces) {
  std::string out, line;
  for (const std::string& piece : pieces) {
    if (!line.empty() && line.size() + 1 + piece.size() > kPageWidth) {
      out += line + "\n";
      line.clear();
    }
    line += line.empty() ? textLine(piece) : " " + piece;
  }
  if (!line.empty()) out += line + "\n";
  return out;
}

std::string sentence(std::string text) {
  if (!text.empty() && std::string(".:;!?").find(text.back()) == std::string::npos) text += '.';
  return text;
}

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// A macro's argument in double quotes. (Built up in place: GCC 12 warns of an overlap that
// is not there in `"\"" + std::string`.)
std::string quoted(const std::string& text) {
  std::string out(1, '"');
  out += text;
  out += '"';
  return out;
}

class PageWriter {
 public:
  explicit PageWriter(const UsageSource& source)
      : source_(source), prose_(source.fonts, false), labels_(source.fonts, true) {}

  std::string write(const PageHeading& heading) {
    page_ = ".TH " + upper(source_.name) + " " + heading.section + " " + heading.date + " " +
            quoted(escaped("Quickjolt " + heading.version, true)) + "\n";
    page_ += ".SH NAME\n" + textLine(escaped(source_.name, true) + " \\- " + escaped(source_.summary, false)) + "\n";
    if (!source_.forms.empty()) page_ += ".SH SYNOPSIS\n";
    for (std::size_t i = 0; i < source_.forms.size(); ++i) {
      if (i > 0) page_ += ".br\n";
      page_ += filled(prose_.pieces(source_.forms[i]));
    }
    bool optionsPlaced = source_.formOptions.empty();
    for (const Section& section : source_.sections) {
      std::vector<Block> blocks = section.blocks;
      if (section.title == "OPTIONS") {
        // The reverse iterator's base() points just past the row it found, so the forms' options
        // follow the last row and precede any closing paragraph. Without a row it equals begin(),
        // and they go first.
        const auto lastRow = std::find_if(blocks.rbegin(), blocks.rend(),
                                          [](const Block& b) { return b.kind == Block::Kind::Row; });
        blocks.insert(lastRow.base(), source_.formOptions.begin(), source_.formOptions.end());
        optionsPlaced = true;
      }
      // Tested after the insertion, so an OPTIONS section with no blocks of its own still appears
      // when the forms supply some.
      if (blocks.empty()) continue;
      page_ += ".SH " + quotedIfSpaced(section.title) + "\n";
      writeBlocks(blocks);
    }
    // Leaving these options out silently would make the page incomplete. The caller in main builds
    // the text before opening the page file, so the throw leaves that file untouched.
    if (!optionsPlaced) throw SourceError(0, "the forms of one option need a .section OPTIONS");
    if (!source_.seeAlso.empty()) {
      page_ += ".SH \"SEE ALSO\"\n";
      for (std::size_t i = 0; i < source_.seeAlso.size(); ++i)
        page_ += ".BR " + escaped(source_.seeAlso[i].name, true) + " (" + source_.seeAlso[i].section + ")" +
                 (i + 1 < source_.seeAlso.size() ? " ," : "") + "\n";
    }
    return page_;
  }

 private:
  static std::string quotedIfSpaced(const std::string& title) {
    return title.find(' ') == std::string::npos ? title : quoted(title);
  }

  // Consecutive example blocks share one .nf/.fi pair. It is closed before a block of another kind
  // and at the end of the section, since no-fill mode would otherwise run on into the text that
  // follows.
  void writeBlocks(const std::vector<Block>& blocks) {
    bool inExample = false;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      const Block& block = blocks[i];
      if (block.kind != Block::Kind::Example && inExample) {
        page_ += ".fi\n";
        inExample = false;
      }
      switch (block.kind) {
        case Block::Kind::Paragraph:
          if (i > 0) page_ += ".PP\n";
          page_ += filled(prose_.pieces(sentence(block.text)));
          break;
        case Block::Kind::Row:
          // .TP takes the next single input line as the tag, so the label is joined whole and not
          // filled, which could break it.
          page_ += ".TP\n" + textLine(join(labels_.pieces(block.label))) + "\n";
          page_ += filled(prose_.pieces(sentence(block.text)));
          break;
        case Block::Kind::Example:
          if (!inExample) page_ += (i > 0 ? ".PP\n" : "") + std::string(".nf\n");
          inExample = true;
          page_ += textLine(escaped(block.text, true)) + "\n";
          break;
      }
    }
    if (inExample) page_ += ".fi\n";
  }

  static std::string join(const std::vector<std::string>& pieces) {
    std::string line;
    for (const std::string& piece : pieces) line += (line.empty() ? "" : " ") + piece;
    return line;
  }

  // The source is held by reference here, and its font map in both typesetters, so it must outlive
  // the writer.
  const UsageSource& source_;
  Typesetter prose_;
  Typesetter labels_;
  std::string page_;
};

}  // namespace

std::string manualPage(const UsageSource& source, const PageHeading& heading) {
  return PageWriter(source).write(heading);
}

}  // namespace qjusage
