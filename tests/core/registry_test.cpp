/*
 * Checks how a registry value is turned into text, along with the platform query and the search
 * for a window caption. The registry tests fill the null system's store, read through GetRegValue
 * and then look at the counts of opens, queries and closes, which add up over a whole test. Those
 * counts show that a key is closed exactly when it was opened.
 */
#include <gtest/gtest.h>

#include "backends/null/null_runtime.h"
#include "system/module1.h"

namespace vortamis {
namespace {

constexpr const char* kDesktop = "Control Panel\\Desktop";
constexpr const char* kValue = "ScreenSaveUsePassword";

class GetRegValueTest : public ::testing::Test {
 protected:
  NullRuntime runtime;
  NullOs& os = runtime.os;
  // Needs runtime to be constructed first, so the order of these members matters.
  Module1 module{runtime.os};

  std::string Read(RegKeyHandle root = HKEY_CURRENT_USER) {
    return module.GetRegValue(root, kDesktop, kValue);
  }
};

// The number is padded to three digits and longer ones keep their first three: 1000 gives "100"
// and 0x01000000, which is 16777216, gives "167". The last case also shows that more than the low
// byte is read.
TEST_F(GetRegValueTest, DwordIsFormattedWithThreeDigits) {
  const struct {
    std::uint32_t value;
    const char* text;
  } cases[] = {{0, "000"}, {1, "001"}, {7, "007"}, {42, "042"}, {128, "128"},
               {255, "255"}, {999, "999"}, {1000, "100"}, {0x01000000, "167"}};
  for (const auto& c : cases) {
    os.SetRegDword(HKEY_CURRENT_USER, kDesktop, kValue, c.value);
    EXPECT_EQ(Read(), c.text) << c.value;
  }
}

// The last byte is dropped without looking at it, so binary "abc" loses its c. Data of no length
// must stay empty.
TEST_F(GetRegValueTest, StringsLoseTheirTerminatorAndOtherTypesTheirLastByte) {
  const struct {
    NullOs::RegValue value;
    const char* text;
  } cases[] = {
      {{REG_SZ, {'1', 0}}, "1"},
      {{REG_SZ, {0}}, ""},
      {{REG_SZ, {}}, ""},
      {{REG_EXPAND_SZ, {'%', 'A', '%', 0}}, "%A%"},
      {{REG_BINARY, {'a', 'b', 'c'}}, "ab"},
  };
  for (const auto& c : cases) {
    os.SetRegValue(HKEY_CURRENT_USER, kDesktop, kValue, c.value);
    EXPECT_EQ(Read(), c.text);
  }
}

TEST_F(GetRegValueTest, DataLongerThanTheBufferGivesEmptyTextAndClosesTheKey) {
  os.SetRegString(HKEY_CURRENT_USER, kDesktop, kValue, std::string(299, 'x'));
  EXPECT_EQ(Read(), "");
  // The failed read still closes its key; leaving early would leak the handle.
  EXPECT_EQ(os.reg_closes.size(), 1u);
  os.SetRegString(HKEY_CURRENT_USER, kDesktop, kValue, std::string(254, 'x'));
  EXPECT_EQ(Read(), std::string(254, 'x'));
}

// HKEY_CLASSES_ROOT and HKEY_DYN_DATA are the ends of the accepted range, 0x80000000 to
// 0x80000006. The rejected roots include the neighbours just outside, 0x7FFFFFFF and 0x80000007.
TEST_F(GetRegValueTest, RootGuardLeavesTheRegistryUntouched) {
  os.SetRegString(HKEY_CLASSES_ROOT, kDesktop, kValue, "1");
  os.SetRegString(HKEY_DYN_DATA, kDesktop, kValue, "6");
  EXPECT_EQ(Read(HKEY_CLASSES_ROOT), "1");
  EXPECT_EQ(Read(HKEY_DYN_DATA), "6");
  // Taken after the two valid reads, so any further open comes from a rejected root.
  const int opens = os.reg_opens;
  for (RegKeyHandle root : {0x80000007u, 0u, 1u, 0x100u, 0x7FFFFFFFu}) {
    EXPECT_EQ(Read(root), "") << root;
  }
  EXPECT_EQ(os.reg_opens, opens);
}

TEST_F(GetRegValueTest, MissingKeyIsNotClosedMissingValueIs) {
  EXPECT_EQ(Read(), "");
  EXPECT_EQ(os.reg_opens, 1);
  EXPECT_TRUE(os.reg_closes.empty());

  os.AddRegKey(HKEY_CURRENT_USER, kDesktop);
  EXPECT_EQ(Read(), "");
  // Still one query in total, so the earlier read without a key stopped at the open.
  EXPECT_EQ(os.reg_queries, 1);
  ASSERT_EQ(os.reg_closes.size(), 1u);
}

// The field starts at 0, and a failed query leaves it there, so 0 also stands for an unknown
// platform.
TEST(ReadPlatformId, TakesThePlatformFamilyAndKeepsZeroWhenTheCallFails) {
  NullRuntime runtime;
  Module1 module(runtime.os);
  EXPECT_EQ(module.PlatformId, 0);
  runtime.os.platform_id = VER_PLATFORM_WIN32_NT;
  module.ReadPlatformId();
  EXPECT_EQ(module.PlatformId, 2);

  NullRuntime failing;
  failing.os.version_fails = true;
  Module1 fresh(failing.os);
  fresh.ReadPlatformId();
  EXPECT_EQ(fresh.PlatformId, 0);
}

// The caption must match as a whole apart from case: without the space, "ScreenSaver Main Form" is
// a different caption and still free.
TEST(CaptionIsFree, LooksForTopLevelCaptionsWithoutRegardToCase) {
  NullRuntime runtime;
  Module1 module(runtime.os);
  EXPECT_EQ(module.CaptionIsFree("Screen Saver Main Form"), kTrue);
  runtime.os.AddForeignWindow(0x42, "SCREEN SAVER main form");
  EXPECT_EQ(module.CaptionIsFree("Screen Saver Main Form"), kFalse);
  EXPECT_EQ(module.CaptionIsFree("ScreenSaver Main Form"), kTrue);
}

}  // namespace
}  // namespace vortamis
