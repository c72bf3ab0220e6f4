#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vortamis {

// What the lock and the scene's process tell each other over their socket, one datagram a
// message. The lock sends the input it holds; the scene asks whether a stop request may
// end its run, and the lock answers.
struct LockMessage {
  enum class Kind : std::uint8_t {
    kKey,     // a key pressed: `key` (Qt's code), `modifiers`, `text`
    kClick,   // a button released
    kMove,    // the pointer at (x, y) in the scene window's pixels, `buttons`, `modifiers`
    kVerify,  // scene to lock: a stop request wants the password
    kAnswer,  // lock to scene: `accepted`
  };
  Kind kind = Kind::kKey;
  std::int32_t key = 0;
  std::uint32_t modifiers = 0;
  std::uint32_t buttons = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool accepted = false;
  std::string text;  // UTF-8, at most kLongestText bytes
};

inline constexpr std::size_t kLongestText = 32;

// Sends one message; false when the other end is gone. Never blocks for long: the socket
// holds many messages, and one that does not fit is dropped.
bool SendLockMessage(int fd, const LockMessage& message);
// The next message; nothing when none is waiting (`wait` false) or the other end is gone
// (`gone` set).
std::optional<LockMessage> ReceiveLockMessage(int fd, bool wait, bool& gone);

}  // namespace vortamis
