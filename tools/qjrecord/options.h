// The recorder's command line:
//   qjrecord PROGRAM [--frames N] [--every K] [--out DIR] [--input FILE] [--seed S]
//            [--desktop WxHxD] [--console CxR]
//   qjrecord --list | --help
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qjrecord {

struct RecorderOptions {
  enum class Action { Record, List, Help };
  Action action = Action::Record;
  std::string program;
  int frames = 1;          // stop after this many frames
  int every = 1;           // with an output directory, write every K-th frame (and the last)
  std::string outDir;      // empty: write no files
  std::string inputFile;   // empty: no script
  std::uint32_t seed = 1;
  int desktopWidth = 1920, desktopHeight = 1080, desktopDepth = 32;
  int consoleColumns = 80, consoleRows = 25;
};

// Reads the arguments (without the program name); on a mistake returns false with
// `error` naming it.
bool parseOptions(const std::vector<std::string>& args, RecorderOptions& options,
                  std::string& error);

extern const char* const kUsage;

}  // namespace qjrecord
