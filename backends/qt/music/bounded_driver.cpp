#include "backends/qt/music/bounded_driver.h"

#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

#include "backends/qt/music/finish_within.h"
#include "backends/qt/music/fluid_engine.h"
#include "backends/qt/music/fluid_library.h"
#include "platform/error.h"

namespace vortamis {
namespace {

// One open on a thread of its own: what it came to, and whether anyone still waits for it.
struct OpenAttempt {
  std::mutex mutex;
  bool finished = false;
  bool abandoned = false;
  fluid_audio_driver_t* driver = nullptr;
  std::exception_ptr failure;
};

}  // namespace

fluid_audio_driver_t* OpenDriverWithin(const std::shared_ptr<const FluidLibrary>& library,
                                       fluid_settings_t* settings, fluid_synth_t* synth,
                                       const FluidOutput& output, bool& left_behind) {
  auto attempt = std::make_shared<OpenAttempt>();
  FinishesWithin(kOutputOpenLimit, [attempt, library, settings, synth, output] {
    fluid_audio_driver_t* opened = nullptr;
    std::exception_ptr failure;
    try {
      opened = OpenDriver(*library, settings, synth, output);
    } catch (...) {
      failure = std::current_exception();
    }
    const std::lock_guard lock(attempt->mutex);
    if (attempt->abandoned) {
      if (opened) library->delete_fluid_audio_driver(opened);
      return;
    }
    attempt->finished = true;
    attempt->driver = opened;
    attempt->failure = failure;
  });
  const std::lock_guard lock(attempt->mutex);
  if (!attempt->finished) {
    attempt->abandoned = true;
    left_behind = true;
    throw PlatformError(dserr::kNoDriver,
                        "the audio output does not answer: check that the sound server runs");
  }
  if (attempt->failure) std::rethrow_exception(attempt->failure);
  return attempt->driver;
}

bool StopDriverWithin(const FluidLibrary& fluid, fluid_audio_driver_t* driver) {
  return FinishesWithin(kOutputStopLimit,
                        [remove = fluid.delete_fluid_audio_driver, driver] { remove(driver); });
}

std::shared_future<void> CloseInBackground(std::shared_ptr<const FluidLibrary> library,
                                           fluid_settings_t* settings, fluid_synth_t* synth,
                                           fluid_audio_driver_t* driver) {
  auto closed = std::make_shared<std::promise<void>>();
  std::shared_future<void> done = closed->get_future().share();
  const auto close = [library, settings, synth, driver, closed] {
    library->delete_fluid_audio_driver(driver);
    library->delete_fluid_synth(synth);
    library->delete_fluid_settings(settings);
    closed->set_value();
  };
  try {
    std::thread(close).detach();
  } catch (const std::system_error&) {
    close();  // no thread to be had: closed here, unbounded, rather than never
  }
  return done;
}

}  // namespace vortamis
