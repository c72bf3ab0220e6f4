#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "config/settings_store.h"
#include "platform/error.h"
#include "qt_settings.h"

namespace vortamis {
namespace {

class QtSettingsTest : public ::testing::Test {
 protected:
  QString Path() const { return store.FilePath(kApplicationName); }
  void Seed(const QByteArray& text) {
    QFile file(Path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }
  QByteArray Bytes() const {
    QFile file(Path());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  QTemporaryDir folder;
  QtSettings store{folder.path() + "/not yet made"};
};

TEST_F(QtSettingsTest, AWriteIsOnDiskBeforeItReturns) {
  EXPECT_EQ(store.Read(kApplicationName, kSettingsSection, kPlayKey), std::nullopt);
  store.Write(kApplicationName, kSettingsSection, kMusicFileKey, "/music/a, b & ü.mid");
  store.Write(kApplicationName, kSettingsSection, kPlayKey, "");
  // A QSettings of its own reads the file as another process would.
  const QSettings other(Path(), QSettings::IniFormat);
  EXPECT_EQ(other.value("Settings/Music File").toString(), "/music/a, b & ü.mid");
  EXPECT_TRUE(other.contains("Settings/Play"));
  EXPECT_EQ(store.Read(kApplicationName, kSettingsSection, kPlayKey), std::string());
  EXPECT_EQ(store.Read(kApplicationName, kSettingsSection, kMusicFileKey), "/music/a, b & ü.mid");
  EXPECT_EQ(store.Read(kApplicationName, "Other", kPlayKey), std::nullopt);
}

TEST_F(QtSettingsTest, AValueWrittenByAnotherWriterIsReadAsItIsNow) {
  store.Write(kApplicationName, kSettingsSection, kPlayKey, "True");
  {
    QSettings other(Path(), QSettings::IniFormat);
    other.setValue("Settings/Play", "False");
  }
  EXPECT_EQ(store.Read(kApplicationName, kSettingsSection, kPlayKey), "False");
}

TEST_F(QtSettingsTest, ADamagedOrUnreadableStoreRaisesAndGivesTheDefault) {
  ASSERT_TRUE(QDir().mkpath(folder.path() + "/not yet made"));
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

}  // namespace
}  // namespace vortamis
