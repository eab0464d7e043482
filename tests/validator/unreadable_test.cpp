// A file that is there (its size known) but cannot be opened: the validator ends
// without a box rather than report figures of nothing, and vxcheck says why. Run as
// an ordinary user; under root the check runs in a child that becomes "nobody".
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <sstream>

#include "device/headless/headless_device.h"
#include "device/headless/script.h"
#include "quickjolt/quickjolt.h"
#include "temp_dir.h"
#include "vxcheck.h"

int validatorMain();

namespace {

constexpr uid_t kNobody = 65534;

// Runs `check` as a user without special rights; its result is the exit code.
int withoutPrivileges(const std::function<int()>& check) {
  if (geteuid() != 0) return check();
  const pid_t child = fork();
  if (child == 0) {
    if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(99);
    _exit(check());
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
}

class UnreadableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    chmod(dir.path().c_str(), 0755);  // the file can be seen, but not read
    path = dir.write("locked.vx", "Print 1\nEnd\n");
    chmod(path.c_str(), 0);
  }
  TempDir dir;
  std::string path;
};

TEST_F(UnreadableTest, ValidatorEndsWithoutABox) {
  const int result = withoutPrivileges([&] {
    if (FileSizeOf(path) != 12) return 10;  // FileSizeOf needs no device
    qj::HeadlessOptions options;
    std::string error;
    if (!qj::parseScript("1 choose " + path, options.script, error)) return 11;
    const qj::HeadlessResult r = qj::runHeadless(validatorMain, std::move(options));
    if (r.exitCode != 0 || r.stopped) return 12;
    return r.messages.empty() ? 0 : 13;
  });
  EXPECT_EQ(result, 0);
}

TEST_F(UnreadableTest, VxcheckNamesTheReason) {
  const int result = withoutPrivileges([&] {
    std::ostringstream out, err;
    if (vxcheck::run({path}, out, err) != vxcheck::kNotChecked) return 20;
    if (!out.str().empty()) return 21;
    return err.str() == "vxcheck: " + path + ": cannot be opened: Permission denied\n" ? 0 : 22;
  });
  EXPECT_EQ(result, 0);
}

}  // namespace
