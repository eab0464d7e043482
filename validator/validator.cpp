// The contest source validator: asks for a source file, reads it line by line and
// shows in one box the first of the contest's three size categories that it passes,
// or that it fails all three. No keys; the box's OK button ends it.
#include <quickjolt/quickjolt.h>

#include "rules/contest_rules.h"

namespace {

const std::string kTitle(contest::kProgramTitle);
const std::string kPattern(contest::kSourcePattern);
constexpr int kSourceFile = 1;

}  // namespace

int validatorMain() {
  const std::string sourcePath = ChooseOpenFile(kTitle, "", kPattern, 0);

  // A cancelled dialog, a missing file, a directory and files of 0 or 1 bytes end here.
  if (FileSizeOf(sourcePath) <= 1) return 0;
  // A file that cannot be opened has no figures to report.
  if (!OpenForReading(kSourceFile, sourcePath)) return 0;

  // Each line is scanned as it is read, never held: its length and what the strip
  // passes leave are all the figures need, so a line of any length costs no memory.
  // A line that does not decode counts as an empty one.
  contest::SourceCheck check;
  while (!check.allCategoriesLost() && !AtEndOfFile(kSourceFile)) {
    contest::LineScan line;
    const bool decoded = ReadTextLineInParts(kSourceFile, kTextUtf8, [&line](std::string_view chars) {
      line.feed(chars);
      return !line.settled();
    });
    check.addLine(decoded ? line : contest::LineScan{});
  }
  // A read error ends the loop as the end of the file would: the lines read so far are
  // no verdict on the file.
  const bool readFailed = FileReadFailed(kSourceFile) != 0;
  CloseFileHandle(kSourceFile);

  if (readFailed) {
    ShowMessageBox(kTitle, contest::unreadReport(sourcePath), kMessageErrorIcon);
    return 0;
  }
  ShowMessageBox(kTitle, check.report(sourcePath), check.verdict().flags);
  return 0;
}
