// Recording a program of one's own headless, the way qjrecord records the collection's:
// link Quickjolt::recorder (find_package(Quickjolt COMPONENTS recorder)) or pkg-config's
// quickjolt-recorder besides the runtime. A program that only runs needs neither.
//
//   int main(int argc, char** argv) {
//     if (argc > 1 && std::strcmp(argv[1], "--record") == 0)
//       return qj::recordProgram("hello", helloMain, argc - 1, argv + 1);
//     return qj::runProgram("hello", helloMain);
//   }
//
// `hello --record --frames 3 --out DIR` then writes DIR/frame-00001.png ... frame-00003.png.
#pragma once

#include <quickjolt/program.h>

namespace qj {

// Runs `entry` under the headless device as `qjrecord NAME ARG...` would, where the ARGs
// are argv[1] .. argv[argc - 1] (argv[0] is not read, as in main's): qjrecord's options
// (--frames, --every, --out, --animate, --input, --seed, ...), its frame files, its output
// lines on standard output and its exit status: 0 after a run, 1 when a frame or the
// animation could not be written, 2 for a bad argument. `--list` names this program
// alone; `--help` describes every option.
int recordProgram(const char* name, ProgramEntry entry, int argc, char** argv);

}  // namespace qj
