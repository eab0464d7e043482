// A file that fails to read part way (a bad disk, a lost network share), made so by the
// fault library preloaded into this test (QJ_FAULT_READ_EIO): the validator's box says
// the file could not be read rather than give a verdict on the lines before the error,
// and vxcheck says why with exit code 2. A file that lost every category before the
// error keeps its verdict: the rest was never needed.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "device/headless/headless_device.h"
#include "headless_test.h"
#include "temp_dir.h"
#include "vxcheck.h"

int validatorMain();

namespace {

// Past the runtime's first read of 64 KiB, so that the error comes in the middle.
const std::string kPastTheFirstRead = repeated("; a comment line to fill the first read\n", 2000);

struct Case {
  const char* name;
  std::string bytes;
  std::string box;  // what follows the path in the validator's box
  int vxcheckCode;
  std::string vxcheckSays;  // after the path, on standard error or standard output
};

const Case kCases[] = {
    // Category I as far as the error; category III in all.
    {"error_mid_file", "Print 1\n" + kPastTheFirstRead + repeated("a : b\n", 200),
     "\r\rFILE COULD NOT BE READ.\r\rA read error stopped the check before the end of the file. | 16",
     2, ": cannot be read: Input/output error\n"},
    // Every category lost within the first read: the verdict stands.
    {"all_lost_before_the_error",
     repeated(std::string(240, 'x') + " : x\n", 11) + kPastTheFirstRead,
     "\r\rFAILED ALL CATEGORIES.\r\rLines: 11\rQualifying lines: 11\rLongest line: 1 (244 characters)\r"
     "Length: 2684 characters\r\rFile did Not pass Quickjolt validation. | 16",
     1, "\n\nFAILED ALL CATEGORIES.\n"},
};

class ReadErrorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(dlsym(RTLD_DEFAULT, "qj_fault_shim_loaded"), nullptr)
        << "run with LD_PRELOAD naming the fault library (ctest does)";
  }
  void TearDown() override { unsetenv("QJ_FAULT_READ_EIO"); }
  TempDir dir;
};

TEST_F(ReadErrorTest, TheValidatorNeverJudgesPartOfAFile) {
  for (const Case& c : kCases) {
    const std::string path = dir.write(std::string(c.name) + ".vx", c.bytes);
    setenv("QJ_FAULT_READ_EIO", c.name, 1);
    const qj::HeadlessResult result =
        qj::runHeadless(validatorMain, qjtest::optionsWith("1 choose " + path));
    EXPECT_EQ(result.exitCode, 0) << c.name;
    ASSERT_EQ(result.messages.size(), 1u) << c.name;
    EXPECT_EQ(result.messages[0], "Quickjolt Validator v0.01 by Tarnwig | " + path + c.box) << c.name;
  }
}

TEST_F(ReadErrorTest, VxcheckSaysTheFileCouldNotBeRead) {
  for (const Case& c : kCases) {
    const std::string path = dir.write(std::string(c.name) + ".vx", c.bytes);
    setenv("QJ_FAULT_READ_EIO", c.name, 1);
    std::ostringstream out, err;
    EXPECT_EQ(vxcheck::run({path}, out, err), c.vxcheckCode) << c.name;
    const std::string expected = (c.vxcheckCode == 2 ? "vxcheck: " : "") + path + c.vxcheckSays;
    const std::string said = c.vxcheckCode == 2 ? err.str() : out.str();
    EXPECT_EQ(said.substr(0, expected.size()), expected)
        << c.name;
  }
}

}  // namespace
