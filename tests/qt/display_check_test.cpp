#include "backends/qt/x11/display_check.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace vortamis {
namespace {

// Sets an environment variable (nullptr: unsets it) for the test's length.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnvironment() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Only a display that cannot open counts, and only when Qt would take X11: tests on the
// offscreen platform, by argument or environment, stay untouched.
TEST(X11DisplayCheck, AsksOnlyWhenQtWouldTakeX11) {
  const struct {
    const char* what;
    std::vector<std::string> arguments;
    const char* platform;  // QT_QPA_PLATFORM; nullptr: unset
    bool problem;
  } cases[] = {
      {"the default platform", {"/s"}, nullptr, true},
      {"xcb named", {"-root"}, "xcb", true},
      {"xcb with an option", {"/c"}, "xcb:nomitshm", true},
      {"offscreen named", {"/s"}, "offscreen", false},
      {"a fallback after xcb", {"/s"}, "xcb;offscreen", false},
      {"offscreen as an argument", {"-platform", "offscreen", "/s"}, "xcb", false},
      {"offscreen as a double-dash argument", {"--platform", "offscreen"}, nullptr, false},
      {"xcb as an argument over offscreen", {"-platform", "xcb", "/s"}, "offscreen", true},
  };
  const ScopedEnvironment no_display("DISPLAY", nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ScopedEnvironment platform("QT_QPA_PLATFORM", c.platform);
    const std::optional<std::string> problem = X11DisplayProblem(c.arguments);
    EXPECT_EQ(problem, c.problem ? std::optional<std::string>(
                                       "no X display could be opened (DISPLAY is not set)")
                                 : std::nullopt);
  }
}

TEST(X11DisplayCheck, NamesTheDisplayThatDidNotOpen) {
  const ScopedEnvironment platform("QT_QPA_PLATFORM", nullptr);
  const ScopedEnvironment display("DISPLAY", "/nonexistent/socket:0");
  EXPECT_EQ(X11DisplayProblem({"/s"}),
            "no X display could be opened at \"/nonexistent/socket:0\"");
  // The -display argument wins over DISPLAY, as it does in Qt.
  EXPECT_EQ(X11DisplayProblem({"-display", "/nonexistent/other:0", "/s"}),
            "no X display could be opened at \"/nonexistent/other:0\"");
}

}  // namespace
}  // namespace vortamis
