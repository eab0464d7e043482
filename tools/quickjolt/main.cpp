#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <iostream>

#include "launcher.h"

namespace {

std::string ownPath(const char* argv0) {
  char path[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (length > 0) return std::string(path, static_cast<std::size_t>(length));
  return argv0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const launcher::Program* chosen = nullptr;
  const int code = launcher::decide(args, std::cout, std::cerr, chosen);
  if (chosen == nullptr) {
    std::cout.flush();
    return std::cout ? code : 2;
  }
  const std::string path = launcher::programPath(ownPath(argv[0]), *chosen);
  // The program runs in this process, so its exit code, signals and terminal are the user's.
  argv[1] = const_cast<char*>(chosen->name);
  ::execv(path.c_str(), argv + 1);
  std::cerr << "quickjolt: cannot start " << chosen->name << ": " << std::strerror(errno) << '\n';
  return 2;
}
