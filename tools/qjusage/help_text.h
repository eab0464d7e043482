// The header that gives a command its --help text.
#pragma once

#include <string>

#include "usage_source.h"

namespace qjusage {

// A C++ header defining NAME::kHelpText, what --help prints, in the namespace of the
// command's name; `origin` names the usage source in its first comment.
std::string helpHeader(const UsageSource& source, const std::string& origin);

}  // namespace qjusage
