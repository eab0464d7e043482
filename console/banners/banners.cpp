#include "banners.h"

#include <quickjolt/quickjolt.h>

namespace banners {

namespace {
constexpr int kBlack = 0;
}

// Each glyph is 6 columns wide (the second L 4) with a gap of two after it; the A
// closes the row without a gap. Strokes: vertical two characters wide, horizontal one
// row high.
const std::array<Segments, kRows> kVoxtrella = {{
    {"VV  VV  ", " OOOO   ", "XX  XX  ", "TTTTTT  ", "RRRRR   ", "EEEEEE  ", "LL      ", "LL    ", " AAAA "},
    {"VV  VV  ", "OO  OO  ", "XX  XX  ", "  TT    ", "RR  RR  ", "EE      ", "LL      ", "LL    ", "AA  AA"},
    {"VV  VV  ", "OO  OO  ", " XXXX   ", "  TT    ", "RR  RR  ", "EE      ", "LL      ", "LL    ", "AA  AA"},
    {"VV  VV  ", "OO  OO  ", "  XX    ", "  TT    ", "RRRRR   ", "EEEEE   ", "LL      ", "LL    ", "AAAAAA"},
    {"VV  VV  ", "OO  OO  ", " XXXX   ", "  TT    ", "RR RR   ", "EE      ", "LL      ", "LL    ", "AA  AA"},
    {" VVVV   ", "OO  OO  ", "XX  XX  ", "  TT    ", "RR  RR  ", "EE      ", "LL      ", "LL    ", "AA  AA"},
    {"  VV    ", " OOOO   ", "XX  XX  ", "  TT    ", "RR  RR  ", "EEEEEE  ", "LLLLLL  ", "LLLL  ", "AA  AA"},
}};

void printRow(const Segments& segments, const Colours& colours) {
  for (int k = 0; k < kSegments - 1; ++k) {
    ConsoleColours(colours[k], kBlack);
    ConsolePrint(segments[k]);
  }
  ConsoleColours(colours[kSegments - 1], kBlack);
  ConsolePrintLine(segments[kSegments - 1]);
}

}  // namespace banners
