#include "backends/qt/lock/lock_messages.h"

#include <sys/socket.h>

#include <cerrno>
#include <cstring>

namespace vortamis {
namespace {

// The wire form: fixed fields, then the text's bytes.
struct Wire {
  std::uint8_t kind;
  std::uint8_t accepted;
  std::uint8_t text_length;
  std::uint8_t unused;
  std::int32_t key;
  std::uint32_t modifiers;
  std::uint32_t buttons;
  std::int32_t x;
  std::int32_t y;
  char text[kLongestText];
};

}  // namespace

bool SendLockMessage(int fd, const LockMessage& message) {
  Wire wire{};
  wire.kind = static_cast<std::uint8_t>(message.kind);
  wire.accepted = message.accepted ? 1 : 0;
  const std::size_t length = std::min(message.text.size(), kLongestText);
  wire.text_length = static_cast<std::uint8_t>(length);
  wire.key = message.key;
  wire.modifiers = message.modifiers;
  wire.buttons = message.buttons;
  wire.x = message.x;
  wire.y = message.y;
  std::memcpy(wire.text, message.text.data(), length);
  for (;;) {
    if (send(fd, &wire, sizeof wire, MSG_DONTWAIT | MSG_NOSIGNAL) == sizeof wire) return true;
    if (errno == EINTR) continue;
    return errno == EAGAIN || errno == EWOULDBLOCK;
  }
}

std::optional<LockMessage> ReceiveLockMessage(int fd, bool wait, bool& gone) {
  Wire wire{};
  ssize_t got = 0;
  do {
    got = recv(fd, &wire, sizeof wire, wait ? 0 : MSG_DONTWAIT);
  } while (got < 0 && errno == EINTR);
  if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
    gone = true;
    return std::nullopt;
  }
  if (got != static_cast<ssize_t>(sizeof wire) || wire.kind > 4) return std::nullopt;
  LockMessage message;
  message.kind = static_cast<LockMessage::Kind>(wire.kind);
  message.accepted = wire.accepted != 0;
  message.key = wire.key;
  message.modifiers = wire.modifiers;
  message.buttons = wire.buttons;
  message.x = wire.x;
  message.y = wire.y;
  message.text.assign(wire.text, std::min<std::size_t>(wire.text_length, kLongestText));
  return message;
}

}  // namespace vortamis
