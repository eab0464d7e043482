// The headless recorder: runs one program of the collection under the headless device,
// writes its frames, prints its message boxes, captions and cursor changes and the
// figures of the run.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "program_registry.h"

namespace qjrecord {

// The whole tool: `args` without the tool's own name. Returns the exit code: 0 after a
// run, 1 when a frame or the animation could not be written during it, 2 for bad
// arguments, a script, output directory or animation file that cannot be used, or output
// that cannot be written. `errIsTerminal`: `err` is a terminal, so a long run shows its
// progress there.
int runRecorder(const std::vector<std::string>& args, const std::vector<RegisteredProgram>& programs,
                std::ostream& out, std::ostream& err, bool errIsTerminal = false);

}  // namespace qjrecord
