// A command's manual page, in the man macros, from its usage source.
#pragma once

#include <string>

#include "usage_source.h"

namespace qjusage {

struct PageHeading {
  std::string section;  // "1"
  std::string date;     // the release's, YYYY-MM-DD
  std::string version;  // the collection's
};

// The page: NAME and SYNOPSIS, then the source's sections in order (the forms of one
// option added to OPTIONS after its last row), and SEE ALSO. Throws SourceError(0, ...)
// when the forms of one option have no OPTIONS section to go to.
std::string manualPage(const UsageSource& source, const PageHeading& heading);

}  // namespace qjusage
