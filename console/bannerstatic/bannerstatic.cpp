// bannerstatic: the VOXTRELLA block-letter banner printed once in fixed colours, then a
// prompt. Type a line (or just press Enter) to quit.
#include <quickjolt/quickjolt.h>

#include "banners.h"

namespace {
const banners::Colours kColours = {15, 14, 13, 12, 11, 10, 9, 8, 15};
constexpr int kPromptFront = 0, kPromptBack = 15;  // black on white
}  // namespace

int bannerstaticMain() {
  if (!ConsoleOpen()) return 0;
  for (const banners::Segments& row : banners::kVoxtrella) banners::printRow(row, kColours);
  ConsoleColours(kPromptFront, kPromptBack);
  ConsolePrintLine("Press enter to quit");
  ConsoleInputLine();
  ConsoleClose();
  return 0;
}
