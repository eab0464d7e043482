// The `quickjolt` command: lists the collection's programs and starts one of them.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace launcher {

struct Program {
  const char* name;
  const char* description;  // one line in plain words
  const char* keys;         // its keys and what they do
};

// The programs, in the collection's order (made from their manifests at build time).
const std::vector<Program>& programs();

// What `quickjolt ARGS...` does short of starting a program: prints the list, the help or
// the version, or an error; returns the exit code, or -1 with `chosen` set to the program
// to start (its arguments follow it in `args`).
int decide(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           const Program*& chosen);

// Where the binary of `program` lives, given the launcher's own path: the installed
// programs' folder (PREFIX/lib/quickjolt beside PREFIX/bin), else the launcher's own folder
// (a build tree keeps every binary in bin/).
std::string programPath(const std::string& launcherPath, const Program& program);

}  // namespace launcher
