// What the Linux display spends presenting: the changed rectangles of a frame scaled into a
// full-screen window and sent to the X server. Run it on a 1920 x 1080 screen, e.g.
//   xvfb-run -s "-screen 0 1920x1080x24" build/linux/bench/vortamis_qt_bench
#include <QApplication>
#include <benchmark/benchmark.h>

#include <vector>

#include "backends/qt/display/qt_display.h"
#include "backends/qt/runtime/qt_runtime.h"
#include "platform/forms.h"

namespace vortamis {
namespace {

WindowSpec SaverWindow() {
  WindowSpec layout;
  layout.border = false;
  layout.in_taskbar = false;
  layout.scale = FormScale::kPixels;
  return layout;
}

void PresentRectangles(benchmark::State& state, const std::vector<RECT>& changed) {
  QtRuntime runtime({});
  Form form(runtime, SaverWindow());
  form.Load();
  form.Show();
  QtDisplay& display = runtime.Display();
  display.SetExclusiveWindow(form.hWnd());
  display.SetMode(640, 480, 16);
  runtime.DoEvents();
  std::vector<std::uint16_t> pixels(640 * 480, 0);
  const PixelBuffer frame{reinterpret_cast<std::uint8_t*>(pixels.data()), 640, 480, 1280, kRgb565};
  std::uint16_t value = 0;
  for (auto _ : state) {
    std::fill(pixels.begin(), pixels.end(), value += 0x0841);
    display.Present(frame, changed);
  }
  display.RestoreMode();
  display.SetExclusiveWindow(0);
}

void BM_PresentSpiderSizedChange(benchmark::State& state) {
  PresentRectangles(state, {RECT{224, 344, 384, 456}});
}
BENCHMARK(BM_PresentSpiderSizedChange);

void BM_PresentClockStrip(benchmark::State& state) {
  PresentRectangles(state, {RECT{544, 448, 640, 472}});
}
BENCHMARK(BM_PresentClockStrip);

void BM_PresentWholeFrame(benchmark::State& state) {
  PresentRectangles(state, {RECT{0, 0, 640, 480}});
}
BENCHMARK(BM_PresentWholeFrame);

}  // namespace
}  // namespace vortamis

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
