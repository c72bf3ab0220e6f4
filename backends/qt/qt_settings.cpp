#include "qt_settings.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStringList>

#include "platform/error.h"
#include "user_folder.h"

namespace vortamis {
namespace {

constexpr std::int32_t kPermissionDenied = 70;
// Two short values fit in a few kilobytes; QSettings reads a file whole, so a larger one
// is refused before it can take the memory or the time.
constexpr qint64 kMaxFileBytes = 1 << 20;

void CheckStatus(const QSettings& settings, const char* what) {
  switch (settings.status()) {
    case QSettings::NoError: return;
    case QSettings::AccessError:
      throw PlatformError(kPermissionDenied, std::string("Settings cannot be ") + what);
    case QSettings::FormatError:
      throw PlatformError(kPermissionDenied, "The settings file is damaged");
  }
}

// True for a regular file of a sane size; false when nothing is there. Anything else
// (a FIFO that would block the open, a device, a folder, a huge file) raises.
bool CheckFile(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists()) return false;
  if (!info.isFile()) {
    throw PlatformError(kPermissionDenied, "The settings file is not a regular file");
  }
  if (info.size() > kMaxFileBytes) {
    throw PlatformError(kPermissionDenied, "The settings file is too large");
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
    throw PlatformError(kPermissionDenied, "Settings cannot be written");
  }
}

std::optional<std::string> QtSettings::Read(const std::string& application,
                                            const std::string& section, const std::string& key) {
  const QSettings settings(SourcePath(application), QSettings::IniFormat);
  CheckStatus(settings, "read");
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
  // The folder is the user's own, as for the password beside it. Where it cannot be made
  // here, QSettings reports the failed write.
  QDir().mkpath(config_folder_);
  ::mkdir(QFile::encodeName(QFileInfo(FilePath(application)).path()).constData(), 0700);
  CarryOver(application);
  QSettings settings(FilePath(application), QSettings::IniFormat);
  if (settings.status() == QSettings::AccessError) CheckStatus(settings, "read");
  settings.beginGroup(QString::fromStdString(section));
  settings.setValue(QString::fromStdString(key), QString::fromStdString(value));
  settings.endGroup();
  // The file is replaced whole or not at all, so a failure here changes nothing. A damaged
  // file is replaced too: what could be read of it, with the new value; its format error
  // stays in the status, so only an access error is a failed write.
  settings.sync();
  if (settings.status() == QSettings::AccessError) CheckStatus(settings, "written");
}

}  // namespace vortamis
