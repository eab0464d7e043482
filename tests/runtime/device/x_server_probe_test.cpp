// Finding a local X server at its socket: every local form of a display name is asked at
// the socket of its number, in the abstract namespace or as a file, and a number with
// nothing listening, or a name that is no display, answers no.
#include "device/x11/x_server_probe.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <string>

namespace {

// A listening socket where a server of display `number` would be.
class FakeServer {
 public:
  FakeServer(int number, bool abstract) {
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t offset = abstract ? 1 : 0;
    std::memcpy(address.sun_path + offset, path.data(), path.size());
    socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size());
    if (!abstract) {
      ::mkdir("/tmp/.X11-unix", 01777);
      ::unlink(path.c_str());
      file_ = path;
      ++length;
    }
    fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    listening_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), length) == 0 &&
                 ::listen(fd_, 4) == 0;
  }
  ~FakeServer() {
    if (fd_ >= 0) ::close(fd_);
    if (!file_.empty()) ::unlink(file_.c_str());
  }
  bool listening() const { return listening_; }

 private:
  int fd_ = -1;
  bool listening_ = false;
  std::string file_;
};

}  // namespace

TEST(XServerProbe, ALocalDisplayIsAskedAtItsSocket) {
  for (const bool abstract : {true, false}) {
    FakeServer server(4711, abstract);
    if (!abstract && !server.listening()) continue;  // no right to the sockets' folder here
    ASSERT_TRUE(server.listening());
    for (const char* name : {":4711", ":4711.0", "unix:4711", "unix:4711.2"})
      EXPECT_TRUE(qj::xServerAnswers(name)) << name << (abstract ? " abstract" : " file");
    for (const char* name : {":4712", ":47110", ":4711.", ":4711.x", ":x4711", ":", ""})
      EXPECT_FALSE(qj::xServerAnswers(name)) << name << (abstract ? " abstract" : " file");
  }
  EXPECT_FALSE(qj::xServerAnswers(":4711"));  // the server has gone
  EXPECT_FALSE(qj::xServerAnswers(nullptr));
}
