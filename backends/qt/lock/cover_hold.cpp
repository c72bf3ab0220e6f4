#include "backends/qt/lock/cover_hold.h"

namespace vortamis {
namespace {

// The harms by how much they take to repair.
int Weight(CoverHold::State state) { return static_cast<int>(state); }

CoverHold::State HarmOf(CoverHold::Event event) {
  using S = CoverHold::State;
  using E = CoverHold::Event;
  switch (event) {
    case E::kUnmapped:
      return S::kUnmapped;
    case E::kReparented:
      return S::kReparented;
    case E::kRedirected:
      return S::kRedirected;
    case E::kDestroyed:
      return S::kDestroyed;
    case E::kRepaired:
      break;
  }
  return S::kInPlace;
}

}  // namespace

CoverHold::Step CoverHold::Next(State state, Event event) {
  if (event == Event::kRepaired) return {State::kInPlace, Action::kNone};
  const State harm = HarmOf(event);
  const State worst = Weight(harm) > Weight(state) ? harm : state;
  return {worst, state == State::kInPlace ? Action::kQueueRepair : Action::kNone};
}

CoverHold::Repair CoverHold::RepairOf(State state) {
  switch (state) {
    case State::kInPlace:
      return Repair::kNone;
    case State::kUnmapped:
      return Repair::kMapRaise;
    case State::kReparented:
      return Repair::kReparentHome;
    case State::kRedirected:
    case State::kDestroyed:
      return Repair::kRemake;
  }
  return Repair::kNone;
}

}  // namespace vortamis
