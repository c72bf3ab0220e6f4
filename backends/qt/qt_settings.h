#pragma once

#include <QString>

#include "platform/settings.h"

namespace vortamis {

// The settings store on QSettings: one INI file per application in a per-user folder,
// a group per section. Each call opens the file afresh, so a value another process wrote
// is read as it is now; each write is synced to disk before it returns.
class QtSettings : public SettingsBackend {
 public:
  // The user's XDG configuration folder, as the environment names it now.
  static QString DefaultFolder();
  explicit QtSettings(QString folder) : folder_(std::move(folder)) {}

  std::optional<std::string> Read(const std::string& application, const std::string& section,
                                  const std::string& key) override;
  void Write(const std::string& application, const std::string& section, const std::string& key,
             const std::string& value) override;

  QString FilePath(const std::string& application) const;

 private:
  QString folder_;
};

}  // namespace vortamis
