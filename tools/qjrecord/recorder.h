// The headless recorder: runs one program of the collection under the headless device,
// writes its frames, prints its message boxes and the figures of the run.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "program_registry.h"

namespace qjrecord {

// The whole tool: `args` without the tool's own name. Returns the exit code: 0 after a
// run, 1 when a frame could not be written, 2 for bad arguments.
int runRecorder(const std::vector<std::string>& args, const std::vector<RegisteredProgram>& programs,
                std::ostream& out, std::ostream& err);

// A message box as one line: carriage returns and line feeds written as \r and \n.
std::string messageLine(const std::string& titleTextFlags);

}  // namespace qjrecord
