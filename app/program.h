#pragma once

#include <memory>

#include "app/form1.h"
#include "platform/forms.h"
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

  Form1& MainForm() { return *form1_; }
  Module1& Module() { return module_; }

 private:
  void ShowConfig() override;
  void LoadCont() override;

  FormsRuntime& runtime_;
  Module1 module_;
  std::unique_ptr<Form1> form1_;
};

}  // namespace vortamis
