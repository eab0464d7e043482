/*
 * Turns the help lines of a usage source into the text of a C++ header, one string literal per
 * line; the compiler joins adjacent literals into a single constant.
 */
#include "help_text.h"

namespace qjusage {

namespace {

std::string literal(const std::string& line) {
  std::string text = "\"";
  for (char c : line) {
    if (c == '\\' || c == '"') text += '\\';
    text += c;
  }
  return text + "\\n\"";
}

}  // namespace

std::string helpHeader(const UsageSource& source, const std::string& origin) {
  std::string text = "// Made by qjusage from " + origin + ": change that file, not this one.\n" +
                     "#pragma once\n\nnamespace " + source.name + " {\n\n" +
                     "// What " + source.name + " --help prints.\n" +
                     "inline constexpr const char* kHelpText =";
  // Without help lines the constant still needs an initializer, so it gets an empty literal.
  if (source.helpLines.empty()) text += "\n    \"\"";
  for (const std::string& line : source.helpLines) text += "\n    " + literal(line);
  return text + ";\n\n}  // namespace " + source.name + "\n";
}

}  // namespace qjusage
