// Texts and the fonts they are drawn in.
#include <algorithm>

#include "device/device.h"
#include "core/object_table.h"
#include "graphics/graphics_state.h"
#include "quickjolt/quickjolt.h"

using namespace qj;

namespace {

ObjectTable<std::unique_ptr<Font>>& fonts() { return graphics().fonts; }

// A null font in the drawing state stands for the standard font.
const Font& currentFont() {
  const Font* f = graphics().drawing.font;
  return f ? *f : Font::standard();
}

int clampToInt(std::int64_t v) {
  return static_cast<int>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

int DrawTextAt(int x, int y, const std::string& text) {
  const DrawingState& d = graphics().drawing;
  // The shorter overloads take the colours they lack from the drawing state and end in the
  // five-argument one.
  return DrawTextAt(x, y, text, d.front, d.back);
}

int DrawTextAt(int x, int y, const std::string& text, int front) {
  return DrawTextAt(x, y, text, front, graphics().drawing.back);
}

int DrawTextAt(int x, int y, const std::string& text, int front, int back) {
  const Font& font = currentFont();
  Surface* s = drawingSurface();
  // With nothing to draw on, the text's end is still returned: x 10 and a width of 50 give 60. The
  // sum is made in 64 bits and clamped, so a large x cannot wrap.
  if (!s) return clampToInt(std::int64_t(x) + font.widthOf(text));
  const bool transparent = (graphics().drawing.mode & kTransparentText) != 0;
  return clampToInt(font.draw(*s, x, y, text, front & 0xFFFFFF, back & 0xFFFFFF, transparent));
}

int TextWidthOf(const std::string& text) { return currentFont().widthOf(text); }

int TextHeightOf(const std::string&) { return currentFont().height(); }

// Adding 36, half of 72, rounds positive sizes to the nearest pixel: 10 points give 996 / 72 = 13,
// and 12 give 1188 / 72 = 16.
int LoadFontFace(int font, const std::string& face, int points, int style) {
  if (operationFails(FailingOperation::LoadFontFace)) return 0;
  // Points are at 96 dots per inch.
  const int pixels = static_cast<int>((static_cast<long long>(points) * 96 + 36) / 72);
  auto loaded = Font::load(face, pixels, (style & kBoldFace) != 0, true);
  if (!loaded) return 0;
  // The slot is asked for only after the face has loaded, so a failed load leaves the table alone.
  std::unique_ptr<Font>* slot = fonts().create(font);
  if (!slot) return 0;
  *slot = std::move(loaded);
  return font == 0 ? 1 : font;
}

Handle FontHandle(int font) {
  std::unique_ptr<Font>* slot = fonts().find(font);
  return slot ? encodeHandle(HandleKind::Font, font) : 0;
}

// Both -1 and 0 go back to the standard font. A handle of another kind, or of a font not in the
// table, leaves the current font selected.
void UseFont(Handle font) {
  DrawingState& d = graphics().drawing;
  if (font == -1 || font == 0) {
    d.font = nullptr;
    return;
  }
  const DecodedHandle h = decodeHandle(font);
  std::unique_ptr<Font>* slot = h.kind == HandleKind::Font ? fonts().find(h.number) : nullptr;
  if (slot) d.font = slot->get();
}
