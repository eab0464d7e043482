// Placeholder images until they land.
#include "graphics/graphics_state.h"

namespace qj {
Surface* imageSurface(int) { return nullptr; }
}  // namespace qj
