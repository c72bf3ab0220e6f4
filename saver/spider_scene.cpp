/*
 * Draws one frame of the saver and works out how long it may stay up. RenderFrame wipes the old
 * pose, moves the spider when 70 ms have passed, draws figure and clock on Canvas, copies that to
 * BackBuffer and flips. The wipe must precede the move, because it finds the old pose through
 * SpiderX.
 */
#include "saver/saver_form.h"

#include <algorithm>
#include <cstdlib>

#include "platform/directx/pixels.h"
#include "saver/spider.h"

namespace vortamis {
namespace {

constexpr std::uint32_t kMoveInterval_ms = 70;
constexpr std::int32_t kSecond_ms = 1000;

}  // namespace

bool SaverForm::MoveIsDue(std::int32_t tick) const {
  // Unsigned difference: the count may wrap or turn negative during a run.
  const auto elapsed_ms =
      static_cast<std::uint32_t>(tick) - static_cast<std::uint32_t>(LastMoveTick.value_or(0));
  return elapsed_ms >= kMoveInterval_ms;
}

std::int32_t SaverForm::NextChangeTick(std::int32_t clock_tick, const LocalTime& clock) const {
  // Past this line the move lies ahead, so move_due - now cannot wrap to a huge wait.
  if (MoveIsDue(clock_tick)) return clock_tick;
  // Unsigned arithmetic, as in MoveIsDue: the count may wrap.
  const auto now = static_cast<std::uint32_t>(clock_tick);
  const auto move_due = static_cast<std::uint32_t>(LastMoveTick.value_or(0)) + kMoveInterval_ms;
  const auto second_turns = now + static_cast<std::uint32_t>(kSecond_ms - clock.millisecond);
  // With the last move at 1000 and the clock read at 1030 showing 980 ms, the waits are 40 and 20,
  // so the result is 1050.
  const std::uint32_t first = std::min(move_due - now, second_turns - now);
  return static_cast<std::int32_t>(now + first);
}

void SaverForm::RenderFrame() {
  DzesVortami();
  if (MoveIsDue(dx->TickCount())) {
    LastMoveTick = dx->TickCount();
    MoveVortami();
  }
  // The tick that goes with the clock's reading: together they tell when its second turns.
  const std::int32_t clock_tick = dx->TickCount();
  const LocalTime clock = Runtime().Now();
  ZiimeeVortami(clock);
  RECT whole{0, 0, ddsdBack.lWidth, ddsdBack.lHeight};
  BackBuffer.BltFast(0, 0, Canvas, whole, DDBLTFAST_WAIT);
  dx->HoldPictureUntil(NextChangeTick(clock_tick, clock));
  Primary.Flip(nullptr, DDFLIP_WAIT);
}

void SaverForm::DzesVortami() {
  Canvas.SetForeColor(kBlack);
  Canvas.DrawLine(SpiderX + 300, SpiderY + 400, 300, 200);
  Canvas.SetFillColor(kBlack);
  Canvas.DrawBox(SpiderX + 230, SpiderY + 350, SpiderX + 370, SpiderY + 450);
  // Clears the strip where the clock's text starts, at 550, 450.
  Canvas.DrawBox(55, 450, 640, 480);
  Canvas.SetForeColor(kWhite);
}

void SaverForm::MoveVortami() {
  SpiderX = static_cast<std::int16_t>(SpiderX + SwingStep);
  // Turns the swing once it has passed 14: with a step of 5, 10 goes to 15 and the next move
  // returns to 10.
  if (std::abs(SpiderX) > 14) SwingStep = static_cast<std::int16_t>(-SwingStep);
  FrameNo = static_cast<std::int16_t>(FrameNo == 32766 ? 0 : FrameNo + 1);
}

void SaverForm::ZiimeeVortami(const LocalTime& clock) {
  DrawSpider(Canvas, SpiderX, SpiderY, FrameNo, kSceneColours);
  Canvas.SetForeColor(kClockColour);
  Canvas.DrawText(550, 450, ClockText(clock), false);
}

}  // namespace vortamis
