#pragma once

#include <QString>

#include "platform/settings.h"

namespace vortamis {

// The settings store on QSettings: one INI file per application in the user's folder of
// this program, a group per section. Each call opens the file afresh, so a value another
// process wrote is read as it is now; each write is synced to disk before it returns.
class QtSettings : public SettingsBackend {
 public:
  // The user's configuration folder, as the environment names it now: the same one that
  // holds the password.
  static QString DefaultFolder();
  // `config_folder` is the user's configuration folder; the file lives in its "vortamis".
  explicit QtSettings(QString config_folder) : config_folder_(std::move(config_folder)) {}

  std::optional<std::string> Read(const std::string& application, const std::string& section,
                                  const std::string& key) override;
  void Write(const std::string& application, const std::string& section, const std::string& key,
             const std::string& value) override;

  // <config>/vortamis/<application>.conf
  QString FilePath(const std::string& application) const;
  // Where builds before this one kept it: <config>/<application>.conf, read until the
  // first write carries it over.
  QString EarlierFilePath(const std::string& application) const;

 private:
  // The file that holds the values now: the earlier one while no new one exists.
  QString SourcePath(const std::string& application) const;
  // Makes the new file from the earlier one, so its values survive the first write.
  void CarryOver(const std::string& application) const;

  QString config_folder_;
};

}  // namespace vortamis
