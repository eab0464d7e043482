#include "launcher.h"

#include <sys/stat.h>

#include <algorithm>

#include "core/quoted_names.h"
#include "quickjolt_version.h"

namespace launcher {

namespace {

constexpr const char* kUsage = "Usage: quickjolt [NAME [ARGUMENT...]]\n";

constexpr const char* kHelp =
    "Starts a program of the Quickjolt collection: two arcade games, full-screen effects,\n"
    "window demos, a contest source validator and text-console demos.\n"
    "\n"
    "  quickjolt            lists the programs, what each shows and its keys\n"
    "  quickjolt NAME       runs the program NAME; its exit code is quickjolt's\n"
    "  quickjolt --help     shows this help\n"
    "  quickjolt --version  shows the version\n"
    "\n"
    "Exit status: the program's own (0 when it ends as it should); 2 for an unknown\n"
    "name or option, or a program that cannot be started.\n";

constexpr std::size_t kNameColumn = 16;

void printList(std::ostream& out) {
  out << "The programs of the collection (run one with: quickjolt NAME):\n\n";
  for (const Program& program : programs()) {
    std::string name = program.name;
    name.resize(std::max(name.size() + 2, kNameColumn), ' ');
    out << "  " << name << program.description << '\n'
        << "  " << std::string(kNameColumn, ' ') << "keys: " << program.keys << '\n';
  }
}

void printNames(std::ostream& err) {
  err << "The programs are:";
  for (const Program& program : programs()) err << ' ' << program.name;
  err << '\n';
}

bool isRegularFile(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

}  // namespace

int decide(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           const Program*& chosen) {
  chosen = nullptr;
  if (args.empty()) {
    printList(out);
    return 0;
  }
  const std::string& first = args.front();
  if (first == "--help" || first == "-h") {
    out << kUsage << kHelp;
    return 0;
  }
  if (first == "--version") {
    out << "quickjolt " << kQuickjoltVersion << '\n';
    return 0;
  }
  if (first.starts_with("-")) {
    err << "quickjolt: unknown option " << qj::quotedName(first, '"') << "\nTry \"quickjolt --help\".\n";
    return 2;
  }
  for (const Program& program : programs()) {
    if (first == program.name) {
      chosen = &program;
      return -1;
    }
  }
  err << "quickjolt: no program is named " << qj::quotedName(first, '"') << "\n";
  printNames(err);
  return 2;
}

std::string programPath(const std::string& launcherPath, const Program& program) {
  const std::string bin = folderOf(launcherPath);
  const std::string installed = bin + "/../lib/quickjolt/" + program.name;
  if (isRegularFile(installed)) return installed;
  return bin + "/" + program.name;
}

}  // namespace launcher
