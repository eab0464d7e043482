// vxcheck on the command line: several files, exit codes, reasons, help.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>
#include <streambuf>

#include "temp_dir.h"
#include "vxcheck.h"

namespace {

// The two streams are kept apart so that a test can tell a report on standard output from a reason
// on standard error.
struct Outcome {
  int code;
  std::string out, err;
};

// Runs the command line inside the test process. `args` holds no program name: its first entry is
// already an option or a file.
Outcome vx(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int code = vxcheck::run(args, out, err);
  return {code, out.str(), err.str()};
}

class VxcheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    passed = dir.write("passed.vx", "Print 1\n");
    // 2561 separators in one line lose all three categories at once: the line is over 256
    // characters, a ':' is left, and the total is over 2560. So this file gives exit code 1 and
    // the other one 0.
    failed = dir.write("failed.vx", std::string(2561, ':'));
  }
  TempDir dir;
  std::string passed, failed;
};

TEST_F(VxcheckTest, ReportsOneAfterAnotherWithABlankLineBetween) {
  const Outcome r = vx({passed, failed});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out,
            passed + "\n\nPASSED - CATEGORY I.\n\nLines: 1\nQualifying lines: 1\n"
            "Longest line: 1 (7 characters)\nLength: 7 characters\n\n"
            "Max 10 lines of max 256 characters.\n"
            "\n" +
            failed + "\n\nFAILED ALL CATEGORIES.\n\nLines: 1\nQualifying lines: 1\n"
            "Longest line: 1 (2561 characters)\nLength: 2561 characters\n\n"
            "File did Not pass Quickjolt validation.\n");
  EXPECT_EQ(r.err, "");
}

TEST_F(VxcheckTest, ThePathAsGiven) {
  // The relative name can be found only from inside the directory. The report must repeat it with
  // its "./", neither shortened nor made absolute.
  ASSERT_EQ(::chdir(dir.path().c_str()), 0);
  const Outcome r = vx({"./passed.vx"});
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "./passed.vx");
}

// The FIFO has no writer, so a plain open for reading would block and the test would hang; it has
// to be refused by its type. Each refusal gives code 2 and leaves standard output empty.
TEST_F(VxcheckTest, FilesThatCannotBeChecked) {
  const struct {
    std::string path;
    std::string reason;
  } cases[] = {
      {dir.file("missing.vx"), "no such file"},
      {dir.makeDir("folder"), "is a directory"},
      {dir.write("empty.vx", ""), "has 0 bytes; a source has at least 2"},
      {dir.write("one.vx", "x"), "has 1 byte; a source has at least 2"},
      {dir.makeFifo("fifo.vx"), "is not a regular file"},
      {"/dev/null", "is not a regular file"},
      {"", "no such file"},
  };
  for (const auto& c : cases) {
    const Outcome r = vx({c.path});
    EXPECT_EQ(r.code, 2) << c.path;
    EXPECT_EQ(r.out, "") << c.path;
    EXPECT_EQ(r.err, "vxcheck: " + c.path + ": " + c.reason + "\n");
  }
}

// A name with control characters would forge report lines or drive the terminal: it is
// printed as the shell's $'...', in reports and reasons alike.
TEST_F(VxcheckTest, NamesWithControlCharactersAreEscaped) {
  // The file really fails, while its name carries a passing verdict on a line of its own. In these
  // literals the hex escape ends at the '['; a hex digit right after \x1b would become part of it.
  const std::string forged = dir.write("x\n\nPASSED - CATEGORY I.\n\x1b[31m.vx", std::string(2561, ':'));
  const struct {
    std::vector<std::string> args;
    int code;
    std::string out, err;
  } cases[] = {
      {{forged}, 1,
       "$'" + dir.path() + "/x\\n\\nPASSED - CATEGORY I.\\n\\e[31m.vx'\n\nFAILED ALL CATEGORIES.\n", ""},
      {{dir.file("gone\t\x1b[2J.vx")}, 2, "", "vxcheck: $'" + dir.path() + "/gone\\t\\e[2J.vx': no such file\n"},
      {{"--\x1b[31m"}, 2, "", "vxcheck: unknown option $'--\\e[31m'\n"},
  };
  for (const auto& c : cases) {
    const Outcome r = vx(c.args);
    EXPECT_EQ(r.code, c.code) << c.args[0];
    // Only the beginnings are compared, so the figures need not be spelled out. The two searches
    // below cover the whole output.
    EXPECT_EQ(r.out.substr(0, c.out.size()), c.out);
    EXPECT_EQ(r.err.substr(0, c.err.size()), c.err);
    EXPECT_EQ((r.out + r.err).find_first_of("\x1b\t"), std::string::npos);
    // Escaped, the name has the letter n before PASSED; only a raw line feed from the name would
    // match here.
    EXPECT_EQ(r.out.find("\nPASSED"), std::string::npos) << "a forged verdict line";
  }
}

TEST_F(VxcheckTest, TheHighestExitCodeWins) {
  const std::string missing = dir.file("missing.vx");
  // The mixed cases put the highest code first, in the middle and last, so neither the first nor
  // the last file's code would do as the result.
  const struct {
    std::vector<std::string> files;
    int code;
  } cases[] = {
      {{passed}, 0},
      {{passed, passed}, 0},
      {{failed}, 1},
      {{passed, failed, passed}, 1},
      {{missing}, 2},
      {{failed, missing, passed}, 2},
      {{missing, failed}, 2},
  };
  for (const auto& c : cases) EXPECT_EQ(vx(c.files).code, c.code);
}

TEST_F(VxcheckTest, ReportsGoOnAfterAFileThatCannotBeChecked) {
  // The blank line belongs between two reports, not between two arguments: the missing file only
  // writes to standard error, so the next report opens the output.
  const Outcome r = vx({dir.file("missing.vx"), passed});
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.out.substr(0, passed.size()), passed);  // no blank line before the first report
  EXPECT_EQ(r.err, "vxcheck: " + dir.file("missing.vx") + ": no such file\n");
}

TEST_F(VxcheckTest, HelpAndBadCommandLines) {
  const Outcome help = vx({"--help"});
  EXPECT_EQ(help.code, 0);
  // rfind with position 0 can match only at the very start, so this asks whether the text begins
  // with the usage line.
  EXPECT_EQ(help.out.rfind("Usage: vxcheck FILE...\n", 0), 0u);
  EXPECT_NE(help.out.find("Exit status"), std::string::npos);
  EXPECT_EQ(vx({"-h"}).code, 0);

  const Outcome none = vx({});
  EXPECT_EQ(none.code, 2);
  EXPECT_NE(none.err.find("no file given"), std::string::npos);

  // The good file after the unknown option must not be reported either: the output stays empty.
  const Outcome unknown = vx({"--fast", passed});
  EXPECT_EQ(unknown.code, 2);
  EXPECT_EQ(unknown.out, "");
  EXPECT_NE(unknown.err.find("unknown option \"--fast\""), std::string::npos);

  // After "--" a name that starts with '-' is a file.
  ASSERT_EQ(::chdir(dir.path().c_str()), 0);
  // The name must be relative, since a path with a directory in front would not begin with '-'.
  // Its two bytes are the least a source may have.
  dir.write("-dash.vx", "x\n");
  const Outcome dash = vx({"--", "-dash.vx"});
  EXPECT_EQ(dash.code, 0);
  EXPECT_EQ(dash.out.rfind("-dash.vx\n", 0), 0u);
}

TEST_F(VxcheckTest, BinaryFilesAndLongLines) {
  std::string binary;
  // The largest product, 65535 * 7919, is about 519 million and fits an int; the cast keeps the
  // low byte.
  for (int i = 0; i < 1 << 16; ++i) binary += static_cast<char>((i * 7919) >> 3);
  const Outcome b = vx({dir.write("binary.vx", binary)});
  // Either verdict will do for such bytes; only 2, a file not checked, would be wrong.
  EXPECT_LE(b.code, 1);
  EXPECT_NE(b.out.find("Lines: "), std::string::npos);

  // A line far longer than the reader's buffer, with a separator only in a string.
  const std::string longLine = "s = \"" + std::string(5'000'000, ':') + "\"";
  const Outcome l = vx({dir.write("long.vx", longLine)});
  EXPECT_EQ(l.code, 0);
  EXPECT_NE(l.out.find("PASSED - CATEGORY II."), std::string::npos);
  EXPECT_NE(l.out.find("Longest line: 1 (5000006 characters)"), std::string::npos);
}

// A report that cannot be written is an error: said on standard error, exit code 2.
struct RefusingBuffer : std::streambuf {
  // The buffer has no room of its own, so each character written comes here, and the end-of-file
  // result makes the stream go bad.
  int_type overflow(int_type) override { return traits_type::eof(); }
};

TEST_F(VxcheckTest, AnOutputThatCannotBeWrittenIsAnError) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"},
                                               std::vector<std::string>{passed},
                                               std::vector<std::string>{failed, passed}}) {
    RefusingBuffer refusing;
    std::ostream out(&refusing);
    std::ostringstream err;
    EXPECT_EQ(vxcheck::run(args, out, err), 2) << args[0];
    // The message comes once, even for two reports, and the 2 outranks the failed file's 1.
    EXPECT_EQ(err.str(), "vxcheck: standard output cannot be written\n") << args[0];
  }
}

// The binary with its standard output on a full device, closed, or (for comparison) fine.
struct BinaryOutcome {
  // Besides the binary's own exit code this can be -1 for no pipe, 98 for a failed exec, 99 for a
  // standard output that did not open as descriptor 1, or 128 plus the signal that ended the
  // child.
  int code;
  std::string err;
};

// A null `stdoutPath` leaves the child's standard output closed.
BinaryOutcome runBinary(const std::vector<std::string>& args, const char* stdoutPath) {
  int errPipe[2];
  if (::pipe(errPipe) != 0) return {-1, "pipe"};
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(errPipe[1], 2);
    ::close(errPipe[0]);
    ::close(errPipe[1]);
    ::close(1);
    if (stdoutPath) {
      const int fd = ::open(stdoutPath, O_WRONLY);
      // open returns the lowest free descriptor, which is 1 just after it was closed, as long as 0
      // is in use. A failed open gives -1 and ends here too.
      if (fd != 1) ::_exit(99);
    }
    std::vector<char*> argv{const_cast<char*>(VXCHECK_BINARY)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    // execv finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    ::execv(VXCHECK_BINARY, argv.data());
    ::_exit(98);
  }
  ::close(errPipe[1]);
  std::string err;
  char buffer[512];
  // Reading comes before waitpid, since a child that filled the pipe would wait for a reader. The
  // loop ends once no write end is open, which is why the parent closed its own first.
  for (ssize_t n; (n = ::read(errPipe[0], buffer, sizeof buffer)) > 0;) err.append(buffer, std::size_t(n));
  ::close(errPipe[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), err};
}

TEST_F(VxcheckTest, TheBinaryReportsAFullOrClosedStandardOutput) {
  // Writes to /dev/full fail for lack of space, and writes to a closed descriptor fail as a bad
  // one; the system's reason must follow the message.
  const struct {
    const char* stdoutPath;
    const char* reason;
  } cases[] = {{"/dev/full", ": No space left on device"}, {nullptr, ": Bad file descriptor"}};
  for (const auto& c : cases) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"},
                                                 std::vector<std::string>{passed}}) {
      const BinaryOutcome r = runBinary(args, c.stdoutPath);
      EXPECT_EQ(r.code, 2) << args[0];
      EXPECT_EQ(r.err, std::string("vxcheck: standard output cannot be written") + c.reason + "\n")
          << args[0];
    }
  }
  // With a working output the same helper gives 0 and no message, so the failures above come from
  // the output and not from the way the binary is started.
  const BinaryOutcome fine = runBinary({passed}, "/dev/null");
  EXPECT_EQ(fine.code, 0);
  EXPECT_EQ(fine.err, "");
}

}  // namespace
