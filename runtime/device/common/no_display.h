// "quickjolt: no display", said once per process however many parts of the device find
// no display (the windows, the dialogs).
#pragma once

namespace qj {

// `detail` (the library's reason) follows the words when given.
void sayNoDisplay(const char* detail = nullptr);

}  // namespace qj
