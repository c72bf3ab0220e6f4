#include "backends/qt/password/password_store.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <optional>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "backends/qt/password/memory_probe.h"
#include "backends/qt/process/file_descriptor.h"
#include "backends/qt/settings/user_folder.h"
#include "platform/error.h"
#include "platform/os.h"

namespace vortamis {
namespace {

constexpr const char* kFileName = "password";
constexpr std::int32_t kFileAccessError = 75;
// A hash line is far shorter; anything longer is not ours.
constexpr std::size_t kMaxFileBytes = 512;
// How far a stored hash's time and memory costs may exceed what Replace writes: a raised
// cost would keep the prompt checking for ages, or ask for gigabytes.
constexpr unsigned long long kCostMargin = 2;
// crypto_pwhash_str writes its hashes with one lane.
constexpr unsigned long long kLanesWritten = 1;
// What an Argon2id check takes beside its memory cost: its state and the caller's stack.
constexpr std::size_t kCheckOverheadBytes = 1 << 20;

// The password file, opened for reading. The file is the user's own: a hash that anyone
// else could place would open the lock. So a link is read only when it is the user's own
// and leads to a regular file of the user's (a dotfile manager's link, say); any other link
// is opened without following it, which fails, so that it is unreadable, never "no
// password".
int OpenPasswordFile(const std::filesystem::path& file) {
  constexpr int kFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;
  const int fd = ::open(file.c_str(), kFlags | O_NOFOLLOW);
  if (fd >= 0 || errno != ELOOP) return fd;
  struct stat link {};
  if (::lstat(file.c_str(), &link) != 0 || !S_ISLNK(link.st_mode) ||
      link.st_uid != ::geteuid()) {
    errno = ELOOP;
    return -1;
  }
  const int target = ::open(file.c_str(), kFlags);
  struct stat status {};
  if (target >= 0 &&
      (::fstat(target, &status) != 0 || !S_ISREG(status.st_mode) ||
       status.st_uid != ::geteuid())) {
    ::close(target);
    errno = ELOOP;
    return -1;
  }
  // A link that leads nowhere is unreadable too: the password was not removed through it.
  if (target < 0 && errno == ENOENT) errno = ELOOP;
  return target;
}

[[noreturn]] void Fail(const std::string& what) {
  throw PlatformError(kFileAccessError, what + ": " + std::strerror(errno));
}

// The folder, opened without following a link and closed to everyone but its owner.
int OpenOwnFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) Fail("cannot open " + folder.string());
  struct stat status {};
  if (::fstat(fd, &status) != 0 || status.st_uid != ::geteuid()) {
    ::close(fd);
    errno = EPERM;
    Fail(folder.string() + " is not the user's own folder");
  }
  if ((status.st_mode & 077) != 0 && ::fchmod(fd, 0700) != 0) {
    ::close(fd);
    Fail("cannot restrict " + folder.string());
  }
  return fd;
}

std::string TemporaryName() {
  std::array<unsigned char, 8> random{};
  randombytes_buf(random.data(), random.size());
  std::array<char, 2 * 8 + 1> hex{};
  sodium_bin2hex(hex.data(), hex.size(), random.data(), random.size());
  return std::string(kFileName) + "." + hex.data();
}

// The number after `name` ("t=") in the hash's parameter field, if it is a plain one.
std::optional<unsigned long long> HashParameter(std::string_view parameters,
                                                std::string_view name) {
  for (std::size_t start = 0; start < parameters.size();) {
    std::size_t end = parameters.find(',', start);
    if (end == std::string_view::npos) end = parameters.size();
    const std::string_view field = parameters.substr(start, end - start);
    if (field.substr(0, name.size()) == name) {
      unsigned long long value = 0;
      const char* first = field.data() + name.size();
      const char* last = field.data() + field.size();
      const auto [stop, error] = std::from_chars(first, last, value);
      if (error != std::errc() || stop != last || first == last) return std::nullopt;
      return value;
    }
    start = end + 1;
  }
  return std::nullopt;
}

// The hash's cost field ("m=65536,t=2,p=1"), empty when there is none.
std::string_view CostField(std::string_view hash) {
  std::size_t start = hash.find("$m=");
  if (start == std::string_view::npos) return {};
  ++start;
  const std::size_t end = hash.find('$', start);
  if (end == std::string_view::npos) return {};
  return hash.substr(start, end - start);
}

// True when the Argon2id hash ("$argon2id$v=19$m=65536,t=2,p=1$salt$hash") costs no more
// than the margin above what Replace writes: time, memory and lanes, each of which scales
// the work of a check.
bool CostWithinBounds(std::string_view hash) {
  const std::string_view parameters = CostField(hash);
  const auto memory_kib = HashParameter(parameters, "m=");
  const auto passes = HashParameter(parameters, "t=");
  const auto lanes = HashParameter(parameters, "p=");
  return memory_kib && passes && lanes &&
         *memory_kib <= kCostMargin * (crypto_pwhash_argon2id_MEMLIMIT_INTERACTIVE / 1024) &&
         *passes <= kCostMargin * crypto_pwhash_argon2id_OPSLIMIT_INTERACTIVE &&
         *lanes <= kCostMargin * kLanesWritten;
}

// The memory cost of a well-formed hash, in bytes.
std::size_t MemoryCostBytes(std::string_view hash) {
  return static_cast<std::size_t>(HashParameter(CostField(hash), "m=").value_or(0)) * 1024;
}

}  // namespace

PasswordStore::PasswordStore(std::filesystem::path folder)
    : folder_(std::move(folder)), file_(folder_.empty() ? folder_ : folder_ / kFileName) {
  if (sodium_init() < 0) throw PlatformError(kFileAccessError, "libsodium cannot start");
}

std::string PasswordStore::ReadHash(State& state) const {
  state = State::kNone;
  if (file_.empty()) return {};
  const Descriptor file(OpenPasswordFile(file_));
  if (file.Get() < 0) {
    // Only a file that is not there, or a folder that cannot hold one at all, means "no
    // password"; every other failure fails closed.
    if (errno != ENOENT && errno != ENOTDIR) state = State::kUnreadable;
    return {};
  }
  state = State::kUnreadable;
  struct stat status {};
  if (::fstat(file.Get(), &status) != 0) return {};
  state = State::kDamaged;
  // A file that others may write could hold anyone's hash.
  if (!S_ISREG(status.st_mode) || status.st_uid != ::geteuid() || (status.st_mode & 022) != 0 ||
      static_cast<std::size_t>(status.st_size) > kMaxFileBytes) {
    return {};
  }
  std::array<char, kMaxFileBytes + 1> buffer{};
  std::size_t size = 0;
  while (size < buffer.size()) {
    const ssize_t got = ::read(file.Get(), buffer.data() + size, buffer.size() - size);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      state = State::kUnreadable;
      return {};
    }
    if (got == 0) break;
    size += static_cast<std::size_t>(got);
  }
  std::string hash(buffer.data(), size);
  if (!hash.empty() && hash.back() == '\n') hash.pop_back();
  const bool well_formed =
      hash.size() < crypto_pwhash_STRBYTES &&
      hash.rfind(crypto_pwhash_argon2id_STRPREFIX, 0) == 0 &&
      hash.find('\0') == std::string::npos &&
      crypto_pwhash_argon2id_str_needs_rehash(hash.c_str(),
                                              crypto_pwhash_argon2id_OPSLIMIT_INTERACTIVE,
                                              crypto_pwhash_argon2id_MEMLIMIT_INTERACTIVE) != -1 &&
      CostWithinBounds(hash);
  if (!well_formed) return {};
  state = State::kSet;
  return hash;
}

PasswordStore::State PasswordStore::CurrentState() const {
  State state = State::kNone;
  ReadHash(state);
  return state;
}

PasswordStore::Verdict PasswordStore::Check(std::string_view password) const {
  State state = State::kNone;
  const std::string hash = ReadHash(state);
  if (state != State::kSet) return Verdict::kWrong;
  // Asked before the check, never after: memory that goes between the two makes a wrong
  // password of a right one (closed), never a free guess of a wrong one.
  if (!CanMapBytes(MemoryCostBytes(hash) + kCheckOverheadBytes)) return Verdict::kCannotCheck;
  std::array<char, crypto_pwhash_STRBYTES> stored{};
  hash.copy(stored.data(), stored.size() - 1);
  return crypto_pwhash_str_verify(stored.data(), password.data(), password.size()) == 0
             ? Verdict::kMatch
             : Verdict::kWrong;
}

void PasswordStore::Replace(std::string_view password) {
  if (folder_.empty()) {
    errno = ENOENT;
    Fail("no configuration folder");
  }
  if (password.empty()) {
    RemoveFile();
    return;
  }
  std::array<char, crypto_pwhash_STRBYTES> hash{};
  if (crypto_pwhash_str_alg(hash.data(), password.data(), password.size(),
                            crypto_pwhash_argon2id_OPSLIMIT_INTERACTIVE,
                            crypto_pwhash_argon2id_MEMLIMIT_INTERACTIVE,
                            crypto_pwhash_ALG_ARGON2ID13) != 0) {
    errno = ENOMEM;
    Fail("cannot hash the password");
  }
  WriteHash(std::string(hash.data()) + "\n");
}

void PasswordStore::WriteHash(const std::string& hash) {
  if (const std::optional<std::string> failure = MakeOwnFolders(folder_)) {
    throw PlatformError(kFileAccessError, *failure);
  }
  const Descriptor folder(OpenOwnFolder(folder_));
  const std::string temporary = TemporaryName();
  Descriptor file(::openat(folder.Get(), temporary.c_str(),
                           O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (file.Get() < 0) Fail("cannot create a file in " + folder_.string());
  const bool written = ::fchmod(file.Get(), 0600) == 0 && WriteAll(file.Get(), hash) &&
                       ::fsync(file.Get()) == 0;
  const int write_errno = errno;
  if (!file.Close() || !written ||
      ::renameat(folder.Get(), temporary.c_str(), folder.Get(), kFileName) != 0) {
    const int failure = written ? errno : write_errno;
    ::unlinkat(folder.Get(), temporary.c_str(), 0);
    errno = failure;
    Fail("cannot write " + file_.string());
  }
  // The rename itself is on disk only once the folder is.
  if (::fsync(folder.Get()) != 0) Fail("cannot sync " + folder_.string());
}

void PasswordStore::RemoveFile() {
  const int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return;  // never stored
    Fail("cannot open " + folder_.string());
  }
  const Descriptor folder(fd);
  if (::unlinkat(folder.Get(), kFileName, 0) != 0) {
    if (errno == ENOENT) return;
    Fail("cannot remove " + file_.string());
  }
  if (::fsync(folder.Get()) != 0) Fail("cannot sync " + folder_.string());
}

std::int32_t QueryUsePassword(const PasswordStore& store, std::uint32_t& type,
                              std::uint8_t* data, std::uint32_t& size) {
  if (store.CurrentState() == PasswordStore::State::kNone) return ERROR_FILE_NOT_FOUND;
  constexpr char kValue[] = "1";
  const std::uint32_t buffer_size = size;
  type = REG_SZ;
  size = sizeof kValue;
  if (data == nullptr) return ERROR_SUCCESS;
  if (buffer_size < sizeof kValue) return ERROR_MORE_DATA;
  std::memcpy(data, kValue, sizeof kValue);
  return ERROR_SUCCESS;
}

}  // namespace vortamis
