// The lock's start: which runs it holds, what the scene's process is told, the messages
// between the two, and the lock process's hardening.
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <csignal>
#include <filesystem>

#include "backends/qt/lock/lock_messages.h"
#include "backends/qt/lock/lock_start.h"
#include "backends/qt/password/password_store.h"

namespace vortamis {
namespace {

enum class Password { kNone, kSet, kUnreadable };

struct LockCase {
  const char* name;
  std::vector<std::string> arguments;
  Password password;
  bool locks;
};

class WantsLockTest : public ::testing::TestWithParam<LockCase> {
 protected:
  WantsLockTest() { qputenv("XDG_CONFIG_HOME", folder_.path().toUtf8()); }
  ~WantsLockTest() override { qunsetenv("XDG_CONFIG_HOME"); }

  void Store(Password password) {
    const std::filesystem::path files = std::filesystem::path(folder_.path().toStdString()) / "vortamis";
    switch (password) {
      case Password::kNone:
        break;
      case Password::kSet:
        PasswordStore(files).Replace("web");
        break;
      case Password::kUnreadable:
        // A link to nowhere cannot be read: it counts as a password set.
        std::filesystem::create_directories(files);
        std::filesystem::create_symlink(files / "gone", files / "password");
        break;
    }
  }

  QTemporaryDir folder_;
};

TEST_P(WantsLockTest, HoldsProtectedFullScreenRunsOnly) {
  const LockCase& c = GetParam();
  Store(c.password);
  EXPECT_EQ(WantsLock(c.arguments), c.locks);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, WantsLockTest,
    ::testing::Values(LockCase{"saver_with_password", {"/s"}, Password::kSet, true},
                      LockCase{"saver_lower_case_colon", {"/s:123"}, Password::kSet, true},
                      LockCase{"other_switch", {"/x"}, Password::kSet, true},
                      LockCase{"unreadable_password", {"/s"}, Password::kUnreadable, true},
                      LockCase{"no_password", {"/s"}, Password::kNone, false},
                      LockCase{"settings", {"/c"}, Password::kSet, false},
                      LockCase{"no_switch_is_settings", {}, Password::kSet, false},
                      LockCase{"preview", {"/p", "123"}, Password::kSet, false},
                      LockCase{"password_change", {"/a"}, Password::kSet, false}),
    [](const ::testing::TestParamInfo<LockCase>& param) { return std::string(param.param.name); });

TEST(SceneChildTest, ReadsWhatTheLockToldAndHandsItOnToNoOne) {
  setenv(kSceneWindowVariable, "4194305", 1);
  setenv(kLockSocketVariable, "3", 1);
  const std::optional<SceneChildStart> start = SceneChildFromEnvironment();
  ASSERT_TRUE(start);
  EXPECT_EQ(start->window, 4194305u);
  EXPECT_EQ(start->lock_fd, 3);
  EXPECT_EQ(std::getenv(kSceneWindowVariable), nullptr);
  EXPECT_EQ(std::getenv(kLockSocketVariable), nullptr);
  EXPECT_FALSE(SceneChildFromEnvironment()) << "an ordinary run took itself for the scene";
  setenv(kSceneWindowVariable, "0", 1);
  setenv(kLockSocketVariable, "3", 1);
  EXPECT_FALSE(SceneChildFromEnvironment()) << "no window to draw into";
}

TEST(LockMessagesTest, EachKindArrivesWholeAndTextIsCutAtItsLimit) {
  int ends[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET, 0, ends), 0);
  std::vector<LockMessage> sent(4);
  sent[0].kind = LockMessage::Kind::kKey;
  sent[0].key = 0x41;
  sent[0].modifiers = 0x02000000;
  sent[0].text = "\xc3\xa9";
  sent[1].kind = LockMessage::Kind::kMove;
  sent[1].x = -20;
  sent[1].y = 1079;
  sent[1].buttons = 1;
  sent[2].kind = LockMessage::Kind::kAnswer;
  sent[2].accepted = true;
  sent[3].kind = LockMessage::Kind::kKey;
  sent[3].text = std::string(kLongestText + 10, 'w');
  for (const LockMessage& message : sent) ASSERT_TRUE(SendLockMessage(ends[0], message));
  bool gone = false;
  for (std::size_t i = 0; i < sent.size(); ++i) {
    const std::optional<LockMessage> got = ReceiveLockMessage(ends[1], false, gone);
    ASSERT_TRUE(got) << "message " << i;
    EXPECT_EQ(got->kind, sent[i].kind);
    EXPECT_EQ(got->key, sent[i].key);
    EXPECT_EQ(got->modifiers, sent[i].modifiers);
    EXPECT_EQ(got->buttons, sent[i].buttons);
    EXPECT_EQ(got->x, sent[i].x);
    EXPECT_EQ(got->y, sent[i].y);
    EXPECT_EQ(got->accepted, sent[i].accepted);
    EXPECT_EQ(got->text, sent[i].text.substr(0, kLongestText));
  }
  EXPECT_FALSE(ReceiveLockMessage(ends[1], false, gone));
  EXPECT_FALSE(gone) << "an empty socket read as the other end gone";
  close(ends[0]);
  EXPECT_FALSE(ReceiveLockMessage(ends[1], true, gone));
  EXPECT_TRUE(gone) << "the other end's close went unnoticed";
  EXPECT_FALSE(SendLockMessage(ends[1], sent[0])) << "a send to no one succeeded";
  close(ends[1]);
}

TEST(HardenLockProcessTest, StraySignalsDoNotEndItAndItLeavesNoCore) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    HardenLockProcess();
    for (const int signal_number : {SIGHUP, SIGPIPE, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2}) {
      raise(signal_number);
    }
    rlimit core{};
    getrlimit(RLIMIT_CORE, &core);
    const bool no_core = core.rlim_cur == 0 && core.rlim_max == 0;
    const bool undumpable = prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == 0;
    _exit(no_core && undumpable ? 0 : 3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "a core could be written, or its memory read";
}

}  // namespace
}  // namespace vortamis
