#pragma once

namespace vortamis {

// Whether the protected window holds the keyboard and the pointer. The server refuses a
// grab while another client holds one, and ends ours when the window stops being viewable.
class GrabHold {
 public:
  enum class State {
    kOff,      // not wanted
    kTaking,   // wanted, not held yet: retried until the server grants it
    kRefused,  // refused for so long that the screen says why
    kHeld,
  };
  enum class Event {
    kWanted,
    kUnwanted,
    kTaken,         // the server granted the grab
    kRefused,       // it refused it
    kRefusedLong,   // it refused it again, past the time after which the screen says so
    kLost,          // the grab ended while wanted (the window unmapped, an ungrab seen)
  };
  enum class Action {
    kNone,
    kTry,          // ask for the grab now
    kRetrySoon,    // ask again shortly
    kShowNotice,   // say on the screen that another program holds the input; retry soon
    kRegained,     // held now: what waited for it may show
    kRelease,      // let the grab go
    kRecover,      // put the window back where it holds the grab, then ask again
  };
  struct Step {
    State next;
    Action action;
  };

  // The table: what `event` does in `state`.
  static Step Next(State state, Event event);

  Action On(Event event) {
    const Step step = Next(state_, event);
    state_ = step.next;
    return step.action;
  }
  State state() const { return state_; }
  bool Held() const { return state_ == State::kHeld; }
  bool NoticeShown() const { return state_ == State::kRefused; }

 private:
  State state_ = State::kOff;
};

}  // namespace vortamis
