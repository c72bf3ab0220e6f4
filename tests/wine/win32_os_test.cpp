// The Win32 OS functions against the real registry under Wine, and the command-line split.
// The values are put in place with `wine reg add` by registry_test.sh.
#include <gtest/gtest.h>

#include "system/module1.h"

namespace {
// Taken before the platform headers, whose macro of the same name is a pointer.
constexpr vortamis::RegKeyHandle kCurrentUser = vortamis::HKEY_CURRENT_USER;
constexpr char kTestKey[] = "Software\\Vortamis Screen Saver Tests";
}  // namespace

#include "backends/win32/command_line.h"
#include "backends/win32/counter_time.h"
#include "backends/win32/display/text.h"
#include "backends/win32/win32_os.h"

namespace vortamis {
namespace {

// The 64-bit tick count on Windows XP, from the performance counter: exact, and without
// overflow however long the machine has run.
TEST(CounterMilliseconds, CountsWholeMillisecondsAtEveryRate) {
  constexpr std::uint64_t kDayMs = 24ull * 3600 * 1000;
  struct Case {
    std::uint64_t count;
    std::uint64_t per_second;
    std::uint64_t expected_ms;
  };
  const Case cases[] = {
      {0, 10'000'000, 0},
      {9'999, 10'000'000, 0},                    // under a millisecond
      {10'000, 10'000'000, 1},
      {3'579'545, 3'579'545, 1000},             // the ACPI timer's rate
      {3'579'545 + 3'579, 3'579'545, 1000},     // 3 579 ticks: 0.9999 ms
      {3'000'000'000ull * 400 * 86'400, 3'000'000'000, 400 * kDayMs},  // 400 days at 3 GHz
      {~0ull, 1'000'000'000, 18'446'744'073'709ull},  // the counter's last value at 1 GHz
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CounterMilliseconds(c.count, c.per_second), c.expected_ms)
        << c.count << " ticks at " << c.per_second << " a second";
  }
}

void SetValue(HKEY key, const wchar_t* name, DWORD type, const void* data, std::size_t size) {
  ASSERT_EQ(RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data),
                           static_cast<DWORD>(size)),
            ERROR_SUCCESS);
}

void SetText(HKEY key, const wchar_t* name, DWORD type, const std::wstring& text) {
  SetValue(key, name, type, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
}

TEST(GetRegValueUnderWine, ReadsTheValuesAsTheCoreFormatsThem) {
  const std::wstring wide_key(L"Software\\Vortamis Screen Saver Tests");
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, wide_key.c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // A UTF-16 value read back as UTF-8, with the size counting bytes and the terminator.
  SetText(key, L"Accented", REG_SZ, L"Gr\u00f6\u00dfe");
  // 254 characters and the terminator fill the 255-byte buffer; one more does not fit.
  SetText(key, L"Fills255", REG_SZ, std::wstring(254, L'x'));
  SetText(key, L"Needs256", REG_SZ, std::wstring(255, L'x'));
  SetText(key, L"Needs300", REG_SZ, std::wstring(299, L'x'));
  SetText(key, L"Empty", REG_SZ, L"");
  SetText(key, L"Expandable", REG_EXPAND_SZ, L"%SystemRoot%\\x");
  const DWORD zero = 0;
  SetValue(key, L"Dword0", REG_DWORD, &zero, sizeof zero);
  RegCloseKey(key);

  const std::string fills_255(254, 'x');
  const struct {
    const char* value_name;
    const char* expected;
  } cases[] = {
      {"StringOne", "1"},
      {"Dword128", "128"},
      {"Dword0", "000"},
      {"Missing", ""},
      {"Accented", "Gr\xc3\xb6\xc3\x9f" "e"},
      {"Fills255", fills_255.c_str()},
      {"Needs256", ""},
      {"Needs300", ""},
      {"Empty", ""},
      {"Expandable", "%SystemRoot%\\x"},
  };
  Win32Os os;
  Module1 module(os);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value_name);
    EXPECT_EQ(module.GetRegValue(kCurrentUser, kTestKey, c.value_name), c.expected);
  }
}

TEST(ArgumentsAfterProgramPath, SkipsThePathAndTheBlanksAfterIt) {
  const struct {
    const wchar_t* command_line;
    const wchar_t* arguments;
  } cases[] = {
      {L"\"C:\\Program Files\\vortamis.scr\" /s", L"/s"},
      {L"\"C:\\Program Files\\vortamis.scr\"/p 1234", L"/p 1234"},
      {L"C:\\WINDOWS\\vortamis.scr \t /c:4321", L"/c:4321"},
      {L"vortamis.scr", L""},
      {L"vortamis.scr   ", L""},
      {L"\"C:\\unterminated /s", L""},
      {L"", L""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WideToUtf8(ArgumentsAfterProgramPath(c.command_line)), WideToUtf8(c.arguments))
        << "from: " << WideToUtf8(c.command_line);
  }
}

}  // namespace
}  // namespace vortamis
