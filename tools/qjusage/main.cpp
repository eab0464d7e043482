// qjusage SOURCE HEADER PAGE VERSION DATE: a command's --help text (HEADER, a C++ header)
// and its manual page (PAGE, of the section its extension names) from its usage source.
#include <fstream>
#include <iostream>
#include <sstream>

#include "device/failing_operation.h"
#include "help_text.h"
#include "manual_page.h"
#include "usage_source.h"

namespace {

bool readFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  text = all.str();
  return in.good() || in.eof();
}

bool writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  return !out.fail();
}

// The lists a usage source may name with "@NAME@".
std::map<std::string, std::vector<std::string>> knownLists() {
  std::vector<std::string> operations;
  for (std::string_view name : qj::kFailingOperationNames) operations.emplace_back(name);
  return {{"FAILING_OPERATIONS", operations}};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::cerr << "Usage: qjusage SOURCE HEADER PAGE VERSION DATE\n";
    return 2;
  }
  const std::string sourcePath = argv[1], headerPath = argv[2], pagePath = argv[3];
  std::string text;
  if (!readFile(sourcePath, text)) {
    std::cerr << "qjusage: " << sourcePath << " cannot be read\n";
    return 1;
  }
  const std::size_t dot = pagePath.rfind('.');
  const qjusage::PageHeading heading{dot == std::string::npos ? "" : pagePath.substr(dot + 1), argv[5], argv[4]};
  try {
    const qjusage::UsageSource source = qjusage::readUsageSource(text, knownLists());
    const std::string origin = sourcePath.substr(sourcePath.rfind('/') + 1);
    if (!writeFile(headerPath, qjusage::helpHeader(source, origin)) ||
        !writeFile(pagePath, qjusage::manualPage(source, heading))) {
      std::cerr << "qjusage: " << headerPath << " or " << pagePath << " cannot be written\n";
      return 1;
    }
  } catch (const qjusage::SourceError& error) {
    std::cerr << "qjusage: " << sourcePath << ": " << error.what() << "\n";
    return 1;
  }
  return 0;
}
