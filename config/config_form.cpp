/*
 * Builds the configuration dialog from control descriptions in twips and ties the controls' events
 * to its methods. Form_Load fills the check box and the file name from the settings store; later a
 * click on the box or a chosen file is written back at once, so closing the dialog has nothing
 * left to save. Failed writes meet in Write, which tells the user. The two credit labels act as
 * links, turning blue under the pointer and opening through the shell.
 */
#include "config/config_form.h"

#include <string_view>

#include "platform/directx/pixels.h"
#include "platform/error.h"

namespace vortamis {
namespace {

constexpr std::int32_t kBlue = Rgb(0, 0, 255);
// Stands in the text box while no file is set; Form_Load also passes it as the default of the file
// setting.
constexpr const char* kNoFileYet = "Press button to choose";
// With the NUL that Command2_Click adds behind it, this makes 2048 characters.
constexpr std::size_t kFileBufferLength = 2047;

// The spec holds the address of the icon, not a copy, so the pictures must outlive its use. At 96
// dpi a pixel is 15 twips, which makes the size 172 x 252 pixels.
WindowSpec ConfigSpec(const ConfigPictures& pictures) {
  WindowSpec layout;
  layout.caption = "Configuration";
  layout.scale = FormScale::kTwips;
  layout.tool_window = true;
  layout.sizable = true;
  layout.in_taskbar = false;
  layout.default_position = true;
  layout.width_twips = 2580;
  layout.height_twips = 3780;
  layout.icon = &pictures.icon;
  return layout;
}

ControlSpec Place(ControlKind kind, const char* name, std::int32_t left, std::int32_t top,
                 std::int32_t width, std::int32_t height, std::string caption,
                 std::string tool_tip, std::int32_t tab_index) {
  ControlSpec layout;
  layout.kind = kind;
  layout.name = name;
  layout.left_twips = left;
  layout.top_twips = top;
  layout.width_twips = width;
  layout.height_twips = height;
  layout.caption = std::move(caption);
  layout.tool_tip = std::move(tool_tip);
  layout.tab_index = tab_index;
  return layout;
}

// Only the picture's address is stored, so the picture has to outlive the returned spec.
ControlSpec WithPicture(ControlSpec layout, const RgbPicture& picture, bool border) {
  layout.picture = &picture;
  layout.border = border;
  return layout;
}

ControlSpec ReadOnly(ControlSpec layout) {
  layout.read_only = true;
  return layout;
}

ControlSpec InArial(ControlSpec layout) {
  layout.font = FontSpec{"Arial", 8.25, 400, false, false, false, 186};
  return layout;
}

// The text of a file-name buffer up to its first NUL.
std::string UpToNul(std::string_view buffer) { return std::string(buffer.substr(0, buffer.find('\0'))); }

}  // namespace

// The tab index is given apart from the order of the controls: Command1 comes last here but has
// index 0.
Config::Config(FormsRuntime& runtime, Module1& module, const ConfigPictures& pictures)
    : Form(runtime, ConfigSpec(pictures)),
      Image1(WithPicture(Place(ControlKind::kImage, "Image1", 120, 120, 2355, 1710, "", "", -1),
                         pictures.still, true)),
      Check1(Place(ControlKind::kCheckBox, "Check1", 120, 1920, 1935, 255, "&Play music",
                  "Music greatly slows down startup of the screen saver", 1)),
      Command2(WithPicture(Place(ControlKind::kCommandButton, "Command2", 120, 2280, 375, 375, "",
                                "Choose file to play", 2),
                           pictures.note, false)),
      Text1(ReadOnly(Place(ControlKind::kTextBox, "Text1", 600, 2350, 1815, 285, kNoFileYet,
                          "File name to play", 3))),
      Label2(Place(ControlKind::kLabel, "Label2", 120, 2760, 615, 255, BuildCredits().copyright, "",
                  5)),
      Label3(Place(ControlKind::kLabel, "Label3", 840, 2760, 1455, 255, BuildCredits().author_name,
                  BuildCredits().web_page, 6)),
      Label1(Place(ControlKind::kLabel, "Label1", 840, 3000, 1215, 255,
                  BuildCredits().author_email, "Send me a letter", 4)),
      Command1(InArial(Place(ControlKind::kCommandButton, "Command1", 360, 3360, 1815, 375,
                            "&Close this window", "", 0))),
      module_(module),
      settings_(runtime.Settings()),
      credits_(BuildCredits()) {
  for (Control* control : {&Image1, &Check1, &Command2, &Text1, &Label2, &Label3, &Label1,
                           &Command1}) {
    AddControl(*control);
  }
  // The handlers capture this, so the dialog must stay at its address while its controls can raise
  // events.
  Check1.on_click = [this] { Check1_Click(); };
  Command1.on_click = [this] { Command1_Click(); };
  Command2.on_click = [this] { Command2_Click(); };
  Label1.on_click = [this] { Label1_Click(); };
  Label3.on_click = [this] { Label3_Click(); };
  Label1.on_mouse_move = [this](std::int16_t, std::int16_t, float, float) { Label1_MouseMove(); };
  Label3.on_mouse_move = [this](std::int16_t, std::int16_t, float, float) { Label3_MouseMove(); };
}

void Config::Form_Load() {
  // With nothing stored, the default "True" leaves music on.
  const bool play = PlayMeansOn(settings_.ReadSetting(kSettingsSection, kPlayKey, "True"));
  Check1.SetValue(play ? 1 : 0);
  const std::string path = settings_.ReadSetting(kSettingsSection, kMusicFileKey, kNoFileYet);
  // Only the shown text is cut to the platform's limit, 259 * 3 = 777 bytes on Win32; the stored
  // setting stays as it is.
  ShowMusicFile(BoundToPathLimit(path, Runtime().MaxPathBytes()));
}

void Config::ShowMusicFile(const std::string& path) {
  Text1.SetText(path);
  // The caret goes to the end, so that a long path shows its file name rather than its first
  // folders. The size counts UTF-8 bytes, which are never fewer than the characters.
  Text1.SetSelStart(static_cast<std::int32_t>(path.size()));
}

// A choice that cannot be kept is told once a dialog, with the store's own word on which
// file and why, rather than lost without a word.
void Config::Write(const std::string& key, const std::string& value) {
  try {
    settings_.WriteSetting(kSettingsSection, key, value);
  } catch (const PlatformError& error) {
    if (write_failure_told_) return;
    // Set before the box opens, so an event handled while it is up cannot bring a second one.
    write_failure_told_ = true;
    Runtime().MsgBox(std::string("Your choice could not be saved (") + error.what() +
                         "). It will not be kept.",
                     "Configuration", MB_ICONINFORMATION);
  }
}

// Any value but 1 is stored as "False", the one word PlayMeansOn takes for off.
void Config::Check1_Click() { Write(kPlayKey, Check1.Value() == 1 ? "True" : "False"); }

void Config::Command1_Click() { Unload(); }

void Config::Command2_Click() {
  try {
    // A reference to the module's own structure, so what is set here is still there at the next
    // click.
    OPENFILENAMEA& ofn = module_.Ofn;
    // The explicit length is needed because the text holds NULs; without it the string would end
    // after "Midi files (*.mid)". The parts make 18 + 1 + 5 + 1 + 15 + 1 + 3 + 2 = 46 characters,
    // and the literal's own NUL is the 47th.
    ofn.lpstrFilter = std::string("Midi files (*.mid)\0*.mid\0All Files (*.*)\0*.*\0\0", 47);
    ofn.Flags = OFN_LONGNAMES | OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
    ofn.lpstrTitle = "Choose music file";
    ofn.lpstrInitialDir = Runtime().ProgramFolder() + Runtime().PathSeparator();
    ofn.lStructSize = 76;
    ofn.hwndOwner = hWnd();
    ofn.lpstrFileTitle = std::string(2048, ' ');
    ofn.nMaxFileTitle = 2048;
    // The blanks are added behind whatever the field already holds, so the size is measured
    // afterwards instead of being taken as 2048.
    ofn.lpstrFile = ofn.lpstrFile + std::string(kFileBufferLength, ' ') + '\0';
    ofn.nMaxFile = static_cast<std::uint32_t>(ofn.lpstrFile.size());
    // Zero means cancelled or failed; the shown name and the stored one both stay.
    if (module_.Os().GetOpenFileNameA(ofn) == 0) return;
    const std::string path = UpToNul(ofn.lpstrFile);
    // Shown before it is stored: if the write fails, the new name stays in the box and the message
    // says it will not be kept.
    ShowMusicFile(path);
    Write(kMusicFileKey, path);
  } catch (...) {
    // The chooser's error trap, for any failure: nothing further changes.
  }
}

// A label gets no event when the pointer leaves it, so the form's own mouse moves turn both black
// again.
void Config::Form_MouseMove(std::int16_t, std::int16_t, float, float) {
  Label1.SetForeColor(kBlack);
  Label3.SetForeColor(kBlack);
}

// Resets the other label too, since the pointer can pass from one to the other without a move over
// the form between them.
void Config::Label1_MouseMove() {
  Label1.SetForeColor(kBlue);
  Label3.SetForeColor(kBlack);
}

void Config::Label3_MouseMove() {
  Label3.SetForeColor(kBlue);
  Label1.SetForeColor(kBlack);
}

void Config::Label1_Click() {
  // The result is not looked at, so a failed start of the mail program goes unreported.
  module_.Os().ShellExecuteA(0, "", std::string("mailto:") + credits_.author_email, "", "",
                             SW_SHOWNORMAL);
}

void Config::Label3_Click() {
  module_.Os().ShellExecuteA(0, "", credits_.web_page, "", "", SW_SHOWNORMAL);
}

}  // namespace vortamis
