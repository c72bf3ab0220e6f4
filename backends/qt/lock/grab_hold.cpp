#include "backends/qt/lock/grab_hold.h"

namespace vortamis {

GrabHold::Step GrabHold::Next(State state, Event event) {
  using S = State;
  using E = Event;
  using A = Action;
  if (event == E::kUnwanted) return {S::kOff, state == S::kOff ? A::kNone : A::kRelease};
  switch (state) {
    case S::kOff:
      return event == E::kWanted ? Step{S::kTaking, A::kTry} : Step{S::kOff, A::kNone};
    case S::kTaking:
    case S::kRefused:
      switch (event) {
        case E::kTaken:
          return {S::kHeld, A::kRegained};
        case E::kRefused:
          return {state, A::kRetrySoon};
        case E::kRefusedLong:
          return {S::kRefused, state == S::kRefused ? A::kRetrySoon : A::kShowNotice};
        case E::kLost:
          return {state, A::kRecover};
        default:
          return {state, A::kNone};
      }
    case S::kHeld:
      // Ungrabbed: the notice waits for the refusals to last again.
      return event == E::kLost ? Step{S::kTaking, A::kRecover} : Step{S::kHeld, A::kNone};
  }
  return {state, A::kNone};
}

}  // namespace vortamis
