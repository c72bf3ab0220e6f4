#include "qt_settings.h"

#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

#include "platform/error.h"

namespace vortamis {
namespace {

constexpr std::int32_t kPermissionDenied = 70;

void CheckStatus(const QSettings& settings, const char* what) {
  switch (settings.status()) {
    case QSettings::NoError: return;
    case QSettings::AccessError:
      throw PlatformError(kPermissionDenied, std::string("Settings cannot be ") + what);
    case QSettings::FormatError:
      throw PlatformError(kPermissionDenied, "The settings file is damaged");
  }
}

}  // namespace

QString QtSettings::DefaultFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QString QtSettings::FilePath(const std::string& application) const {
  return folder_ + '/' + QString::fromStdString(application) + ".conf";
}

std::optional<std::string> QtSettings::Read(const std::string& application,
                                            const std::string& section, const std::string& key) {
  const QSettings settings(FilePath(application), QSettings::IniFormat);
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
