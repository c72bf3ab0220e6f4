#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "backends/qt/password/locked_password.h"
#include "backends/qt/password/password_dialogs.h"
#include "backends/qt/password/password_store.h"

namespace vortamis {
namespace {

constexpr const char* kRightPassword = "spider-web 7";
constexpr const char* kOtherPassword = "another one";
// Room for the program's small allocations and a thread's stack, far from Argon2id's 64 MiB.
constexpr rlim_t kHeadroomBytes = 32u << 20;

// The process's address space now, in bytes.
rlim_t AddressSpaceInUse() {
  std::ifstream statm("/proc/self/statm");
  rlim_t pages = 0;
  statm >> pages;
  return pages * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE));
}

// Caps the address space a little above what is in use, as `prlimit --as` does, for as long
// as it lives.
class AddressSpaceCap {
 public:
  AddressSpaceCap() {
    ::getrlimit(RLIMIT_AS, &before_);
    const rlimit capped{AddressSpaceInUse() + kHeadroomBytes, before_.rlim_max};
    EXPECT_EQ(::setrlimit(RLIMIT_AS, &capped), 0);
  }
  ~AddressSpaceCap() { ::setrlimit(RLIMIT_AS, &before_); }
  AddressSpaceCap(const AddressSpaceCap&) = delete;
  AddressSpaceCap& operator=(const AddressSpaceCap&) = delete;

 private:
  rlimit before_{};
};

// The "Locked:" size, in KiB, of the mapping that holds `address`; -1 when none does.
long LockedKibAt(const void* address) {
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  std::ifstream smaps("/proc/self/smaps");
  bool inside = false;
  for (std::string line; std::getline(smaps, line);) {
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
    char dash = 0;
    std::istringstream range(line);
    if (range >> std::hex >> start >> dash >> end && dash == '-') {
      inside = start <= at && at < end;
      continue;
    }
    if (inside && line.rfind("Locked:", 0) == 0) return std::stol(line.substr(7));
  }
  return -1;
}

// The prompt's message once the check of the password typed has come back.
QString MessageAfterCheck(const QLabel& message) {
  EXPECT_TRUE(QTest::qWaitFor([&] { return !message.text().startsWith("Checking"); }, 20000))
      << "the check never came back";
  return message.text();
}

class PasswordCheckTest : public ::testing::Test {
 protected:
  PasswordCheckTest() : store_(folder_.path().toStdString() + "/vortamis") {
    store_.Replace(kRightPassword);
    saver_.resize(800, 600);
  }

  QTemporaryDir folder_;
  PasswordStore store_;
  WrongPasswordDelay delay_;
  QWidget saver_;
};

TEST_F(PasswordCheckTest, ATakenPasswordLeavesTheFieldForLockedMemoryAndIsWipedThere) {
  QLineEdit field;
  const QString typed = QString::fromUtf8("spider-web 7 \u00fcber \u8718\u86db");
  // Typed as keys where the test's keyboard has them, and the rest as an input method would.
  QTest::keyClicks(&field, kRightPassword);
  field.insert(typed.mid(static_cast<qsizetype>(std::strlen(kRightPassword))));
  LockedPassword password = LockedPassword::Take(field);
  EXPECT_TRUE(field.text().isEmpty());
  EXPECT_FALSE(field.isUndoAvailable()) << "the field can give the typed text back";
  ASSERT_TRUE(password.Held());
  const QByteArray utf8 = typed.toUtf8();
  EXPECT_EQ(password.View(), std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
  EXPECT_GT(LockedKibAt(password.View().data()), 0) << "the password may be swapped out";

  const char* bytes = password.View().data();
  const std::size_t size = password.View().size();
  password.Wipe();
  EXPECT_TRUE(password.View().empty());
  EXPECT_EQ(std::string(bytes, size), std::string(size, '\0')) << "the characters stay in memory";
}

// A check whose memory cannot be had compares nothing: neither the right password nor a
// wrong one is judged. Run in a child, whose address space is capped for good.
TEST_F(PasswordCheckTest, ACheckWithoutMemoryIsNeitherRightNorWrong) {
  using Verdict = PasswordStore::Verdict;
  const struct {
    const char* password;
    bool capped;
    Verdict verdict;
  } cases[] = {
      {kRightPassword, false, Verdict::kMatch},
      {kOtherPassword, false, Verdict::kWrong},
      {kRightPassword, true, Verdict::kCannotCheck},
      {kOtherPassword, true, Verdict::kCannotCheck},
  };
  for (const auto& c : cases) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (c.capped) {
        const rlimit capped{AddressSpaceInUse() + kHeadroomBytes, RLIM_INFINITY};
        if (::setrlimit(RLIMIT_AS, &capped) != 0) ::_exit(100);
      }
      ::_exit(static_cast<int>(store_.Check(c.password)));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 100) << "no cap";
    EXPECT_EQ(static_cast<Verdict>(WEXITSTATUS(status)), c.verdict)
        << c.password << (c.capped ? ", capped" : "");
  }
}

// Under a memory cap the prompt says that it cannot check, adds no wait, and stays open:
// the right password works once the memory is there.
TEST_F(PasswordCheckTest, APromptWithoutMemorySaysSoAndCountsNoTry) {
  PasswordPrompt prompt(store_, delay_, &saver_);
  auto* field = prompt.findChild<QLineEdit*>("password");
  auto* message = prompt.findChild<QLabel*>("message");
  QString capped_message;
  bool open_after = false;
  QTimer::singleShot(0, [&] {
    {
      const AddressSpaceCap cap;
      QTest::keyClicks(field, kRightPassword);
      QTest::keyClick(field, Qt::Key_Return);
      capped_message = MessageAfterCheck(*message);
    }
    open_after = field->isEnabled() && field->text().isEmpty();
    QTest::keyClicks(field, kRightPassword);
    QTest::keyClick(field, Qt::Key_Return);
  });
  QTimer::singleShot(20000, [&] { QTest::keyClick(&prompt, Qt::Key_Escape); });
  EXPECT_TRUE(prompt.Ask()) << "the right password failed once the memory was back";
  EXPECT_EQ(capped_message, "The password cannot be checked now: not enough memory. Try again "
                            "in a while.");
  EXPECT_TRUE(open_after) << "the field stays closed after a check that could not run";
  EXPECT_EQ(delay_.Left(WrongPasswordDelay::Clock::now()).count(), 0)
      << "a check that could not run counted as a wrong password";
}

// While Argon2id runs the prompt's loop goes on (timers fire), the prompt says it is
// checking, and another submission is not taken.
TEST_F(PasswordCheckTest, WhileItChecksThePromptAnswersAndTakesNoSecondTry) {
  PasswordPrompt prompt(store_, delay_, &saver_);
  auto* field = prompt.findChild<QLineEdit*>("password");
  auto* message = prompt.findChild<QLabel*>("message");
  auto* ok = prompt.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
  int ticks = 0;
  QTimer tick;
  tick.setInterval(1);
  QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
  QString during;
  bool open_during = true;
  int ticks_during = 0;
  QTimer::singleShot(0, [&] {
    QTest::keyClicks(field, kOtherPassword);
    QTest::keyClick(field, Qt::Key_Return);
    during = message->text();
    open_during = field->isEnabled();
    // A second submission while the first is checked: ignored, not a second try.
    ok->click();
    tick.start();
    MessageAfterCheck(*message);
    ticks_during = ticks;
    tick.stop();
  });
  EXPECT_FALSE(prompt.Ask());
  EXPECT_EQ(during, "Checking the password...");
  EXPECT_FALSE(open_during) << "the field takes a second password while the first is checked";
  EXPECT_GT(ticks_during, 0) << "the prompt's loop stood still while the password was checked";
  delay_.NoteWrong(WrongPasswordDelay::Clock::now());
  EXPECT_EQ(delay_.Left(WrongPasswordDelay::Clock::now()).count(), 2000)
      << "the one wrong password counted other than once";
}

}  // namespace
}  // namespace vortamis
