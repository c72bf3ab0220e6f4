#include "backends/qt/settings/qt_settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStringList>

#include "backends/qt/settings/user_folder.h"
#include "platform/error.h"

namespace vortamis {
namespace {

constexpr std::int32_t kPermissionDenied = 70;
// Two short values fit in a few kilobytes; QSettings reads a file whole, so a larger one
// is refused before it can take the memory or the time.
constexpr qint64 kMaxFileBytes = 1 << 20;

// Why the file at `path` cannot be read or replaced, as the system says it; QSettings
// reports only that it failed.
std::string Reason(const QString& path, int access_mode) {
  const QByteArray file = QFile::encodeName(path);
  const QByteArray folder = QFile::encodeName(QFileInfo(path).path());
  // Replacing a file takes a new one in its folder; reading takes the file itself.
  if (access_mode == W_OK && ::access(folder.constData(), W_OK | X_OK) != 0) {
    return std::strerror(errno);
  }
  if (::access(file.constData(), F_OK) == 0 && ::access(file.constData(), access_mode) != 0) {
    return std::strerror(errno);
  }
  return access_mode == W_OK ? "it could not be replaced" : "it could not be opened";
}

[[noreturn]] void Fail(const QString& path, const char* verb, int access_mode) {
  throw PlatformError(kPermissionDenied, std::string("cannot ") + verb + " " +
                                             path.toStdString() + ": " + Reason(path, access_mode));
}

void CheckStatus(const QSettings& settings, const QString& path, bool writing) {
  switch (settings.status()) {
    case QSettings::NoError: return;
    case QSettings::AccessError:
      if (writing) Fail(path, "write", W_OK);
      Fail(path, "read", R_OK);
    case QSettings::FormatError:
      throw PlatformError(kPermissionDenied, path.toStdString() + " is damaged");
  }
}

// True for a regular file of a sane size; false when nothing is there. Anything else
// (a FIFO that would block the open, a device, a folder, a huge file) raises.
bool CheckFile(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists()) return false;
  if (!info.isFile()) {
    throw PlatformError(kPermissionDenied, path.toStdString() + " is not a regular file");
  }
  if (info.size() > kMaxFileBytes) {
    throw PlatformError(kPermissionDenied, path.toStdString() + " is too large");
  }
  return true;
}

// Like CheckFile, but for a file that may be ignored: anything unusable counts as absent.
bool IsUsableFile(const QString& path) {
  try {
    return CheckFile(path);
  } catch (const PlatformError&) {
    return false;
  }
}

}  // namespace

QString QtSettings::DefaultFolder() {
  return QString::fromStdString(UserConfigFolder().string());
}

QString QtSettings::FilePath(const std::string& application) const {
  return config_folder_ + "/vortamis/" + QString::fromStdString(application) + ".conf";
}

QString QtSettings::EarlierFilePath(const std::string& application) const {
  return config_folder_ + '/' + QString::fromStdString(application) + ".conf";
}

QString QtSettings::SourcePath(const std::string& application) const {
  const QString path = FilePath(application);
  if (CheckFile(path)) return path;
  const QString earlier = EarlierFilePath(application);
  return IsUsableFile(earlier) ? earlier : path;
}

void QtSettings::CarryOver(const std::string& application) const {
  const QString earlier = EarlierFilePath(application);
  if (CheckFile(FilePath(application)) || !IsUsableFile(earlier)) return;
  QFile source(earlier);
  if (!source.open(QIODevice::ReadOnly)) return;  // unreadable: the write starts afresh
  const QByteArray bytes = source.read(kMaxFileBytes);
  QSaveFile target(FilePath(application));
  if (!target.open(QIODevice::WriteOnly) || target.write(bytes) != bytes.size() ||
      !target.commit()) {
    Fail(FilePath(application), "write", W_OK);
  }
}

std::optional<std::string> QtSettings::Read(const std::string& application,
                                            const std::string& section, const std::string& key) {
  const QString path = SourcePath(application);
  const QSettings settings(path, QSettings::IniFormat);
  CheckStatus(settings, path, false);
  const QString name = QString::fromStdString(section) + '/' + QString::fromStdString(key);
  if (!settings.contains(name)) return std::nullopt;
  const QVariant value = settings.value(name);
  // A text with a comma written by hand reads as a list: it is still one text.
  if (value.typeId() == QMetaType::QStringList) {
    return value.toStringList().join(", ").toStdString();
  }
  return value.toString().toStdString();
}

void QtSettings::Write(const std::string& application, const std::string& section,
                       const std::string& key, const std::string& value) {
  // The folder is the user's own, as for the password beside it.
  const QString path = FilePath(application);
  const std::string folder = QFile::encodeName(QFileInfo(path).path()).toStdString();
  if (const std::optional<std::string> failure = MakeOwnFolders(folder)) {
    throw PlatformError(kPermissionDenied, *failure);
  }
  CarryOver(application);
  QSettings settings(path, QSettings::IniFormat);
  if (settings.status() == QSettings::AccessError) CheckStatus(settings, path, false);
  settings.beginGroup(QString::fromStdString(section));
  settings.setValue(QString::fromStdString(key), QString::fromStdString(value));
  settings.endGroup();
  // The file is replaced whole or not at all, so a failure here changes nothing. A damaged
  // file is replaced too: what could be read of it, with the new value; its format error
  // stays in the status, so only an access error is a failed write.
  settings.sync();
  if (settings.status() == QSettings::AccessError) CheckStatus(settings, path, true);
}

}  // namespace vortamis
