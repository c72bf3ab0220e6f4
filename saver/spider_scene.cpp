#include "app/form1.h"

namespace vortamis {

void Form1::RenderFrame() {
  RECT whole{0, 0, ddsdBack.lWidth, ddsdBack.lHeight};
  BackBuffer.BltFast(0, 0, Canvas, whole, DDBLTFAST_WAIT);
  Primary.Flip(nullptr, DDFLIP_WAIT);
}

}  // namespace vortamis
