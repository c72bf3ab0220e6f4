#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <sodium.h>

#include "app/program.h"
#include "backends/qt/forms/form_widget.h"
#include "backends/qt/password/password_dialogs.h"
#include "backends/qt/password/password_store.h"
#include "backends/qt/runtime/qt_runtime.h"

namespace vortamis {
namespace {

constexpr const char* kRightPassword = "spider-web 7";
constexpr const char* kOtherPassword = "another one";

// A file that cannot be opened gives an empty string rather than an error, so callers notice it
// only through their own checks.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// stat follows links, so this is the mode of the file a link leads to. If stat fails, the test is
// marked as failed and the zeroed struct yields 0.
mode_t ModeOf(const std::filesystem::path& path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
  return status.st_mode & 0777;
}

// The stored hash with one of its cost fields ("t=2") given another value.
void SetHashParameter(const std::filesystem::path& file, const std::string& field,
                      const std::string& value) {
  std::string hash = ReadFile(file);
  // A field starts after "," or "$": in "$m=65536,t=2,p=1$" the first is found by its "$", the
  // others by their ",". The + 1 steps over the separator so that it stays in the hash. If neither
  // is found, npos + 1 wraps to 0, the value the next check looks for.
  const std::size_t at = hash.find("," + field + "=") != std::string::npos
                             ? hash.find("," + field + "=") + 1
                             : hash.find("$" + field + "=") + 1;
  ASSERT_NE(at, std::string::npos + 1) << hash;
  // The old value runs up to the next separator, so "t=2,p=1" with t set to 5 becomes "t=5,p=1"
  // whatever the lengths of the two numbers.
  const std::size_t end = hash.find_first_of(",$", at);
  hash.replace(at, end - at, field + "=" + value);
  // Writing into the existing file keeps its mode. A newly created one would take its mode from
  // the umask, and the store might then refuse it for its permissions instead of its costs.
  std::ofstream(file, std::ios::trunc) << hash;
}

// The store's state as its owner sees it. Permissions do not bind root, so when the test
// runs as root the folder is handed to an unprivileged user who reads it in a child.
PasswordStore::State StateAsOwner(const PasswordStore& store, const std::filesystem::path& top) {
  if (::geteuid() != 0) return store.CurrentState();
  constexpr uid_t kNobody = 65534;
  ::chmod(top.c_str(), 0711);
  // The iterator does not yield `top` itself, which stays root's; the 0711 above lets the other
  // user pass through it. lchown changes a link itself and not the file it leads to.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(top)) {
    if (::lchown(entry.path().c_str(), kNobody, kNobody) != 0) ADD_FAILURE() << entry.path();
  }
  // The child has its own copy of the store object and hands the state back as its exit status,
  // which carries eight bits.
  const pid_t child = ::fork();
  if (child == 0) {
    // The group goes first, because after setuid the process may no longer change it. Status 100
    // marks a child that could not give up root, so that it is not taken for a state. _exit leaves
    // out the exit handlers and buffered output inherited from the parent.
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(100);
    ::_exit(static_cast<int>(store.CurrentState()));
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // The tree goes back to root, the user the parent still runs as, before anything else works on
  // it.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(top)) {
    if (::lchown(entry.path().c_str(), 0, 0) != 0) ADD_FAILURE() << entry.path();
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 100) << "no unprivileged child";
  return static_cast<PasswordStore::State>(WEXITSTATUS(status));
}

// The prompt's message once the check of the password typed has come back.
QString MessageAfterCheck(const QLabel& message) {
  EXPECT_TRUE(QTest::qWaitFor([&] { return !message.text().startsWith("Checking"); }, 20000))
      << "the check never came back";
  return message.text();
}

// A runtime whose password store lives in a folder of the test's own.
class PasswordTest : public ::testing::Test {
 protected:
  PasswordTest() {
    // qgetenv returns an empty array both for an unset and for an empty variable, so a separate
    // flag records which it was and the destructor can restore either.
    previous_config_ = qgetenv("XDG_CONFIG_HOME");
    had_config_ = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    // The variable must be set before the runtime is built, so that the runtime looks for the
    // password in the same folder as Folder().
    qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
    // "/s": the saver runs whenever a test starts the program.
    runtime_ = std::make_unique<QtRuntime>(std::vector<std::string>{"/s"});
    ClearPendingQuit();
  }
  ~PasswordTest() override {
    // Reset by hand, because members are destroyed only after this body: the runtime would
    // otherwise still be alive when the variable changes back.
    runtime_.reset();
    if (had_config_) {
      qputenv("XDG_CONFIG_HOME", previous_config_);
    } else {
      qunsetenv("XDG_CONFIG_HOME");
    }
  }

  // Unloading the last form asks the application to quit; with no loop running, that
  // request stays pending and would end the next dialog's loop at once. An exec clears it.
  static void ClearPendingQuit() {
    // The queued quit makes exec return even when no older request was pending; without it the
    // loop would have nothing to end it.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
  }

  std::filesystem::path Folder() const { return config_.path().toStdString() + "/vortamis"; }
  // A new object on each call. What the stores have in common is the file, so a change made
  // through one shows in the others and in the runtime's registry value.
  PasswordStore Store() const { return PasswordStore(Folder()); }
  OsFunctions& Os() { return runtime_->Os(); }

  // "1" while a password counts as set, empty while the value is absent.
  std::string UsePasswordValue() {
    RegKeyHandle key = 0;
    EXPECT_EQ(Os().RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, KEY_READ, key),
              ERROR_SUCCESS);
    std::uint8_t data[16] = {};
    std::uint32_t type = 0;
    // The size goes in as the capacity of the buffer and comes back as the number of bytes used.
    std::uint32_t size = sizeof data;
    const std::int32_t result = Os().RegQueryValueExA(key, "ScreenSaveUsePassword", type, data, size);
    Os().RegCloseKey(key);
    // Absence is the one accepted failure; any other error code fails the test instead of passing
    // for "no password".
    if (result != ERROR_SUCCESS) {
      EXPECT_EQ(result, ERROR_FILE_NOT_FOUND);
      return {};
    }
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, 2u);
    // The value is "1" and its terminating zero, two bytes; taking one off leaves the text alone.
    return std::string(reinterpret_cast<const char*>(data), size - 1);
  }

  // Declared before the runtime and therefore destroyed after it, so the folder is deleted only
  // once nothing in the runtime can use it.
  QTemporaryDir config_;
  QByteArray previous_config_;
  bool had_config_ = false;
  std::unique_ptr<QtRuntime> runtime_;
};

// Takes one store through its whole life: nothing stored, a first password, a replacement, and
// removal. The registry value is read through the runtime while the changes are made through the
// test's own store, so it has to follow the file.
TEST_F(PasswordTest, OnlyAHashIsStoredPrivatelyAndTheRegistryValueFollowsIt) {
  PasswordStore store = Store();
  EXPECT_EQ(store.CurrentState(), PasswordStore::State::kNone);
  EXPECT_EQ(UsePasswordValue(), "");
  // With nothing stored, even the empty password must not match; "no password" is a state of its
  // own and not a password of length zero.
  EXPECT_FALSE(store.Matches(""));

  store.Replace(kRightPassword);
  const std::string stored = ReadFile(store.File());
  EXPECT_EQ(stored.find(kRightPassword), std::string::npos);
  EXPECT_EQ(stored.rfind("$argon2id$", 0), 0u) << "not an Argon2id hash";
  EXPECT_EQ(ModeOf(store.File()), 0600u);
  EXPECT_EQ(ModeOf(Folder()), 0700u);
  // The empty braces are the end iterator, so this counts the folder's entries: the hash file and
  // nothing beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder()), {}), 1)
      << "a temporary file was left behind";
  EXPECT_TRUE(store.Matches(kRightPassword));
  EXPECT_FALSE(store.Matches(kOtherPassword));
  EXPECT_FALSE(store.Matches(""));
  EXPECT_EQ(UsePasswordValue(), "1");

  // The registry's size protocol: no buffer asks for the size, a short one is refused.
  RegKeyHandle key = 0;
  ASSERT_EQ(Os().RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, KEY_READ, key),
            ERROR_SUCCESS);
  std::uint32_t type = 0;
  std::uint32_t size = 0;
  // The lower-case name must find the same value, as registry names ignore case. With a null
  // buffer the call succeeds and reports two bytes, the "1" and its zero.
  EXPECT_EQ(Os().RegQueryValueExA(key, "screensaveusepassword", type, nullptr, size),
            ERROR_SUCCESS);
  EXPECT_EQ(size, 2u);
  std::uint8_t one_byte[1] = {};
  size = 1;
  EXPECT_EQ(Os().RegQueryValueExA(key, "ScreenSaveUsePassword", type, one_byte, size),
            ERROR_MORE_DATA);
  // Another name under the same key is reported as not found, not as too long for the buffer.
  EXPECT_EQ(Os().RegQueryValueExA(key, "ScreenSaveActive", type, one_byte, size),
            ERROR_FILE_NOT_FOUND);
  Os().RegCloseKey(key);

  store.Replace(kOtherPassword);  // replaced, not appended
  EXPECT_FALSE(store.Matches(kRightPassword));
  EXPECT_TRUE(store.Matches(kOtherPassword));

  // An empty new password removes the file, which takes the store back to kNone and the registry
  // value back to absent.
  store.Replace("");
  EXPECT_FALSE(std::filesystem::exists(store.File()));
  EXPECT_EQ(store.CurrentState(), PasswordStore::State::kNone);
  EXPECT_EQ(UsePasswordValue(), "");
}

// Spoils a good hash in one way per case and checks that the store fails closed: a password that
// cannot be checked still counts as set, and no input matches it. Only a file that is really gone
// means "no password".
TEST_F(PasswordTest, ABrokenFileKeepsTheSaverLocked) {
  using State = PasswordStore::State;
  // libsodium gives the memory limit in bytes while the hash holds KiB, hence the division: twice
  // 64 MiB is 131072 KiB. Twice the two interactive passes is 4, so t=4 is still accepted and t=5
  // is not.
  const std::uint64_t margin_kib = 2 * crypto_pwhash_argon2id_MEMLIMIT_INTERACTIVE / 1024;
  const std::uint64_t margin_passes = 2 * crypto_pwhash_argon2id_OPSLIMIT_INTERACTIVE;
  const struct {
    const char* what;
    // Called with the path of a valid hash that Replace has just written.
    std::function<void(const std::filesystem::path& file)> spoil;
    State state;
  } cases[] = {
      {"not a hash", [](const auto& file) { std::ofstream(file) << "hunter2\n"; }, State::kDamaged},
      {"a cut hash",
       [](const auto& file) {
         // The hash must be read before the stream is opened, because opening it for writing
         // empties the file.
         const std::string hash = ReadFile(file);
         std::ofstream(file) << hash.substr(0, hash.size() / 2);
       },
       State::kDamaged},
      {"writable by others", [](const auto& file) { ::chmod(file.c_str(), 0666); }, State::kDamaged},
      {"a folder in its place",
       [](const auto& file) {
         std::filesystem::remove(file);
         std::filesystem::create_directory(file);
       },
       State::kDamaged},
      {"a link that leads nowhere",
       [](const auto& file) {
         // Nothing creates the ".gone" file, so the link dangles. That must not look like a
         // missing password file, or replacing the file with such a link would unlock the saver.
         std::filesystem::remove(file);
         std::filesystem::create_symlink(file.string() + ".gone", file);
       },
       State::kUnreadable},
      {"a link to a folder",
       [](const auto& file) {
         // The link leads to the folder it lies in. A folder reached through a link counts as
         // unreadable, while a folder standing in the file's own place counts as damaged.
         std::filesystem::remove(file);
         std::filesystem::create_symlink(file.parent_path(), file);
       },
       State::kUnreadable},
      {"a link to a pipe",
       [](const auto& file) {
         // The pipe has no writer, so a plain blocking open for reading would wait forever; the
         // store has to turn it down without hanging.
         std::filesystem::rename(file, file.string() + ".real");
         ::mkfifo((file.string() + ".pipe").c_str(), 0600);
         std::filesystem::create_symlink(file.string() + ".pipe", file);
       },
       State::kUnreadable},
      {"a link to a hash that others may write",
       [](const auto& file) {
         // The loose mode is on the link's target, so the permission check has to look at the file
         // that is really read and not at the link.
         std::filesystem::rename(file, file.string() + ".real");
         ::chmod((file.string() + ".real").c_str(), 0666);
         std::filesystem::create_symlink(file.string() + ".real", file);
       },
       State::kDamaged},
      {"lanes 16384", [](const auto& file) { SetHashParameter(file, "p", "16384"); },
       State::kDamaged},
      {"lanes beyond the margin", [](const auto& file) { SetHashParameter(file, "p", "3"); },
       State::kDamaged},
      {"lanes at the margin", [](const auto& file) { SetHashParameter(file, "p", "2"); },
       State::kSet},
      {"unreadable", [](const auto& file) { ::chmod(file.c_str(), 0); }, State::kUnreadable},
      // Checking these would run Argon2 for years, or ask for gigabytes, on the prompt.
      {"time cost 2^32 - 1", [](const auto& file) { SetHashParameter(file, "t", "4294967295"); },
       State::kDamaged},
      {"memory cost 4 GiB", [](const auto& file) { SetHashParameter(file, "m", "4194304"); },
       State::kDamaged},
      {"time cost one pass beyond the margin",
       [&](const auto& file) { SetHashParameter(file, "t", std::to_string(margin_passes + 1)); },
       State::kDamaged},
      {"memory cost 1 KiB beyond the margin",
       [&](const auto& file) { SetHashParameter(file, "m", std::to_string(margin_kib + 1)); },
       State::kDamaged},
      {"a cost that is no number", [](const auto& file) { SetHashParameter(file, "t", "2x"); },
       State::kDamaged},
      {"both costs at the margin",
       [&](const auto& file) {
         // Each cost is allowed up to its margin, and both may be there at once. The hash no
         // longer belongs to the password, but its form and costs are acceptable, so it counts as
         // set.
         SetHashParameter(file, "t", std::to_string(margin_passes));
         SetHashParameter(file, "m", std::to_string(margin_kib));
       },
       State::kSet},
  };
  for (const auto& c : cases) {
    // Earlier cases leave links, a pipe and renamed files behind. remove_all deletes links without
    // following them, so each case starts from a fresh folder.
    std::filesystem::remove_all(Folder());
    PasswordStore store = Store();
    store.Replace(kRightPassword);
    c.spoil(store.File());
    const State state = std::string(c.what) == "unreadable"
                            ? StateAsOwner(store, config_.path().toStdString())
                            : store.CurrentState();
    EXPECT_EQ(state, c.state) << c.what;
    // The checks below are for a store that no password can open; for a set one the dialog would
    // rightly ask for the old password.
    if (state == State::kSet) continue;
    // Root's child has no widgets to show the dialog with.
    if (std::string(c.what) == "unreadable" && ::geteuid() == 0) continue;
    EXPECT_FALSE(store.Matches(kRightPassword)) << c.what;
    EXPECT_FALSE(store.Matches("")) << c.what;
    // The value stays "1", so the saver still locks although the hash cannot be used.
    EXPECT_EQ(UsePasswordValue(), "1") << c.what;

    PasswordChangeDialog dialog(store);
    // No old password could ever match here, so the dialog leaves that field out and says why in
    // its message.
    EXPECT_EQ(dialog.findChild<QLineEdit*>("old_password"), nullptr) << c.what;
    EXPECT_TRUE(dialog.findChild<QLabel*>("message")->text().contains("cannot be read"))
        << c.what;
  }
}

// A link to the user's own hash (a dotfile manager's, say) is read as the file; a link to
// another user's file is not.
TEST_F(PasswordTest, ALinkToTheUsersOwnHashIsTheHash) {
  PasswordStore store = Store();
  store.Replace(kRightPassword);
  // The real file lies beside the store's folder, not in it, so the link leads out of the folder.
  const std::filesystem::path real = Folder().string() + ".real";
  std::filesystem::rename(store.File(), real);
  std::filesystem::create_symlink(real, store.File());
  EXPECT_EQ(store.CurrentState(), PasswordStore::State::kSet);
  EXPECT_TRUE(store.Matches(kRightPassword));
  EXPECT_FALSE(store.Matches(kOtherPassword));
  if (::geteuid() != 0) return;  // only root can give the file to someone else
  constexpr uid_t kNobody = 65534;
  // Root could read the file whoever owns it, so the refusal below must come from a check of the
  // owner and not from a failed open.
  ASSERT_EQ(::chown(real.c_str(), kNobody, kNobody), 0);
  EXPECT_EQ(store.CurrentState(), PasswordStore::State::kUnreadable);
  EXPECT_FALSE(store.Matches(kRightPassword));
}

// A configuration folder that cannot hold a file at all: no password was ever stored.
TEST_F(PasswordTest, AConfigurationPathThroughAFileMeansNoPassword) {
  const std::filesystem::path plain_file = config_.path().toStdString() + "/a-file";
  std::ofstream(plain_file) << "not a folder\n";
  // The first path uses a plain file as a parent folder, the second names that file as the store's
  // folder. In both, the password file would lie below something that is no folder, so it cannot
  // exist.
  for (const std::filesystem::path& folder : {plain_file / "vortamis", plain_file}) {
    EXPECT_EQ(PasswordStore(folder).CurrentState(), PasswordStore::State::kNone) << folder;
  }
  // The fixture's runtime was built with the old value, so a second one is needed to pick up this
  // path. The fixture's destructor restores the variable.
  qputenv("XDG_CONFIG_HOME", plain_file.c_str());
  QtRuntime runtime({"/s"});
  RegKeyHandle key = 0;
  ASSERT_EQ(runtime.Os().RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, KEY_READ,
                                        key),
            ERROR_SUCCESS);
  std::uint32_t type = 0;
  std::uint32_t size = 0;
  EXPECT_EQ(runtime.Os().RegQueryValueExA(key, "ScreenSaveUsePassword", type, nullptr, size),
            ERROR_FILE_NOT_FOUND)
      << "the saver would lock with no password to end it";
  runtime.Os().RegCloseKey(key);
}

// The prompt says why no password can end the saver, before and after a try.
TEST_F(PasswordTest, ThePromptTellsWhyTheStoreCannotOpenTheLock) {
  const struct {
    const char* what;
    std::function<void(const std::filesystem::path& file)> spoil;
    const char* before;  // the message when the prompt opens
    const char* after;   // after a try with the right password
  } cases[] = {
      {"a good hash, a wrong try", nullptr, "", "Wrong password."},
      {"a link that leads nowhere in the file's place",
       [](const auto& file) {
         std::filesystem::remove(file);
         std::filesystem::create_symlink(file.string() + ".gone", file);
       },
       "is unreadable", "is unreadable"},
      {"a raised time cost", [](const auto& file) { SetHashParameter(file, "t", "4294967295"); },
       "is damaged", "is damaged"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all(Folder());
    PasswordStore store = Store();
    store.Replace(kRightPassword);
    if (c.spoil) c.spoil(store.File());
    QWidget saver;
    saver.resize(800, 600);
    WrongPasswordDelay delay;
    PasswordPrompt prompt(store, delay, &saver);
    auto* message = prompt.findChild<QLabel*>("message");
    const QString before = message->text();
    QString after;
    QTimer::singleShot(0, [&] {
      auto* field = prompt.findChild<QLineEdit*>("password");
      QTest::keyClicks(field, c.spoil ? kRightPassword : kOtherPassword);
      QTest::keyClick(field, Qt::Key_Return);
      after = MessageAfterCheck(*message);
    });
    EXPECT_FALSE(prompt.Ask()) << c.what;
    EXPECT_TRUE(std::string(c.before).empty() ? before.isEmpty() : before.contains(c.before))
        << c.what << ": " << before.toStdString();
    EXPECT_TRUE(after.contains(c.after)) << c.what << ": " << after.toStdString();
  }
}

// The wait is 1000 ms doubled for each further wrong try: the fifth gives 16000, and the sixth
// would give 32000 but is capped at 30000. A count of 100 must stay at the cap instead of
// overflowing, and a negative one means no wait. The second half passes the time in, so nothing
// has to sleep.
TEST(WrongPasswordDelayTest, EachWrongPasswordDoublesTheWaitUpTo30Seconds) {
  const struct {
    int wrong_tries;
    int wait_ms;
  } cases[] = {{0, 0},     {1, 1000},   {2, 2000},   {3, 4000},   {4, 8000},
               {5, 16000}, {6, 30000},  {7, 30000},  {100, 30000}, {-1, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(WrongPasswordDelay::After(c.wrong_tries).count(), c.wait_ms) << c.wrong_tries;
  }
  using std::chrono::milliseconds;
  WrongPasswordDelay delay;
  const auto start = WrongPasswordDelay::Clock::now();
  EXPECT_EQ(delay.Left(start).count(), 0) << "a wait before any wrong password";
  delay.NoteWrong(start);
  EXPECT_EQ(delay.Left(start).count(), 1000);
  EXPECT_EQ(delay.Left(start + milliseconds(999)).count(), 1);
  EXPECT_EQ(delay.Left(start + milliseconds(1000)).count(), 0);
  // The first wait is just over, yet the earlier wrong try still counts: the new wait is 2000 ms,
  // measured from this second one.
  delay.NoteWrong(start + milliseconds(1000));
  EXPECT_EQ(delay.Left(start + milliseconds(1000)).count(), 2000) << "the count goes on";
}

// A wrong password closes the field for the wait and says for how long; a prompt opened
// during the wait says what is left, and takes the right password once it is over.
TEST_F(PasswordTest, AfterAWrongPasswordThePromptSaysHowLongTheNextTryWaits) {
  PasswordStore store = Store();
  store.Replace(kRightPassword);
  WrongPasswordDelay delay;
  QWidget saver;
  saver.resize(800, 600);
  {
    PasswordPrompt prompt(store, delay, &saver);
    auto* field = prompt.findChild<QLineEdit*>("password");
    auto* message = prompt.findChild<QLabel*>("message");
    QString after;
    bool closed = true;
    QTimer::singleShot(0, [&] {
      QTest::keyClicks(field, kOtherPassword);
      QTest::keyClick(field, Qt::Key_Return);
      after = MessageAfterCheck(*message);
      closed = !field->isEnabled();
    });
    QElapsedTimer shown;
    shown.start();
    EXPECT_FALSE(prompt.Ask());
    EXPECT_EQ(after, "Wrong password. Try again in 1 second.");
    EXPECT_TRUE(closed) << "the field takes a try during the wait";
    EXPECT_GE(shown.elapsed(), 1000) << "the prompt went before the wait was over";
  }
  delay.NoteWrong(WrongPasswordDelay::Clock::now());  // a second one: 2 s from now
  PasswordPrompt prompt(store, delay, &saver);
  auto* field = prompt.findChild<QLineEdit*>("password");
  auto* message = prompt.findChild<QLabel*>("message");
  QString during;
  bool open_during = true;
  QTimer::singleShot(0, [&] {
    during = message->text();
    open_during = field->isEnabled();
    QTest::keyClicks(field, kRightPassword);
    QTest::keyClick(field, Qt::Key_Return);
  });
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!field->isEnabled()) return;
    poll.stop();
    QTest::keyClicks(field, kRightPassword);
    QTest::keyClick(field, Qt::Key_Return);
  });
  poll.start();
  EXPECT_TRUE(prompt.Ask()) << "the right password was refused after the wait";
  EXPECT_EQ(during, "After the wrong passwords, the next try is possible in 2 seconds.");
  EXPECT_FALSE(open_during);
}

// The password file removed while the saver runs: there is no password to ask for.
TEST_F(PasswordTest, APasswordRemovedDuringTheRunEndsItAtTheNextStopRequest) {
  PasswordStore store = Store();
  store.Replace(kRightPassword);
  WrongPasswordDelay delay;
  QWidget saver;
  saver.resize(800, 600);
  PasswordPrompt prompt(store, delay, &saver);
  QTimer::singleShot(0, [&] {
    // Removed only after the prompt has opened. Any submitted text then ends the prompt with
    // success, so a wrong password is typed to show that it is not compared with anything.
    std::filesystem::remove(store.File());
    auto* field = prompt.findChild<QLineEdit*>("password");
    QTest::keyClicks(field, kOtherPassword);
    QTest::keyClick(field, Qt::Key_Return);
  });
  EXPECT_TRUE(prompt.Ask()) << "the open prompt still asks for a removed password";
  EXPECT_TRUE(VerifyPassword(store, delay, &saver));
  // The one prompt found is the local object above, still a child of `saver`; a second would mean
  // that VerifyPassword had opened its own.
  EXPECT_EQ(saver.findChildren<QWidget*>("password_prompt").size(), 1u)
      << "a prompt opened for nothing";
}

// One try at the change dialog: the three fields, then OK.
struct Try {
  // Left untyped when the dialog has no such field, as when no password is set.
  const char* old_password;
  const char* new_password;
  const char* confirmation;
};

TEST_F(PasswordTest, TheChangeDialogChangesOnlyWhatItIsToldConsistently) {
  const struct {
    const char* what;
    const char* before;  // nullptr: no password
    std::vector<Try> tries;
    // Only zero against nonzero is compared, so the 1 in the table stands for any other result.
    std::int32_t result;  // 0: changed; otherwise cancelled after the tries
    const char* after;    // nullptr: no password
    const char* last_message;
  } cases[] = {
      {"first password", nullptr, {{"", kRightPassword, kRightPassword}}, 0, kRightPassword, ""},
      {"mismatch", nullptr, {{"", kRightPassword, kOtherPassword}}, 1, nullptr, "differ"},
      {"wrong old password", kRightPassword, {{kOtherPassword, kOtherPassword, kOtherPassword}}, 1, kRightPassword, "old password is wrong"},
      {"right old password", kRightPassword, {{kRightPassword, kOtherPassword, kOtherPassword}}, 0, kOtherPassword, ""},
      {"a second try after a wrong one", kRightPassword,
       {{kOtherPassword, kOtherPassword, kOtherPassword}, {kRightPassword, kOtherPassword, kOtherPassword}}, 0, kOtherPassword, ""},
      {"empty new password", kRightPassword, {{kRightPassword, "", ""}}, 0, nullptr, ""},
      {"cancelled", kRightPassword, {}, 1, kRightPassword, ""},
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all(Folder());
    PasswordStore store = Store();
    if (c.before) store.Replace(c.before);
    QString last_message;
    bool fields_emptied = true;
    // PwdChangePasswordA below blocks in a modal dialog that the test holds no pointer to, so the
    // queued step looks it up as the active modal widget.
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      auto* old_field = dialog->findChild<QLineEdit*>("old_password");
      auto* new_field = dialog->findChild<QLineEdit*>("new_password");
      auto* confirm_field = dialog->findChild<QLineEdit*>("confirm_password");
      EXPECT_EQ(old_field != nullptr, c.before != nullptr) << c.what;
      EXPECT_EQ(new_field->echoMode(), QLineEdit::Password);
      auto* buttons = dialog->findChild<QDialogButtonBox*>();
      for (const Try& t : c.tries) {
        if (old_field) QTest::keyClicks(old_field, t.old_password);
        QTest::keyClicks(new_field, t.new_password);
        QTest::keyClicks(confirm_field, t.confirmation);
        buttons->button(QDialogButtonBox::Ok)->click();
        last_message = dialog->findChild<QLabel*>("message")->text();
        // Checked after each OK, accepted or not. keyClicks adds to what a field holds, so a
        // second try works only if the first one's text was cleared.
        fields_emptied = fields_emptied && new_field->text().isEmpty() &&
                         confirm_field->text().isEmpty() && (!old_field || old_field->text().isEmpty());
      }
      // A successful OK has already hidden the dialog. Otherwise it is still open and would block
      // the call for good, so it is cancelled; the case without tries comes straight here.
      if (dialog->isVisible()) buttons->button(QDialogButtonBox::Cancel)->click();
    });
    const std::int32_t result = Os().PwdChangePasswordA("SCRSAVE", 0, 0, 0);
    EXPECT_EQ(result == 0, c.result == 0) << c.what;
    EXPECT_TRUE(fields_emptied) << c.what;
    EXPECT_TRUE(last_message.contains(c.last_message)) << c.what << ": " << last_message.toStdString();
    if (c.after) {
      EXPECT_TRUE(store.Matches(c.after)) << c.what;
      EXPECT_EQ(UsePasswordValue(), "1") << c.what;
    } else {
      EXPECT_EQ(store.CurrentState(), PasswordStore::State::kNone) << c.what;
      EXPECT_EQ(UsePasswordValue(), "") << c.what;
    }
  }
}

// The whole saver on the Qt backend. The offscreen screen is 800 x 800, so the picture is
// scaled by 1.25 between bars of 100 pixels above and below: every mouse position is
// converted on its way to the form.
class SaverRunTest : public PasswordTest {
 protected:
  // Runs "/s"; `input` is raised once the run has started. True when the input ended it.
  bool RunWith(const std::function<void(FormWidget&)>& input) {
    // A new program for each run, on the fixture's runtime. Start blocks until the run is over, so
    // the input is queued beforehand and raised from inside the saver's loop.
    Program program(*runtime_);
    bool ended_by_input = false;
    QTimer::singleShot(0, [&] {
      Form1& form = program.MainForm();
      FormWidget* widget = runtime_->Windows().Find(form.hWnd());
      ASSERT_NE(widget, nullptr);
      EXPECT_EQ(widget->size(), QSize(800, 800));
      input(*widget);
      // Stop requests that the input left in the queue must be handled before Running is read, or
      // a run that the input did end would count as going on.
      QCoreApplication::processEvents();
      ended_by_input = form.Running == kFalse;
      // Ends the run even when the input did not, so that Start returns. This must come after the
      // line that reads the flag.
      form.Running = kFalse;
    });
    program.Start();
    EXPECT_EQ(runtime_->LoadedForms(), 0);
    // Unloading the last form has left a quit request, which would end the next run in the same
    // test at once.
    ClearPendingQuit();
    return ended_by_input;
  }
};

// The window point (125, 225) is picture point (100, 100): 125 / 1.25 and (225 - 100) / 1.25. What
// counts is the change in x + y, with 20 still allowed. So (25, 325), which is (20, 180), does not
// stop the run, since both sums are 200. The window's centre is picture point (320, 240); it never
// stops the run and becomes the new reference, from which (425, 400) is exactly 20 away.
TEST_F(SaverRunTest, MouseMovesCountInPicturePixelsOfTheScaledWindow) {
  const struct {
    const char* what;
    std::vector<QPoint> window_px;
    bool stops;
  } cases[] = {
      {"the first move only records", {{125, 225}}, false},
      {"24 window pixels are 20 picture pixels", {{125, 225}, {137, 237}}, false},
      {"21 picture pixels", {{125, 225}, {139, 238}}, true},
      {"21 the other way", {{125, 225}, {99, 225}}, true},
      {"a long move along equal sums", {{125, 225}, {25, 325}, {225, 125}, {0, 350}}, false},
      {"the centre re-records", {{125, 225}, {400, 400}, {425, 400}}, false},
      {"beyond the re-recorded centre", {{125, 225}, {400, 400}, {426, 400}}, true},
  };
  for (const auto& c : cases) {
    const bool stopped = RunWith([&](FormWidget& widget) {
      for (const QPoint& position : c.window_px) QTest::mouseMove(&widget, position);
    });
    EXPECT_EQ(stopped, c.stops) << c.what;
  }
}

TEST_F(SaverRunTest, WithoutAPasswordAClickOrACharacterEndsTheRun) {
  EXPECT_TRUE(RunWith([](FormWidget& widget) { QTest::mouseClick(&widget, Qt::LeftButton); }));
  EXPECT_TRUE(RunWith([](FormWidget& widget) { QTest::keyClick(&widget, Qt::Key_Q); }));
  // Shift on its own produces no character, so the run goes on.
  EXPECT_FALSE(RunWith([](FormWidget& widget) { QTest::keyClick(&widget, Qt::Key_Shift); }));
}

TEST_F(SaverRunTest, ThePromptEndsTheRunOnlyWithTheRightPassword) {
  enum class Answer { kRight, kWrong, kEscape, kCancel };
  const struct {
    const char* what;
    Answer answer;
    bool stops;
  } cases[] = {
      {"right password", Answer::kRight, true},
      {"wrong password", Answer::kWrong, false},
      {"Escape", Answer::kEscape, false},
      {"Cancel", Answer::kCancel, false},
  };
  Store().Replace(kRightPassword);
  for (const auto& c : cases) {
    int prompts_open = 0;
    bool cursor_shown = false;
    bool cursor_hidden_after = false;
    QString message;
    const bool stopped = RunWith([&](FormWidget& saver) {
      // The prompt's own loop runs this; it acts in two steps so that the stop requests
      // made in the first are handled before the prompts are counted in the second.
      bool requests_sent = false;
      QTimer poll;
      poll.setInterval(5);
      QObject::connect(&poll, &QTimer::timeout, [&] {
        const auto prompts = saver.findChildren<QWidget*>("password_prompt");
        if (prompts.empty()) return;
        if (!requests_sent) {
          requests_sent = true;
          QTest::mouseClick(&saver, Qt::LeftButton, {}, QPoint(5, 5));
          QTest::keyClick(&saver, Qt::Key_X);
          QTest::mouseMove(&saver, QPoint(700, 700));
          return;
        }
        poll.stop();
        prompts_open = static_cast<int>(prompts.size());
        const QCursor* cursor = QGuiApplication::overrideCursor();
        cursor_shown = cursor && cursor->shape() == Qt::ArrowCursor;
        // Any prompt too many is sent away first, so that a fault cannot hang the test.
        for (int i = 0; i + 1 < prompts_open; ++i) {
          QTest::keyClick(prompts[i]->findChild<QLineEdit*>("password"), Qt::Key_Escape);
        }
        QWidget* prompt = prompts.back();
        auto* field = prompt->findChild<QLineEdit*>("password");
        EXPECT_EQ(field->echoMode(), QLineEdit::Password);
        switch (c.answer) {
          case Answer::kRight:
          case Answer::kWrong:
            QTest::keyClicks(field, c.answer == Answer::kRight ? kRightPassword : kOtherPassword);
            QTest::keyClick(field, Qt::Key_Return);
            break;
          case Answer::kEscape:
            QTest::keyClicks(field, kRightPassword);
            QTest::keyClick(field, Qt::Key_Escape);
            break;
          case Answer::kCancel:
            QTest::keyClicks(field, kRightPassword);
            prompt->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
            break;
        }
        message = MessageAfterCheck(*prompt->findChild<QLabel*>("message"));
      });
      poll.start();
      QTest::mouseMove(&saver, QPoint(125, 225));
      QTest::mouseMove(&saver, QPoint(300, 400));  // beyond the margin: the prompt opens
      QCoreApplication::processEvents();
      const QCursor* cursor = QGuiApplication::overrideCursor();
      cursor_hidden_after = cursor && cursor->shape() == Qt::BlankCursor;
      EXPECT_FALSE(poll.isActive()) << "no prompt opened";
    });
    EXPECT_EQ(stopped, c.stops) << c.what;
    EXPECT_EQ(prompts_open, 1) << c.what;
    EXPECT_TRUE(cursor_shown) << c.what;
    EXPECT_TRUE(cursor_hidden_after) << c.what;
    EXPECT_EQ(message.contains("Wrong password"), c.answer == Answer::kWrong) << c.what;
  }
}

}  // namespace
}  // namespace vortamis
