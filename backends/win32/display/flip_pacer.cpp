#include "display/flip_pacer.h"

namespace vortamis {
namespace {

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
constexpr DWORD CREATE_WAITABLE_TIMER_HIGH_RESOLUTION = 0x00000002;
#endif
constexpr DWORD kDefaultRefreshHz = 60;

LONGLONG Now() {
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  return now.QuadPart;
}

}  // namespace

FlipPacer::FlipPacer(DWORD refresh_hz) {
  LARGE_INTEGER frequency{};
  QueryPerformanceFrequency(&frequency);
  ticks_per_second_ = frequency.QuadPart;
  period_ = ticks_per_second_ / (refresh_hz > 1 ? refresh_hz : kDefaultRefreshHz);
  // A high-resolution timer where the system has one: a plain one waits whole ticks.
  timer_ = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                  TIMER_ALL_ACCESS);
  if (timer_ == nullptr) timer_ = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
}

FlipPacer::~FlipPacer() {
  if (timer_ != nullptr) CloseHandle(timer_);
}

void FlipPacer::AfterFlip() {
  const LONGLONG now = Now();
  // A flip that waited for the display comes about a period after the last one.
  if (last_flip_ != 0 && now - last_flip_ < period_ / 2) WaitUntil(last_flip_ + period_);
  last_flip_ = Now();
}

void FlipPacer::WaitUntil(LONGLONG deadline) {
  const LONGLONG remaining = deadline - Now();
  if (remaining <= 0) return;
  const LONGLONG hundred_ns = remaining * 10'000'000 / ticks_per_second_;
  LARGE_INTEGER due{};
  due.QuadPart = -hundred_ns;  // negative: relative to now
  if (timer_ != nullptr && SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE)) {
    WaitForSingleObject(timer_, INFINITE);
    return;
  }
  Sleep(static_cast<DWORD>(hundred_ns / 10'000));
}

}  // namespace vortamis
