#include "backends/qt/lock/top_hold.h"

namespace vortamis {

TopHold::Step TopHold::Next(State state, Event event) {
  using S = State;
  using E = Event;
  using A = Action;
  switch (event) {
    case E::kUnwanted:
      return {S::kHeld, state == S::kLost ? A::kStopWaiting : A::kNone};
    case E::kCovered:
      return {S::kLost, state == S::kLost ? A::kWaitAgain : A::kHideAndWait};
    case E::kSettledCovered:
      return state == S::kLost ? Step{S::kLost, A::kWaitAgain} : Step{S::kHeld, A::kNone};
    case E::kSettledClear:
      return state == S::kLost ? Step{S::kHeld, A::kShow} : Step{S::kHeld, A::kNone};
  }
  return {state, A::kNone};
}

}  // namespace vortamis
