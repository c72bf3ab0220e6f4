#pragma once

namespace vortamis {

// Whether the protected windows are on top of everything. Once another window was seen over
// them, they count as on top again only after staying so a while: a window that keeps
// raising itself over the saver meets a black screen and no prompt.
class TopHold {
 public:
  enum class State {
    kHeld,
    kLost,  // covered, or not yet on top long enough
  };
  enum class Event {
    kCovered,          // a window over ours, or ours obscured
    kSettledCovered,   // the wait is over, and ours are still covered
    kSettledClear,     // the wait is over, and nothing covers ours
    kUnwanted,
  };
  enum class Action {
    kNone,
    kHideAndWait,  // black, the prompt hidden; start the wait
    kWaitAgain,    // start the wait anew
    kShow,         // on top again: the scene and the prompt may show
    kStopWaiting,
  };
  struct Step {
    State next;
    Action action;
  };

  static Step Next(State state, Event event);

  Action On(Event event) {
    const Step step = Next(state_, event);
    state_ = step.next;
    return step.action;
  }
  bool Lost() const { return state_ == State::kLost; }

 private:
  State state_ = State::kHeld;
};

}  // namespace vortamis
