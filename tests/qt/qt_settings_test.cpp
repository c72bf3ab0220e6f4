#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

#include "backends/qt/settings/qt_settings.h"
#include "backends/qt/settings/user_folder.h"
#include "config/settings_store.h"
#include "platform/error.h"

namespace vortamis {
namespace {

class QtSettingsTest : public ::testing::Test {
 protected:
  QString Path() const { return store.FilePath(kApplicationName); }
  QString EarlierPath() const { return store.EarlierFilePath(kApplicationName); }
  void Seed(const QByteArray& text) { SeedAt(Path(), text); }
  // The parent folders are made first because QFile does not create them. The destructor closes
  // the file, so the text is written out when this returns. A failed ASSERT leaves only this
  // helper, not the test that called it.
  static void SeedAt(const QString& path, const QByteArray& text) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }
  static QByteArray BytesAt(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  std::optional<std::string> Read(const char* key) {
    return store.Read(kApplicationName, kSettingsSection, key);
  }

  // Members are built in declaration order, so the folder must stay above the store, whose path
  // comes from it. The subfolder is missing at first, so a write has to create it.
  QTemporaryDir folder;
  QtSettings store{folder.path() + "/not yet made"};
};

TEST_F(QtSettingsTest, AWriteIsOnDiskBeforeItReturns) {
  EXPECT_EQ(store.Read(kApplicationName, kSettingsSection, kPlayKey), std::nullopt);
  // An unquoted comma in an INI file makes QSettings read a list, and toString() on a list of two
  // parts is empty, so this value comes back only if it was stored quoted.
  store.Write(kApplicationName, kSettingsSection, kMusicFileKey, "/music/a, b & ü.mid");
  store.Write(kApplicationName, kSettingsSection, kPlayKey, "");
  // A QSettings of its own reads the file as another process would.
  const QSettings other(Path(), QSettings::IniFormat);
  EXPECT_EQ(other.value("Settings/Music File").toString(), "/music/a, b & ü.mid");
  EXPECT_TRUE(other.contains("Settings/Play"));
  // A stored empty string must stay distinct from nullopt, which stands for an absent key.
  EXPECT_EQ(store.Read(kApplicationName, kSettingsSection, kPlayKey), std::string());
  EXPECT_EQ(store.Read(kApplicationName, kSettingsSection, kMusicFileKey), "/music/a, b & ü.mid");
  EXPECT_EQ(store.Read(kApplicationName, "Other", kPlayKey), std::nullopt);
}

TEST_F(QtSettingsTest, AValueWrittenByAnotherWriterIsReadAsItIsNow) {
  store.Write(kApplicationName, kSettingsSection, kPlayKey, "True");
  {
    // The block has to end before the read, because the QSettings destructor writes its pending
    // change to the file.
    QSettings other(Path(), QSettings::IniFormat);
    other.setValue("Settings/Play", "False");
  }
  EXPECT_EQ(store.Read(kApplicationName, kSettingsSection, kPlayKey), "False");
}

TEST_F(QtSettingsTest, ADamagedOrUnreadableStoreRaisesAndGivesTheDefault) {
  // The section header lacks its closing bracket. The file says False while the default below is
  // True, so a value salvaged from the damage would be noticed.
  Seed("[Settings\nPlay=False\n");
  // Qt keeps a parsed file for the process and tells its damage to the first reader only:
  // the saver and the dialog each read it first in a process of their own.
  SettingsStore settings(&store);
  EXPECT_EQ(settings.ReadSetting(kSettingsSection, kPlayKey, "True"), "True");
  // The next choice replaces the damaged file by a sound one.
  store.Write(kApplicationName, kSettingsSection, kMusicFileKey, "/a.mid");
  EXPECT_EQ(store.Read(kApplicationName, kSettingsSection, kMusicFileKey), "/a.mid");

  ASSERT_TRUE(QFile::remove(Path()));
  ASSERT_TRUE(QDir().mkdir(Path()));  // a folder where the file should be
  EXPECT_THROW(store.Read(kApplicationName, kSettingsSection, kPlayKey), PlatformError);
  EXPECT_THROW(settings.WriteSetting(kSettingsSection, kPlayKey, "True"), PlatformError);
  EXPECT_TRUE(QFileInfo(Path()).isDir()) << "a failed write changes nothing";
  EXPECT_EQ(settings.ReadSetting(kSettingsSection, kMusicFileKey, "Press button to choose"),
            "Press button to choose");
}

TEST_F(QtSettingsTest, TheFileLivesInTheProgramsOwnFolderClosedToOthers) {
  store.Write(kApplicationName, kSettingsSection, kPlayKey, "True");
  EXPECT_TRUE(Path().endsWith("/not yet made/vortamis/Vortamis Screen Saver.conf"))
      << Path().toStdString();
  ASSERT_TRUE(QFileInfo(Path()).isFile());
  struct stat status {};
  ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(Path()).path()).constData(), &status), 0);
  // The mask drops the file type bits: a mode of 040700 becomes 0700, full access for the owner
  // and none for group or others.
  EXPECT_EQ(status.st_mode & 0777, 0700u);
}

TEST_F(QtSettingsTest, TheEarlierFileIsReadUntilTheFirstWriteCarriesItOver) {
  const QByteArray earlier = "[Settings]\nPlay=False\nMusic File=/old/tune.mid\n";
  SeedAt(EarlierPath(), earlier);
  EXPECT_EQ(Read(kPlayKey), "False");
  EXPECT_EQ(Read(kMusicFileKey), "/old/tune.mid");
  EXPECT_FALSE(QFileInfo::exists(Path())) << "reading creates nothing";

  // Only Play is written, so Music File can reach the new file only by being copied from the
  // earlier one.
  store.Write(kApplicationName, kSettingsSection, kPlayKey, "True");
  EXPECT_EQ(Read(kPlayKey), "True");
  EXPECT_EQ(Read(kMusicFileKey), "/old/tune.mid") << "the value not written is kept";
  EXPECT_EQ(BytesAt(EarlierPath()), earlier) << "an earlier build still finds its file";

  // From now on the new file alone counts.
  SeedAt(EarlierPath(), "[Settings]\nMusic File=/other.mid\n");
  EXPECT_EQ(Read(kMusicFileKey), "/old/tune.mid");
}

// What is at the file's place but is no sound settings file reads as the default and
// fails a write, untouched; a FIFO must not block the open.
TEST_F(QtSettingsTest, WhatIsNoSoundFileGivesTheDefaultAndFailsTheWrite) {
  SettingsStore settings(&store);
  const struct {
    const char* what;
    std::function<void(const QString&)> make;
  } cases[] = {
      {"a FIFO", [](const QString& path) {
         ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
       }},
      {"a folder", [](const QString& path) { ASSERT_TRUE(QDir().mkdir(path)); }},
      {"a file over 1 MiB", [](const QString& path) {
         SeedAt(path, "[Settings]\nPlay=False\n");
         QFile file(path);
         // Growing the file keeps its text at the front; 1048577 bytes is one more than 1 MiB.
         ASSERT_TRUE(file.resize((1 << 20) + 1));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const QString& path : {Path(), EarlierPath()}) {
      // The previous round left its object at the earlier place and a written file at the new one.
      // Both calls are needed, since rmdir deletes only folders; the one that does not fit just
      // returns false.
      QFile::remove(path);
      QDir().rmdir(path);
    }
    ASSERT_TRUE(QDir().mkpath(QFileInfo(Path()).path()));
    c.make(Path());
    const QFileInfo before(Path());
    EXPECT_EQ(settings.ReadSetting(kSettingsSection, kPlayKey, "True"), "True");
    EXPECT_THROW(settings.WriteSetting(kSettingsSection, kPlayKey, "False"), PlatformError);
    const QFileInfo after(Path());
    EXPECT_EQ(after.isFile(), before.isFile());
    EXPECT_EQ(after.size(), before.size());

    // The same at the earlier file's place: it is ignored, the new file is written.
    QFile::remove(Path());
    QDir().rmdir(Path());
    c.make(EarlierPath());
    EXPECT_EQ(settings.ReadSetting(kSettingsSection, kPlayKey, "True"), "True");
    settings.WriteSetting(kSettingsSection, kPlayKey, "False");
    EXPECT_EQ(Read(kPlayKey), "False");
  }
}

// The settings and the password share one folder, found the same way for both.
TEST(UserFolder, FromXdgConfigHomeWhenAbsoluteElseFromHome) {
  // qgetenv gives a null array for an unset variable and an empty one for a variable set to
  // nothing; the restore at the end relies on that difference.
  const QByteArray saved_home = qgetenv("HOME");
  const QByteArray saved_config = qgetenv("XDG_CONFIG_HOME");
  const struct {
    const char* config;  // nullptr: unset
    const char* expected;
  } cases[] = {
      {"/xdg/config", "/xdg/config"},
      {"relative/config", "/home/someone/.config"},
      {"", "/home/someone/.config"},
      {nullptr, "/home/someone/.config"},
  };
  qputenv("HOME", "/home/someone");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.config ? c.config : "unset");
    if (c.config) {
      qputenv("XDG_CONFIG_HOME", c.config);
    } else {
      qunsetenv("XDG_CONFIG_HOME");
    }
    EXPECT_EQ(UserConfigFolder(), c.expected);
    EXPECT_EQ(UserFilesFolder(), std::filesystem::path(c.expected) / "vortamis");
    // Built inside the loop, since the default folder has to be asked for after this case's
    // variables are set.
    const QtSettings settings(QtSettings::DefaultFolder());
    EXPECT_EQ(QFileInfo(settings.FilePath(kApplicationName)).path().toStdString(),
              UserFilesFolder().string());
  }
  qputenv("HOME", saved_home);
  if (saved_config.isNull()) {
    qunsetenv("XDG_CONFIG_HOME");
  } else {
    qputenv("XDG_CONFIG_HOME", saved_config);
  }
}

}  // namespace
}  // namespace vortamis
