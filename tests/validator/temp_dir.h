// A private directory for the files one test writes; removed with everything in it.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// Creates a uniquely named directory on construction and hands out paths inside it, so tests can
// make files, FIFOs and folders that disappear when the object's lifetime ends.
class TempDir {
 public:
  TempDir() {
    // mkdtemp writes the chosen name over the six X characters, so it needs a modifiable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "qj-validator-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    // A test may have taken away rights on the directory, and without them its entries could not
    // be removed. The error_code forms keep the destructor from throwing.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  // A copy would remove the same directory while the other object still uses it.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

  // Writes `bytes` (any bytes) as file `name`; its full path.
  std::string write(const std::string& name, const std::string& bytes) const {
    const std::string full = file(name);
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return full;
  }
  std::string makeFifo(const std::string& name) const {
    const std::string full = file(name);
    if (mkfifo(full.c_str(), 0600) != 0) std::abort();
    return full;
  }
  std::string makeDir(const std::string& name) const {
    const std::string full = file(name);
    std::filesystem::create_directory(full);
    return full;
  }

 private:
  std::string path_;
};

// `line` written `count` times.
inline std::string repeated(const std::string& line, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += line;
  return out;
}
