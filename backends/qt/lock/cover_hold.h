#pragma once

namespace vortamis {

// Whether one of the windows that hold the screen (the saver window or a monitor's cover)
// is where it must be: mapped, a child of its home window (the Composite overlay window, or
// the root), and drawn on the screen rather than redirected off it. What went wrong decides
// the repair; the worst one seen since the last repair wins.
class CoverHold {
 public:
  enum class State {
    kInPlace,
    kUnmapped,
    kReparented,
    kRedirected,
    kDestroyed,
  };
  enum class Event {
    kUnmapped,
    kReparented,   // moved into a window other than its home
    kRedirected,   // drawn off the screen (Composite) by another client
    kDestroyed,
    kRepaired,
  };
  enum class Action {
    kNone,
    kQueueRepair,  // first harm since the last repair: repair once the event is over
  };
  // What puts the window back, by the harm done.
  enum class Repair {
    kNone,
    kMapRaise,
    kReparentHome,  // then mapped and raised
    kRemake,        // a new X window: the old one is gone, or another client redirects it
  };
  struct Step {
    State next;
    Action action;
  };

  static Step Next(State state, Event event);
  static Repair RepairOf(State state);

  Action On(Event event) {
    const Step step = Next(state_, event);
    state_ = step.next;
    return step.action;
  }
  State state() const { return state_; }
  Repair NeededRepair() const { return RepairOf(state_); }

 private:
  State state_ = State::kInPlace;
};

}  // namespace vortamis
