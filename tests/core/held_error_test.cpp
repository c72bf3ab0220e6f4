#include "platform/held_error.h"

#include <gtest/gtest.h>

#include <new>

#include "platform/error.h"

namespace vortamis {
namespace {

[[noreturn]] void Fail(std::int32_t number) { throw PlatformError(number, "failed"); }

// The number of the error RaiseHeld raises; 0 when it raises none.
std::int32_t RaisedNumber(HeldError& held) {
  try {
    held.RaiseHeld();
  } catch (const PlatformError& error) {
    return error.Number();
  }
  return 0;
}

TEST(HeldError, AHandlerThatReturnsLeavesNothingToRaise) {
  HeldError held;
  int runs = 0;
  EXPECT_TRUE(held.Run([&] { ++runs; }));
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(held.Any());
  EXPECT_NO_THROW(held.RaiseHeld());
}

TEST(HeldError, TheFirstErrorWinsAndIsRaisedOnce) {
  HeldError held;
  EXPECT_FALSE(held.Run([] { Fail(error_number::kObjectNotSet); }));
  EXPECT_FALSE(held.Run([] { Fail(error_number::kOverflow); }));
  EXPECT_TRUE(held.Run([] {}));  // a handler that returns keeps what is held
  EXPECT_TRUE(held.Any());
  EXPECT_EQ(RaisedNumber(held), error_number::kObjectNotSet);
  EXPECT_FALSE(held.Any());
  EXPECT_EQ(RaisedNumber(held), 0);
  // Once raised, the next error is held anew.
  EXPECT_FALSE(held.Run([] { Fail(error_number::kOverflow); }));
  EXPECT_EQ(RaisedNumber(held), error_number::kOverflow);
}

TEST(HeldError, AnyErrorIsHeldAsItself) {
  HeldError held;
  held.Run([] { throw std::bad_alloc(); });
  EXPECT_THROW(held.RaiseHeld(), std::bad_alloc);
}

// A handler that processes pending events (the frame loop) raises what was held during
// them; the dispatch around it holds that error in turn, until its caller raises it.
TEST(HeldError, AnErrorRaisedFromANestedDispatchIsHeldByTheOuterOne) {
  HeldError held;
  bool went_on = false;
  EXPECT_FALSE(held.Run([&] {
    EXPECT_FALSE(held.Run([] { Fail(error_number::kObjectNotSet); }));
    held.RaiseHeld();
    went_on = true;
  }));
  EXPECT_FALSE(went_on);
  EXPECT_EQ(RaisedNumber(held), error_number::kObjectNotSet);
}

}  // namespace
}  // namespace vortamis
