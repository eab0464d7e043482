// File names in what the tools print. A name may hold any byte but '/' and NUL: a line
// feed in it would forge lines of a report, an escape byte would drive the terminal. So a
// name with a control character (C0, DEL, C1) or a byte that is not UTF-8 is written as
// the shell's $'...' with escapes (\n, \t, \e, \xHH), which pasted into a shell names the
// same file; any other name is written as it is.
#pragma once

#include <string>
#include <string_view>

namespace qj {

// True when `name` holds a control character or a byte that is not UTF-8.
bool needsEscapes(std::string_view name);

// `name` as it is, or as $'...' when it needs escapes.
std::string printableName(std::string_view name);

// The same, with `quote` on both sides of a name that needs no escapes: "a b", $'a\nb'.
std::string quotedName(std::string_view name, char quote);

}  // namespace qj
