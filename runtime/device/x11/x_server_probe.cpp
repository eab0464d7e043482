#include "device/x11/x_server_probe.h"

#include <X11/Xlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <string>

namespace qj {

namespace {

// The display number of a local name (":N", ":N.S", "unix:N", "unix:N.S"); empty for any
// other form.
std::string localDisplayNumber(const char* display) {
  std::string name = display;
  if (name.rfind("unix:", 0) == 0) name.erase(0, 4);
  if (name.size() < 2 || name[0] != ':') return {};
  const std::size_t end = name.find('.');
  std::string number = name.substr(1, end == std::string::npos ? std::string::npos : end - 1);
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return {};
  if (end != std::string::npos) {
    const std::string screen = name.substr(end + 1);
    if (screen.empty() || screen.find_first_not_of("0123456789") != std::string::npos) return {};
  }
  return number;
}

// A stream socket at `path`, in the abstract namespace when `abstract`, takes a connection.
bool socketAccepts(const std::string& path, bool abstract) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::size_t offset = abstract ? 1 : 0;
  if (path.size() + offset >= sizeof(address.sun_path)) return false;
  std::memcpy(address.sun_path + offset, path.data(), path.size());
  const socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size() +
                                                  (abstract ? 0 : 1));
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
  ::close(fd);
  return connected;
}

}  // namespace

bool xServerAnswers(const char* display) {
  if (!display || !*display) return false;
  const std::string number = localDisplayNumber(display);
  if (!number.empty()) {
    // Where Xlib looks for a local server: the abstract socket first, then the file.
    const std::string path = "/tmp/.X11-unix/X" + number;
    return socketAccepts(path, true) || socketAccepts(path, false);
  }
  Display* connection = XOpenDisplay(display);
  if (!connection) return false;
  XCloseDisplay(connection);
  return true;
}

}  // namespace qj
