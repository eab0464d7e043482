// The validator reads a line of any length in constant memory: a one-line file larger
// than the memory the program may have is checked all the same. Run in a child process
// whose address space is capped a little above what it already uses.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "device/headless/headless_device.h"
#include "device/headless/script.h"
#include "temp_dir.h"

int validatorMain();

namespace {

constexpr long long kMiB = 1024 * 1024;
constexpr long long kFileBytes = 768 * kMiB;  // one line of NUL bytes (a sparse file)
constexpr long long kHeadroom = 256 * kMiB;   // what the child may use beyond its start

long long addressSpaceNow() {
  std::ifstream statm("/proc/self/statm");
  long long pages = 0;
  statm >> pages;
  return pages * sysconf(_SC_PAGESIZE);
}

TEST(ValidatorMemory, AOneLineFileLargerThanItsMemoryIsChecked) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the cap allows";
#endif
  TempDir dir;
  const std::string path = dir.file("huge.vx");
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, kFileBytes), 0);
  ::close(fd);

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const rlimit cap{static_cast<rlim_t>(addressSpaceNow() + kHeadroom),
                     static_cast<rlim_t>(addressSpaceNow() + kHeadroom)};
    ::setrlimit(RLIMIT_AS, &cap);
    qj::HeadlessOptions options;
    std::string error;
    if (!qj::parseScript("1 choose " + path, options.script, error)) ::_exit(10);
    const qj::HeadlessResult result = qj::runHeadless(validatorMain, std::move(options));
    // One qualifying line of 768 MiB characters, no ':' anywhere: category II.
    const bool right = result.exitCode == 0 && result.messages.size() == 1 &&
                       result.messages[0].find("805306368") != std::string::npos &&
                       result.messages[0].find("PASSED - CATEGORY II.") != std::string::npos;
    ::_exit(right ? 0 : 11);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the validator died of signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "10: bad script, 11: a wrong or missing report";
}

}  // namespace
