// The frame loop's cost without its wait: what one pass spends between two refreshes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>

#include "app/program.h"
#include "backends/null/null_runtime.h"

namespace vortamis {
namespace {

// A running saver whose frame loop the benchmark drives one pass at a time.
class RunningSaver {
 public:
  RunningSaver() {
    runtime_.command_line = "/s";
    runtime_.on_do_events = [this] {
      if (!form_) form_ = &program_->MainForm();
      form_->Running = kFalse;  // leave the loop after the first pass; the form stays set up
    };
    program_ = std::make_unique<Program>(runtime_);
    // The run ends after its first pass, but its surfaces stay in the form's fields, so
    // RenderFrame can go on drawing into them.
    program_->Start();
  }

  Form1& Form() { return program_->MainForm(); }

 private:
  NullRuntime runtime_;
  std::unique_ptr<Program> program_;
  Form1* form_ = nullptr;
};

void BM_FramePassUnchanged(benchmark::State& state) {
  RunningSaver saver;
  Form1& form = saver.Form();
  for (auto _ : state) form.RenderFrame();
}
BENCHMARK(BM_FramePassUnchanged);

void BM_FramePassWithSmallChange(benchmark::State& state) {
  RunningSaver saver;
  Form1& form = saver.Form();
  std::int32_t color = 0;
  for (auto _ : state) {
    form.Canvas.SetFillColor(color);
    form.Canvas.SetForeColor(color);
    form.Canvas.DrawBox(230, 350, 370, 450);  // the size of the spider's box
    color ^= 0xFFFFFF;
    form.RenderFrame();
  }
}
BENCHMARK(BM_FramePassWithSmallChange);

// As the running saver meets it: after a refresh period asleep, with the caches gone cold.
void BM_FramePassAfterRefreshWait(benchmark::State& state) {
  RunningSaver saver;
  Form1& form = saver.Form();
  for (auto _ : state) {
    state.PauseTiming();
    std::this_thread::sleep_for(std::chrono::microseconds(16667));
    state.ResumeTiming();
    form.RenderFrame();
  }
}
BENCHMARK(BM_FramePassAfterRefreshWait)->Iterations(300);

// Every pass with a move of the spider, as every pass of the running saver but the clock's;
// the gap before each pass is none, a refresh period of busy waiting, or one asleep. Caches
// lost while busy waiting were taken by the machine's other work, not by the sleep.
enum class Gap { kNone, kBusy, kAsleep };

void BM_FramePassWithMove(benchmark::State& state) {
  RunningSaver saver;
  Form1& form = saver.Form();
  const auto gap = static_cast<Gap>(state.range(0));
  constexpr auto kRefresh = std::chrono::microseconds(16667);
  for (auto _ : state) {
    if (gap != Gap::kNone) {
      state.PauseTiming();
      if (gap == Gap::kAsleep) {
        std::this_thread::sleep_for(kRefresh);
      } else {
        const auto end = std::chrono::steady_clock::now() + kRefresh;
        while (std::chrono::steady_clock::now() < end) {
        }
      }
      state.ResumeTiming();
    }
    form.LastMoveTick = form.dx->TickCount() - 1000;  // the move is due
    form.RenderFrame();
  }
}
BENCHMARK(BM_FramePassWithMove)->Arg(static_cast<int>(Gap::kNone));
BENCHMARK(BM_FramePassWithMove)->Arg(static_cast<int>(Gap::kBusy))->Iterations(300);
BENCHMARK(BM_FramePassWithMove)->Arg(static_cast<int>(Gap::kAsleep))->Iterations(300);


}  // namespace
}  // namespace vortamis
