// The contest source validator: asks for a source file, reads it line by line and
// shows in one box the first of the contest's three size categories that it passes,
// or that it fails all three. No keys; the box's OK button ends it.
#include <quickjolt/quickjolt.h>

#include "rules/contest_rules.h"

namespace {

const std::string kTitle(contest::kProgramTitle);
const std::string kPattern(contest::kSourcePattern);
constexpr int kSourceFile = 1;

// The text without the blanks (character 32) at its start and end; tabs stay. Trimmed
// in place, so a huge line is never held twice.
std::string trimBlanks(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  text.erase(0, text.find_first_not_of(' '));
  return text;
}

}  // namespace

int validatorMain() {
  const std::string sourcePath = ChooseOpenFile(kTitle, "", kPattern, 0);

  // A cancelled dialog, a missing file, a directory and files of 0 or 1 bytes end here.
  if (FileSizeOf(sourcePath) <= 1) return 0;
  // A file that cannot be opened has no figures to report.
  if (!OpenForReading(kSourceFile, sourcePath)) return 0;

  contest::SourceCheck check;
  while (!check.allCategoriesLost() && !AtEndOfFile(kSourceFile)) {
    check.addWorkingLine(trimBlanks(ReadTextLine(kSourceFile, kTextUtf8)));
  }
  CloseFileHandle(kSourceFile);

  ShowMessageBox(kTitle, check.report(sourcePath), check.verdict().flags);
  return 0;
}
