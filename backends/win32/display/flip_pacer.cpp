#include "backends/win32/display/flip_pacer.h"

#include "backends/win32/entry_point.h"

namespace vortamis {
namespace {

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
constexpr DWORD CREATE_WAITABLE_TIMER_HIGH_RESOLUTION = 0x00000002;
#endif
constexpr DWORD kDefaultRefreshHz = 60;
using CreateWaitableTimerExWFunction = HANDLE(WINAPI*)(LPSECURITY_ATTRIBUTES, LPCWSTR, DWORD,
                                                       DWORD);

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
  // A high-resolution timer where the system has one (Windows 10 1803 on): a plain one waits
  // whole ticks. Windows XP has only the plain one, and not through this entry point.
  const auto create_ex =
      LaterKernelEntryPoint<CreateWaitableTimerExWFunction>("CreateWaitableTimerExW");
  if (create_ex != nullptr) {
    timer_ = create_ex(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
  }
  if (timer_ == nullptr) timer_ = CreateWaitableTimerW(nullptr, FALSE, nullptr);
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
