// Texts handed to the desktop's dialogs: the runtime's texts are bytes, the toolkit
// wants valid UTF-8 and line feeds.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qj {

// `text` as valid UTF-8: valid sequences stay, every other byte shows as the Latin-1
// character of that byte, and a NUL byte as U+FFFD.
std::string displayableUtf8(std::string_view text);

// Carriage returns as line breaks: CR LF and a single CR both become LF.
std::string lineFeedsFor(std::string_view text);

// One filter of an open-file pattern "Name|*.ext;*.ext2|Name|*.*".
struct FileFilter {
  std::string name;
  std::vector<std::string> globs;  // "*.*" is every file, as "*"
};
// The filters in order; a name without its globs at the end is left out.
std::vector<FileFilter> parseFilePattern(std::string_view pattern);

// `glob` matching letters of either case ("*.vx" also finds "LOGO.VX").
std::string caseBlindGlob(std::string_view glob);

}  // namespace qj
