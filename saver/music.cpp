#include "app/form1.h"

namespace vortamis {

// The tune comes with the music set-up; until then a run is silent.
void Form1::StartMusic() {}

}  // namespace vortamis
