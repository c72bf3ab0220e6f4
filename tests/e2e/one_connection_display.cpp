// A display that lets one client in and refuses every later one: the X server seen to
// vanish between one connection and the next. The first connection to display NEW is
// passed on to display REAL; later ones are closed at once.
// Usage: one_connection_display REAL NEW   (display numbers; prints "ready" once listening)
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

sockaddr_un DisplaySocket(const std::string& number) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "/tmp/.X11-unix/X%s", number.c_str());
  return address;
}

// Copies what is waiting on `from` to `to`; false once `from` has closed.
bool Pass(int from, int to) {
  char buffer[65536];
  const ssize_t got = read(from, buffer, sizeof buffer);
  if (got <= 0) return false;
  for (ssize_t sent = 0; sent < got;) {
    const ssize_t n = write(to, buffer + sent, static_cast<size_t>(got - sent));
    if (n <= 0) return false;
    sent += n;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: one_connection_display REAL NEW\n");
    return 2;
  }
  const sockaddr_un real = DisplaySocket(argv[1]);
  const sockaddr_un listen_at = DisplaySocket(argv[2]);
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  unlink(listen_at.sun_path);
  if (bind(listener, reinterpret_cast<const sockaddr*>(&listen_at), sizeof listen_at) != 0 ||
      listen(listener, 8) != 0) {
    std::perror("one_connection_display: listen");
    return 1;
  }
  std::puts("ready");
  std::fflush(stdout);
  int client = -1;
  int server = -1;
  bool served = false;
  for (;;) {
    pollfd watched[3] = {{listener, POLLIN, 0}, {client, POLLIN, 0}, {server, POLLIN, 0}};
    if (poll(watched, 3, -1) < 0) return 1;
    if (watched[0].revents & POLLIN) {
      const int accepted = accept(listener, nullptr, nullptr);
      if (served) {
        close(accepted);  // the display has "gone"
      } else {
        served = true;
        client = accepted;
        server = socket(AF_UNIX, SOCK_STREAM, 0);
        if (connect(server, reinterpret_cast<const sockaddr*>(&real), sizeof real) != 0) return 1;
      }
    }
    const bool client_done = (watched[1].revents & (POLLIN | POLLHUP)) && !Pass(client, server);
    const bool server_done = (watched[2].revents & (POLLIN | POLLHUP)) && !Pass(server, client);
    if (client_done || server_done) {
      close(client);
      close(server);
      client = server = -1;
    }
  }
}
