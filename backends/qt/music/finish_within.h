#pragma once

#include <chrono>
#include <functional>

namespace vortamis {

// Runs `job` on a thread of its own and waits for it at most `limit`. True when it finished
// in time; otherwise its thread is left to finish whenever it can, or never, while the
// caller goes on: `job` must then own, or find kept alive, everything it uses.
bool FinishesWithin(std::chrono::milliseconds limit, std::function<void()> job);

}  // namespace vortamis
