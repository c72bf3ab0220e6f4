// The lock's state tables: each event in each state, the state it leads to and what the
// guard must do; and the log of undos, which a flood must not turn into thousands of lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/qt/lock/cover_hold.h"
#include "backends/qt/lock/grab_hold.h"
#include "backends/qt/lock/top_hold.h"
#include "backends/qt/lock/undo_log.h"

namespace vortamis {
namespace {

TEST(GrabHoldTest, EveryEventInEveryState) {
  using S = GrabHold::State;
  using E = GrabHold::Event;
  using A = GrabHold::Action;
  struct Case {
    S state;
    E event;
    S next;
    A action;
  };
  const Case cases[] = {
      {S::kOff, E::kWanted, S::kTaking, A::kTry},
      {S::kOff, E::kUnwanted, S::kOff, A::kNone},
      // An ungrab or a grant seen while not wanted changes nothing.
      {S::kOff, E::kLost, S::kOff, A::kNone},
      {S::kOff, E::kTaken, S::kOff, A::kNone},
      {S::kOff, E::kRefusedLong, S::kOff, A::kNone},
      {S::kTaking, E::kTaken, S::kHeld, A::kRegained},
      {S::kTaking, E::kRefused, S::kTaking, A::kRetrySoon},
      {S::kTaking, E::kRefusedLong, S::kRefused, A::kShowNotice},
      {S::kTaking, E::kLost, S::kTaking, A::kRecover},
      {S::kTaking, E::kWanted, S::kTaking, A::kNone},
      {S::kTaking, E::kUnwanted, S::kOff, A::kRelease},
      // The notice is shown once, and goes with the grant.
      {S::kRefused, E::kRefusedLong, S::kRefused, A::kRetrySoon},
      {S::kRefused, E::kRefused, S::kRefused, A::kRetrySoon},
      {S::kRefused, E::kTaken, S::kHeld, A::kRegained},
      {S::kRefused, E::kLost, S::kRefused, A::kRecover},
      {S::kRefused, E::kUnwanted, S::kOff, A::kRelease},
      {S::kHeld, E::kLost, S::kTaking, A::kRecover},
      {S::kHeld, E::kTaken, S::kHeld, A::kNone},
      {S::kHeld, E::kRefused, S::kHeld, A::kNone},
      {S::kHeld, E::kWanted, S::kHeld, A::kNone},
      {S::kHeld, E::kUnwanted, S::kOff, A::kRelease},
  };
  for (const Case& c : cases) {
    const GrabHold::Step step = GrabHold::Next(c.state, c.event);
    EXPECT_EQ(step.next, c.next) << "state " << int(c.state) << " event " << int(c.event);
    EXPECT_EQ(step.action, c.action) << "state " << int(c.state) << " event " << int(c.event);
  }
}

TEST(TopHoldTest, EveryEventInEveryState) {
  using S = TopHold::State;
  using E = TopHold::Event;
  using A = TopHold::Action;
  struct Case {
    S state;
    E event;
    S next;
    A action;
  };
  const Case cases[] = {
      {S::kHeld, E::kCovered, S::kLost, A::kHideAndWait},
      {S::kHeld, E::kSettledCovered, S::kHeld, A::kNone},
      {S::kHeld, E::kSettledClear, S::kHeld, A::kNone},
      {S::kHeld, E::kUnwanted, S::kHeld, A::kNone},
      // A window that keeps raising itself keeps the wait going.
      {S::kLost, E::kCovered, S::kLost, A::kWaitAgain},
      {S::kLost, E::kSettledCovered, S::kLost, A::kWaitAgain},
      {S::kLost, E::kSettledClear, S::kHeld, A::kShow},
      {S::kLost, E::kUnwanted, S::kHeld, A::kStopWaiting},
  };
  for (const Case& c : cases) {
    const TopHold::Step step = TopHold::Next(c.state, c.event);
    EXPECT_EQ(step.next, c.next) << "state " << int(c.state) << " event " << int(c.event);
    EXPECT_EQ(step.action, c.action) << "state " << int(c.state) << " event " << int(c.event);
  }
}

TEST(CoverHoldTest, TheWorstHarmSinceTheLastRepairDecidesTheRepair) {
  using S = CoverHold::State;
  using E = CoverHold::Event;
  using A = CoverHold::Action;
  using R = CoverHold::Repair;
  struct Case {
    S state;
    E event;
    S next;
    A action;
    R repair;  // what the next state needs
  };
  const Case cases[] = {
      {S::kInPlace, E::kUnmapped, S::kUnmapped, A::kQueueRepair, R::kMapRaise},
      {S::kInPlace, E::kReparented, S::kReparented, A::kQueueRepair, R::kReparentHome},
      {S::kInPlace, E::kRedirected, S::kRedirected, A::kQueueRepair, R::kRemake},
      {S::kInPlace, E::kDestroyed, S::kDestroyed, A::kQueueRepair, R::kRemake},
      {S::kInPlace, E::kRepaired, S::kInPlace, A::kNone, R::kNone},
      // Reparenting unmaps first: the reparent, the worse, is what gets repaired.
      {S::kUnmapped, E::kReparented, S::kReparented, A::kNone, R::kReparentHome},
      {S::kReparented, E::kUnmapped, S::kReparented, A::kNone, R::kReparentHome},
      // A destroyed window is made anew, whatever else was done to it.
      {S::kUnmapped, E::kDestroyed, S::kDestroyed, A::kNone, R::kRemake},
      {S::kReparented, E::kDestroyed, S::kDestroyed, A::kNone, R::kRemake},
      {S::kDestroyed, E::kUnmapped, S::kDestroyed, A::kNone, R::kRemake},
      {S::kRedirected, E::kUnmapped, S::kRedirected, A::kNone, R::kRemake},
      {S::kRedirected, E::kDestroyed, S::kDestroyed, A::kNone, R::kRemake},
      {S::kDestroyed, E::kRepaired, S::kInPlace, A::kNone, R::kNone},
      {S::kReparented, E::kRepaired, S::kInPlace, A::kNone, R::kNone},
  };
  for (const Case& c : cases) {
    const CoverHold::Step step = CoverHold::Next(c.state, c.event);
    EXPECT_EQ(step.next, c.next) << "state " << int(c.state) << " event " << int(c.event);
    EXPECT_EQ(step.action, c.action) << "state " << int(c.state) << " event " << int(c.event);
    EXPECT_EQ(CoverHold::RepairOf(step.next), c.repair)
        << "state " << int(c.state) << " event " << int(c.event);
  }
}

TEST(UndoLogTest, AFloodWritesOneLineAndThenItsCount) {
  using Undo = UndoLog::Undo;
  std::vector<std::string> lines;
  UndoLog log([&](const std::string& line) { lines.push_back(line); });
  // A thousand raises in a second, an unmap among them.
  for (int i = 0; i < 1000; ++i) log.Note(Undo::kCovered, false, i);
  log.Note(Undo::kUnmapped, true, 500);
  EXPECT_TRUE(log.Summarize(4999)) << "the count was written before the quiet time was over";
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "vortamis: another client put a window over the saver window: raised again");
  EXPECT_EQ(lines[1], "vortamis: another client unmapped a monitor's cover: mapped again");
  EXPECT_FALSE(log.Summarize(5000));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2],
            "vortamis: another client put a window over the saver window: raised again "
            "(999 more times in 5 s)");
  // Once quiet, the next one is written at once.
  log.Note(Undo::kUnmapped, true, 20000);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[3], lines[1]);
  // A flood that goes on past the quiet time: its count, never a line of its own again.
  for (int t = 20000; t <= 26000; t += 100) log.Note(Undo::kUnmapped, true, t);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[4],
            "vortamis: another client unmapped a monitor's cover: mapped again "
            "(51 more times in 5 s)");
  // At the end, what is left is written whatever the time.
  EXPECT_FALSE(log.Summarize(26100, true));
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[5],
            "vortamis: another client unmapped a monitor's cover: mapped again "
            "(10 more times in 1 s)");
}

TEST(UndoLogTest, EachKindSaysWhatWasUndone) {
  using Undo = UndoLog::Undo;
  const std::pair<Undo, std::string> kinds[] = {
      {Undo::kCovered, "put a window over the saver window: raised again"},
      {Undo::kUnmapped, "unmapped the saver window: mapped again"},
      {Undo::kDestroyed, "destroyed the saver window: made anew"},
      {Undo::kReparented, "moved the saver window into another window: put back"},
      {Undo::kRedirected, "redirected the saver window off the screen: made anew"},
      {Undo::kMoved, "moved or resized the saver window: put back"},
      {Undo::kOverlayUnmapped,
       "unmapped the overlay window that holds the saver window: mapped again"},
      {Undo::kGrabTaken, "ended the saver's hold of the keyboard and the pointer: taken back"},
  };
  static_assert(std::size(kinds) == UndoLog::kKinds);
  for (const auto& [undo, what] : kinds) {
    EXPECT_EQ(UndoLog::Line(undo, false), "vortamis: another client " + what);
  }
}

}  // namespace
}  // namespace vortamis
