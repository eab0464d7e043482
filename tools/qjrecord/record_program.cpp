#include <quickjolt/recorder.h>

#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "recorder.h"

namespace qj {

namespace {

// --help and --list ask about the recorder and stand alone; anything else records the
// program (and a --help among other options is refused as qjrecord refuses it).
bool asksAboutTheRecorder(const std::vector<std::string>& args) {
  return args.size() == 1 && (args[0] == "--help" || args[0] == "-h" || args[0] == "--list" ||
                               args[0] == "--list-failures");
}

}  // namespace

int recordProgram(const char* name, ProgramEntry entry, int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  if (!asksAboutTheRecorder(args)) args.insert(args.begin(), name);
  const std::vector<qjrecord::RegisteredProgram> programs = {{name, entry}};
  return qjrecord::runRecorder(args, programs, std::cout, std::cerr,
                               ::isatty(STDERR_FILENO) == 1);
}

}  // namespace qj
