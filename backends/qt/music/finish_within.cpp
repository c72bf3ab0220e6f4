#include "backends/qt/music/finish_within.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace vortamis {

bool FinishesWithin(std::chrono::milliseconds limit, std::function<void()> job) {
  struct Done {
    std::mutex mutex;
    std::condition_variable signal;
    bool done = false;
  };
  auto done = std::make_shared<Done>();
  std::thread worker;
  try {
    worker = std::thread([done, job] {
      job();
      {
        const std::lock_guard lock(done->mutex);
        done->done = true;
      }
      done->signal.notify_all();
    });
  } catch (const std::system_error&) {
    job();  // no thread to be had: the job runs here, unbounded, rather than not at all
    return true;
  }
  std::unique_lock lock(done->mutex);
  if (done->signal.wait_for(lock, limit, [&done] { return done->done; })) {
    lock.unlock();
    worker.join();
    return true;
  }
  worker.detach();
  return false;
}

}  // namespace vortamis
