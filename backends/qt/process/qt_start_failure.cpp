#include "backends/qt/process/qt_start_failure.h"

#include <unistd.h>

#include <QString>
#include <cstdio>
#include <cstdlib>

namespace vortamis {
namespace {

QString Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? QString::fromLocal8Bit(value) : QString("(not set)");
}

// Qt's fatal text runs over several lines and ends in advice for developers; its first
// sentence says what failed.
QString FirstSentence(const QString& text) {
  QString sentence = text.section('\n', 0, 0).trimmed();
  const qsizetype end = sentence.indexOf(". ");
  if (end >= 0) sentence.truncate(end);
  if (sentence.endsWith('.')) sentence.chop(1);
  return sentence;
}

void OnStartMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtFatalMsg) {
    const QString line = QString("vortamis: the window system could not be started (platform %1, "
                                 "display %2): %3\n")
                             .arg(Environment("QT_QPA_PLATFORM"), Environment("DISPLAY"),
                                  FirstSentence(message));
    std::fputs(line.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    // Half a QApplication is no state to run exit handlers in.
    _exit(1);
  }
  // A display that refused Qt is told by the line above; Qt's own two lines about it (the
  // refusal, and a plugin that "could not be loaded") would only mislead.
  const QString category = context.category ? context.category : "";
  if ((category == "qt.qpa.xcb" && message.contains("could not connect to display")) ||
      (category == "qt.qpa.plugin" && message.contains("even though it was found"))) {
    return;
  }
  const QString formatted = qFormatLogMessage(type, context, message) + '\n';
  std::fputs(formatted.toLocal8Bit().constData(), stderr);
}

}  // namespace

QtStartFailureExit::QtStartFailureExit() : previous_(qInstallMessageHandler(OnStartMessage)) {}

QtStartFailureExit::~QtStartFailureExit() { qInstallMessageHandler(previous_); }

}  // namespace vortamis
