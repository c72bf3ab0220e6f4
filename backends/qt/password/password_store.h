#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace vortamis {

// The screen-saver password of one user: only its Argon2id hash, in a file of mode 0600
// inside a folder of mode 0700, replaced atomically.
class PasswordStore {
 public:
  enum class State {
    kNone,        // no password: the saver ends on any stop request
    kSet,         // a well-formed hash is stored
    kUnreadable,  // a file is there but cannot be read: counts as set
    kDamaged,     // read, but not a hash this program wrote: counts as set
  };

  // `folder` holds the file "password"; it is made when a password is first stored.
  // What a check of a password found.
  enum class Verdict {
    kMatch,
    kWrong,        // compared and different, or no well-formed hash to compare with
    kCannotCheck,  // nothing was compared: the memory Argon2id needs cannot be had now
  };

  explicit PasswordStore(std::filesystem::path folder);

  State CurrentState() const;
  // A locker must not open on a broken file: true only for a match with a well-formed hash.
  // A hash whose cost is far above what Replace writes is damaged and never computed.
  bool Matches(std::string_view password) const { return Check(password) == Verdict::kMatch; }
  // As Matches, telling a wrong password from a check that could not run. Safe to call on
  // another thread than the store's owner.
  Verdict Check(std::string_view password) const;
  // Stores the hash of a non-empty password, or removes the file for an empty one.
  // Raises PlatformError when the file cannot be written; the old file then stays.
  void Replace(std::string_view password);

  const std::filesystem::path& File() const { return file_; }

 private:
  // The stored hash when the file is well-formed; empty otherwise.
  std::string ReadHash(State& state) const;
  void WriteHash(const std::string& hash);
  void RemoveFile();

  std::filesystem::path folder_;
  std::filesystem::path file_;
};

// The registry value "ScreenSaveUsePassword" as the store makes it: the text "1" while a
// password is set (or its file is unreadable), absent otherwise. Answers as
// RegQueryValueExA: with no buffer only the size, with a short one ERROR_MORE_DATA.
std::int32_t QueryUsePassword(const PasswordStore& store, std::uint32_t& type,
                              std::uint8_t* data, std::uint32_t& size);

}  // namespace vortamis
