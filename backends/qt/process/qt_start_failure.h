#pragma once

#include <QtGlobal>

namespace vortamis {

// Qt ends the process with abort() and a core dump when its platform cannot start: the X
// server may go, or refuse Qt, between the program's own display check and Qt's connection,
// and a misspelt platform fails the same way. While this lives, such an end is status 1 and
// one line of the program's own on standard error instead.
class QtStartFailureExit {
 public:
  QtStartFailureExit();
  ~QtStartFailureExit();
  QtStartFailureExit(const QtStartFailureExit&) = delete;
  QtStartFailureExit& operator=(const QtStartFailureExit&) = delete;

 private:
  QtMessageHandler previous_;
};

}  // namespace vortamis
