// qjrecord: records any program of the collection headless (see options.h).
#include <unistd.h>

#include <iostream>

#include "program_registry.h"
#include "recorder.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return qjrecord::runRecorder(args, qjrecord::registeredPrograms(), std::cout, std::cerr,
                               ::isatty(STDERR_FILENO) == 1);
}
