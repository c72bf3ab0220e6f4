#pragma once

#include <functional>
#include <memory>

#include "app/form1.h"
#include "config/config_form.h"
#include "platform/forms.h"
#include "preview/cont.h"
#include "system/module1.h"

namespace vortamis {

// The program: its module and its forms, started as the forms runtime starts them.
class Program : public ModeForms {
 public:
  explicit Program(FormsRuntime& runtime);
  ~Program();

  // Creates Form1 hidden and raises its load event; the dispatch runs inside it.
  // Afterwards the backend runs its event loop while any form is loaded.
  void Start();
  // Start, then `event_loop` (the backend's, while any form is loaded). An error that no
  // routine handled ends the program through the common exit; returns the exit status.
  int Run(const std::function<void()>& event_loop);

  Form1& MainForm() { return *form1_; }
  Module1& Module() { return module_; }
  Config* ConfigForm() { return config_.get(); }
  Cont* ContForm() { return cont_.get(); }

 private:
  void ShowConfig() override;
  void LoadCont() override;

  // Declared before the forms, which refer to them and so must go first.
  FormsRuntime& runtime_;
  Module1 module_;
  RgbPicture icon_;
  ConfigPictures pictures_;
  std::unique_ptr<Form1> form1_;
  std::unique_ptr<Config> config_;
  std::unique_ptr<Cont> cont_;
};

}  // namespace vortamis
