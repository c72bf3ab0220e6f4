// The dialog's file chooser through the real GetOpenFileNameW under Wine: a thread of the
// test plays the user in the chooser while the dialog's handler waits in it.
#include <filesystem>
#include <fstream>
#include <thread>

#include "backends/win32/display/text.h"
#include "config/settings_store.h"
#include "config_dialog_fixture.h"
// After the platform headers they build on: the extended combo box, the chooser's control
// numbers.
#include <commctrl.h>
#include <dlgs.h>

namespace vortamis {
namespace {

// One opening of the chooser: what the user does in it, and what it showed on opening.
struct ChooserVisit {
  int pick_filter = -1;       // a row of the filter list to pick, or -1
  std::wstring file;          // typed into the file-name field
  bool confirm = false;       // the Open button, else Cancel
  bool seen = false;
  std::wstring file_field;    // the file-name field as it opened, trailing blanks dropped
  int filter_shown = -1;      // the filter row selected as it opened
};

HWND WaitForChooser() {
  for (int tries = 0; tries < 100; ++tries) {
    HWND chooser = FindWindowW(L"#32770", L"Choose music file");
    if (chooser != nullptr && IsWindowVisible(chooser)) return chooser;
    Sleep(100);
  }
  return nullptr;
}

// The file-name field: the edit of an extended combo box in the newer layout, a plain
// edit in the older.
HWND FileField(HWND chooser) {
  if (HWND combo = GetDlgItem(chooser, cmb13)) {
    if (auto edit = reinterpret_cast<HWND>(SendMessageW(combo, CBEM_GETEDITCONTROL, 0, 0))) {
      return edit;
    }
    if (HWND edit = FindWindowExW(combo, nullptr, L"Edit", nullptr)) return edit;
  }
  return GetDlgItem(chooser, edt1);
}

void Visit(ChooserVisit& visit) {
  const HWND chooser = WaitForChooser();
  if (chooser == nullptr) return;
  visit.seen = true;
  const HWND field = FileField(chooser);
  const HWND filters = GetDlgItem(chooser, cmb1);
  std::wstring shown = field != nullptr ? TextOf(field) : L"";
  shown.erase(shown.find_last_not_of(L' ') + 1);
  visit.file_field = shown;
  visit.filter_shown =
      filters != nullptr ? static_cast<int>(SendMessageW(filters, CB_GETCURSEL, 0, 0)) : -1;
  if (visit.pick_filter >= 0 && filters != nullptr) {
    SendMessageW(filters, CB_SETCURSEL, static_cast<WPARAM>(visit.pick_filter), 0);
    // What a pick in the drop-down list reports.
    for (const int notification : {CBN_SELCHANGE, CBN_SELENDOK}) {
      SendMessageW(chooser, WM_COMMAND, MAKEWPARAM(cmb1, static_cast<WORD>(notification)),
                   reinterpret_cast<LPARAM>(filters));
    }
  }
  if (field != nullptr) SetWindowTextW(field, visit.file.c_str());
  if (visit.confirm) {
    PostMessageW(chooser, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(chooser, IDOK)));
  } else {
    PostMessageW(chooser, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(chooser, IDCANCEL)));
  }
}

class ConfigDialogFileChooser : public ConfigDialogTest {
 protected:
  // Presses the note button; the handler returns once the visit has ended the chooser.
  ChooserVisit Open(int pick_filter, const std::wstring& file, bool confirm) {
    ChooserVisit visit;
    visit.pick_filter = pick_filter;
    visit.file = file;
    visit.confirm = confirm;
    std::thread user([&visit] { Visit(visit); });
    SendMessageW(Window(config_.Command2), BM_CLICK, 0, 0);
    user.join();
    return visit;
  }

  std::string StoredMusicFile() {
    return SettingsStore(runtime_.Settings())
        .ReadSetting(kSettingsSection, kMusicFileKey, "(none)");
  }

  // Two tunes that exist, one in a folder whose name the ANSI code page cannot hold.
  std::filesystem::path folder_ = std::filesystem::temp_directory_path() / L"vortamis chooser";
  std::filesystem::path plain_ = folder_ / L"tune.mid";
  std::filesystem::path foreign_ =
      folder_ / L"\u041c\u0443\u0437\u044b\u043a\u0430" / L"Gr\u00fc\u00dfe.mid";

  void SetUp() override {
    std::filesystem::create_directories(foreign_.parent_path());
    std::ofstream(plain_) << "MThd";
    std::ofstream(foreign_) << "MThd";
    ConfigDialogTest::SetUp();
  }
};

TEST_F(ConfigDialogFileChooser, KeepsTheFileAndFilterAcrossOpeningsAndACancelChangesNothing) {
  const std::string plain = WideToUtf8(plain_.wstring());
  const std::string foreign = WideToUtf8(foreign_.wstring());

  // First opening: a blank field and the first filter; pick "All Files" and confirm.
  ChooserVisit first = Open(1, plain_.wstring(), true);
  ASSERT_TRUE(first.seen) << "the chooser did not open";
  EXPECT_EQ(first.file_field, L"");
  EXPECT_EQ(first.filter_shown, 0);
  EXPECT_EQ(config_.Text1.Text(), plain);
  EXPECT_EQ(StoredMusicFile(), plain);
  EXPECT_EQ(module_.Ofn.nFilterIndex, 2u);
  EXPECT_EQ(module_.Ofn.nMaxFile, 2048u);

  // Second: the chooser starts in that file's folder with its name in the field, and with
  // "All Files". Another file and filter picked, then Cancel: nothing changes, but the
  // buffer has grown by 2048 characters.
  ChooserVisit second = Open(0, foreign_.wstring(), false);
  ASSERT_TRUE(second.seen);
  EXPECT_EQ(second.file_field, plain_.filename().wstring());
  EXPECT_EQ(second.filter_shown, 1);
  EXPECT_EQ(config_.Text1.Text(), plain);
  EXPECT_EQ(StoredMusicFile(), plain);
  EXPECT_EQ(module_.Ofn.nFilterIndex, 2u);
  EXPECT_EQ(module_.Ofn.nMaxFile, 4096u);
  EXPECT_EQ(module_.Ofn.lpstrFile.size(), 4096u);
  EXPECT_EQ(module_.Ofn.lpstrFile.substr(0, plain.size() + 1), plain + '\0');

  // Third: back to the MIDI filter, a file in a folder outside the code page.
  ChooserVisit third = Open(0, foreign_.wstring(), true);
  ASSERT_TRUE(third.seen);
  EXPECT_EQ(third.file_field, plain_.filename().wstring());
  EXPECT_EQ(third.filter_shown, 1);
  EXPECT_EQ(config_.Text1.Text(), foreign);
  EXPECT_EQ(StoredMusicFile(), foreign);
  EXPECT_EQ(module_.Ofn.nFilterIndex, 1u);
  EXPECT_EQ(module_.Ofn.nMaxFile, 6144u);
  EXPECT_EQ(module_.Ofn.lpstrFile.substr(0, foreign.size() + 1), foreign + '\0');
}

}  // namespace
}  // namespace vortamis
