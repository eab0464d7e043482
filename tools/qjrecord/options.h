// The recorder's command line (its --help, from qjrecord.usage, spells it out):
//   qjrecord PROGRAM [--frames N] [--every K] [--out DIR] [--animate FILE] [--input FILE]
//            [--seed S]
//            [--desktop WxHxD] [--console CxR]
//            [--no-display] [--fail OP[,OP...]] [--desktop-picture FILE.png] [--tick MS]
//   qjrecord --list | --list-failures | --help
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "device/failing_operation.h"

namespace qjrecord {

struct RecorderOptions {
  enum class Action { Record, List, ListFailures, Help, Version };
  Action action = Action::Record;
  std::string program;
  int frames = 1;          // stop after this many frames
  int every = 1;           // with an output directory, write every K-th frame (and the last)
  std::string outDir;      // empty: write no files
  std::string animation;   // the animated preview's file; empty: none
  std::string inputFile;   // empty: no script
  std::uint32_t seed = 1;
  int desktopWidth = 1920, desktopHeight = 1080, desktopDepth = 32;
  int consoleColumns = 80, consoleRows = 25;
  bool noDisplay = false;
  std::set<qj::FailingOperation> failing;  // operations that are to fail
  std::string desktopPicture;              // empty: the fixed pattern
  std::optional<std::uint32_t> tick;       // the tick count at the start
};

// Reads the arguments (without the program name); on a mistake returns false with
// `error` naming it.
bool parseOptions(const std::vector<std::string>& args, RecorderOptions& options,
                  std::string& error);

}  // namespace qjrecord
