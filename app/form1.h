#pragma once

#include "platform/forms.h"
#include "saver/saver_form.h"
#include "system/module1.h"

namespace vortamis {

// The forms that the dispatch hands over to.
class ModeForms {
 public:
  virtual void ShowConfig() = 0;
  virtual void LoadCont() = 0;

 protected:
  ~ModeForms() = default;
};

inline constexpr const char* kStartCaption = "ScreenSaver Main Form";
inline constexpr const char* kRunningCaption = "Screen Saver Main Form";

// The saver window: the mode dispatch in its load event, and the full-screen run.
class Form1 : public SaverForm {
 public:
  // `icon`, when given, is the window's icon and must outlive the form.
  Form1(FormsRuntime& runtime, Module1& module, ModeForms& forms,
        const RgbPicture* icon = nullptr);

  // Where every mode ends: the cursor shown again and the form unloaded.
  void CommonExit();

 protected:
  void Form_Load() override;

 private:
  ModeForms& forms_;
};

}  // namespace vortamis
