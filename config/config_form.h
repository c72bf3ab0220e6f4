#pragma once

#include "config/credits.h"
#include "config/settings_store.h"
#include "platform/control.h"
#include "platform/forms.h"
#include "platform/rgb_picture.h"
#include "system/module1.h"

namespace vortamis {

// The pictures the dialog shows, made once by the program.
struct ConfigPictures {
  RgbPicture still;
  RgbPicture note;
  RgbPicture icon;
};

// The configuration dialog: music on or off, the music file, and the credits.
class Config : public Form {
 public:
  Config(FormsRuntime& runtime, Module1& module, const ConfigPictures& pictures);

  Control Image1;
  Control Check1;
  Control Command2;
  Control Text1;
  Control Label2;
  Control Label3;
  Control Label1;
  Control Command1;

 protected:
  void Form_Load() override;
  void Form_MouseMove(std::int16_t button, std::int16_t shift, float x, float y) override;

 private:
  void Check1_Click();
  void Command1_Click();
  void Command2_Click();
  void Label1_MouseMove();
  void Label3_MouseMove();
  void Label1_Click();
  void Label3_Click();

  void ShowMusicFile(const std::string& path);
  void Write(const std::string& key, const std::string& value);

  Module1& module_;
  SettingsStore settings_;
  Credits credits_;
  bool write_failure_told_ = false;
};

}  // namespace vortamis
