// How long the password prompt's event loop stands still while a password is checked: the
// longest gap between the ticks of a 1 ms timer, from the Return that submits a wrong
// password until the verdict shows. Run with QT_QPA_PLATFORM=offscreen.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>

#include "backends/qt/password/password_dialogs.h"
#include "backends/qt/password/password_store.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QTemporaryDir folder;
  vortamis::PasswordStore store(folder.path().toStdString());
  store.Replace("spider-web 7");
  constexpr int kRuns = 10;
  for (int run = 0; run < kRuns; ++run) {
    vortamis::WrongPasswordDelay delay;
    QWidget saver;
    saver.resize(800, 600);
    vortamis::PasswordPrompt prompt(store, delay, &saver);
    auto* field = prompt.findChild<QLineEdit*>("password");
    auto* message = prompt.findChild<QLabel*>("message");
    QElapsedTimer since_tick;
    qint64 longest_gap_ms = 0;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
      longest_gap_ms = std::max(longest_gap_ms, since_tick.restart());
    });
    qint64 verdict_ms = 0;
    QTimer::singleShot(0, [&] {
      QTest::keyClicks(field, "not it");
      tick.start();
      since_tick.start();
      QElapsedTimer check;
      check.start();
      QTest::keyClick(field, Qt::Key_Return);
      longest_gap_ms = std::max(longest_gap_ms, since_tick.restart());
      // A loop of its own rather than QTest::qWaitFor, which sleeps 10 ms between looks.
      QEventLoop until_verdict;
      QTimer look;
      look.setInterval(1);
      QObject::connect(&look, &QTimer::timeout, [&] {
        if (message->text().startsWith("Wrong")) until_verdict.quit();
      });
      look.start();
      if (!message->text().startsWith("Wrong")) until_verdict.exec();
      verdict_ms = check.elapsed();
      tick.stop();
      QTest::keyClick(&prompt, Qt::Key_Escape);
    });
    prompt.Ask();
    std::printf("run %d: verdict after %lld ms, longest stand-still of the loop %lld ms\n", run,
                static_cast<long long>(verdict_ms), static_cast<long long>(longest_gap_ms));
  }
  return 0;
}
