#include "backends/qt/xscreensaver/hack_options.h"

#include <gtest/gtest.h>

namespace vortamis {
namespace {

using Kind = HackOptions::Kind;

// One row of the table. The window is 0 unless the kind is kWindow, and an error text is expected
// for kError alone, so it needs no column.
struct OptionCase {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores and must
  // not be repeated.
  const char* name;
  std::vector<std::string> arguments;
  std::optional<std::string> xscreensaver_window;
  Kind kind;
  WindowHandle window;
};

class HackOptionTable : public testing::TestWithParam<OptionCase> {};

TEST_P(HackOptionTable, ReadsTheTarget) {
  const OptionCase& c = GetParam();
  const HackOptions options = ReadHackOptions(c.arguments, c.xscreensaver_window);
  EXPECT_EQ(options.kind, c.kind);
  EXPECT_EQ(options.window, c.window);
  // Checks both directions: an error must bring a text, and any other kind must leave it empty.
  EXPECT_EQ(options.error.empty(), c.kind != Kind::kError) << options.error;
}

// Says that no window id was given at all, which the optional keeps apart from a string that was
// given.
const std::optional<std::string> kUnset;

INSTANTIATE_TEST_SUITE_P(
    Options, HackOptionTable,
    testing::Values(
        OptionCase{"root", {"-root"}, kUnset, Kind::kRoot, 0},
        OptionCase{"root_double_dash", {"--root"}, kUnset, Kind::kRoot, 0},
        OptionCase{"window_id_hex", {"-window-id", "0x2c00001"}, kUnset, Kind::kWindow, 0x2c00001},
        OptionCase{"window_id_capital_hex", {"-window-id", "0X2C00001"}, kUnset, Kind::kWindow,
                   0x2c00001},
        OptionCase{"window_id_decimal", {"-window-id", "46137345"}, kUnset, Kind::kWindow,
                   0x2c00001},
        OptionCase{"window_id_double_dash", {"--window-id", "0x2c00001"}, kUnset, Kind::kWindow,
                   0x2c00001},
        OptionCase{"window_id_wins_after_root", {"-root", "-window-id", "0x123"}, kUnset,
                   Kind::kWindow, 0x123},
        OptionCase{"window_id_wins_before_root", {"--window-id", "0x123", "--root"},
                   std::optional<std::string>("0x456"), Kind::kWindow, 0x123},
        OptionCase{"root_env_hex", {"-root"}, std::optional<std::string>("0x2c00001"),
                   Kind::kWindow, 0x2c00001},
        OptionCase{"root_env_decimal", {"-root"}, std::optional<std::string>("46137345"),
                   Kind::kWindow, 0x2c00001},
        OptionCase{"root_env_empty", {"-root"}, std::optional<std::string>(""), Kind::kRoot, 0},
        OptionCase{"env_alone_is_no_hack", {"-fps"}, std::optional<std::string>("0x2c00001"),
                   Kind::kNone, 0},
        OptionCase{"daemon_options_ignored",
                   {"-install", "-visual", "default", "-fps", "-root"}, kUnset, Kind::kRoot, 0},
        OptionCase{"option_value_is_no_option", {"-visual", "-root"}, kUnset, Kind::kNone, 0},
        OptionCase{"max_id", {"-window-id", "0xffffffff"}, kUnset, Kind::kWindow, 0xffffffff},
        // The Windows switches keep their meaning.
        OptionCase{"saver_switch", {"/s"}, kUnset, Kind::kNone, 0},
        OptionCase{"saver_switch_then_root", {"/S", "-root"}, kUnset, Kind::kNone, 0},
        OptionCase{"config_switch", {"/c"}, kUnset, Kind::kNone, 0},
        OptionCase{"preview_switch", {"/p", "-window-id", "0x10"}, kUnset, Kind::kNone, 0},
        OptionCase{"password_switch", {"/a", "-root"}, kUnset, Kind::kNone, 0},
        OptionCase{"empty_line", {}, std::optional<std::string>("0x2c00001"), Kind::kNone, 0},
        OptionCase{"other_switch", {"-r"}, kUnset, Kind::kNone, 0},
        // Bad ids.
        OptionCase{"id_missing", {"-window-id"}, kUnset, Kind::kError, 0},
        OptionCase{"id_not_a_number", {"-window-id", "abc"}, kUnset, Kind::kError, 0},
        OptionCase{"id_bad_hex_digit", {"-window-id", "0x12g"}, kUnset, Kind::kError, 0},
        OptionCase{"id_bare_hex_prefix", {"-window-id", "0x"}, kUnset, Kind::kError, 0},
        OptionCase{"id_zero", {"-window-id", "0"}, kUnset, Kind::kError, 0},
        OptionCase{"id_negative", {"-window-id", "-5"}, kUnset, Kind::kError, 0},
        OptionCase{"id_out_of_range", {"-window-id", "0x100000000"}, kUnset, Kind::kError, 0},
        OptionCase{"id_decimal_out_of_range", {"-window-id", "4294967296"}, kUnset, Kind::kError,
                   0},
        OptionCase{"env_not_a_number", {"-root"}, std::optional<std::string>("screen"),
                   Kind::kError, 0},
        OptionCase{"env_zero", {"--root"}, std::optional<std::string>("0x0"), Kind::kError, 0},
        // The music options are read in hack mode only, and a file must be named.
        OptionCase{"music_alone_is_no_hack", {"-music", "-music-file", "a.mid"}, kUnset,
                   Kind::kNone, 0},
        OptionCase{"music_with_root", {"-no-music", "-root", "-music-file", "-root"}, kUnset,
                   Kind::kRoot, 0},
        OptionCase{"music_file_missing", {"-root", "-music-file"}, kUnset, Kind::kError, 0}),
    [](const testing::TestParamInfo<OptionCase>& case_info) { return std::string(case_info.param.name); });

}  // namespace
}  // namespace vortamis
