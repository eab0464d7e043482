// Which font file holds a family: fontconfig's answer for the system's fonts.
#pragma once

#include <string>

namespace qj {

// The file and face index fontconfig picks for `family` (regular or bold, upright,
// scalable); false when there is no answer. fontconfig is loaded for the question and let
// go after it, with the configuration and font caches it read, unless something else in
// the process holds it: a program names its faces while it starts, and keeps none of that
// for its run.
bool matchFace(const std::string& family, bool bold, std::string& file, int& index);

}  // namespace qj
