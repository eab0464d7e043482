// terminfo's parameter language, for terminals described without a terminal database.
#pragma once

#include <string>

namespace qj {

// `format` with up to two numbers filled in, as tparm would.
std::string expandTerminfo(const std::string& format, int p1, int p2 = 0);

}  // namespace qj
