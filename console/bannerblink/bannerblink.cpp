// bannerblink: the VOXTRELLA block-letter banner built up line by line, every row
// printed three times with short pauses, then a prompt. Type a line (or just press
// Enter) to quit.
#include <quickjolt/quickjolt.h>

#include "banners.h"

namespace {
const banners::Colours kColours = {7, 10, 9, 12, 11, 13, 6, 7, 11};
constexpr int kPasses = 3;
constexpr int kRowPauseMs = 50;
constexpr int kPromptPauseMs = 500;
constexpr int kPromptFront = 0, kPromptBack = 15;  // black on white
}  // namespace

int bannerblinkMain() {
  if (!ConsoleOpen()) return 0;
  for (const banners::Segments& row : banners::kVoxtrella) {
    for (int pass = 0; pass < kPasses; ++pass) {
      banners::printRow(row, kColours);
      Sleep(kRowPauseMs);
    }
  }
  ConsoleColours(kPromptFront, kPromptBack);
  Sleep(kPromptPauseMs);
  ConsolePrintLine("Press enter to quit");
  ConsoleInputLine();
  ConsoleClose();
  return 0;
}
