// The Win32 OS functions against the real registry under Wine, and the command-line split.
// The values are put in place with `wine reg add` by registry_test.sh.
#include <gtest/gtest.h>

#include "system/module1.h"

namespace {
// Taken before the platform headers, whose macro of the same name is a pointer.
constexpr vortamis::RegKeyHandle kCurrentUser = vortamis::HKEY_CURRENT_USER;
constexpr char kTestKey[] = "Software\\Vortamis Screen Saver Tests";
}  // namespace

#include "command_line.h"
#include "display/text.h"
#include "win32_os.h"

namespace vortamis {
namespace {

TEST(GetRegValueUnderWine, ReadsTheValuesAsTheCoreFormatsThem) {
  // A UTF-16 value read back as UTF-8, with the size counting bytes and the terminator.
  const std::wstring wide_key(L"Software\\Vortamis Screen Saver Tests");
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, wide_key.c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const std::wstring accented(L"Gr\u00f6\u00dfe");
  ASSERT_EQ(RegSetValueExW(key, L"Accented", 0, REG_SZ,
                           reinterpret_cast<const BYTE*>(accented.c_str()),
                           static_cast<DWORD>((accented.size() + 1) * sizeof(wchar_t))),
            ERROR_SUCCESS);
  RegCloseKey(key);

  const struct {
    const char* value_name;
    const char* expected;
  } cases[] = {
      {"StringOne", "1"},
      {"Dword128", "128"},
      {"Missing", ""},
      {"Accented", "Gr\xc3\xb6\xc3\x9f" "e"},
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
