// vxcheck: the validator's category check for many contest source files at once, from
// the command line.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace vxcheck {

enum ExitCode { kAllPassed = 0, kFailedAll = 1, kNotChecked = 2 };

// Checks the files named in `args` (the command line without the program name),
// writes their reports to `out` and the reasons for files it could not check to
// `err`; returns the exit code.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace vxcheck
