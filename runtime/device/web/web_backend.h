// The web page's backend: the page's clock, canvas, keys and mouse, its terminal for the
// console and its boxes for the dialogs.
#pragma once

#include "device/backend.h"

namespace qj {

extern const BackendRow kWebBackend;

}  // namespace qj
