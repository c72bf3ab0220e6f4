#include "backends/qt/runtime/qt_runtime.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QScreen>
#include <chrono>
#include <cmath>
#include <ctime>

#include "app/switches.h"
#include "backends/qt/display/qt_display.h"
#include "backends/qt/forms/form_windows.h"
#include "backends/qt/forms/qt_controls.h"
#include "backends/qt/forms/qt_picture_box.h"
#include "backends/qt/forms/qt_window.h"
#include "backends/qt/lock/scene_link.h"
#include "backends/qt/music/fluid_music.h"
#include "backends/qt/music/music_lock.h"
#include "backends/qt/music/silent_music.h"
#include "backends/qt/runtime/hack_host.h"
#include "backends/qt/runtime/qt_os.h"
#include "backends/qt/settings/data_folder.h"
#include "backends/qt/settings/qt_settings.h"
#include "backends/qt/xscreensaver/hack_settings.h"
#include "platform/directx/software/software_directx.h"

namespace vortamis {
namespace {

constexpr double kTwipsPerInch = 1440.0;

QMessageBox::Icon IconOf(std::int32_t style) {
  switch (style & 0xF0) {
    case 0x10: return QMessageBox::Critical;
    case 0x20: return QMessageBox::Question;
    case 0x30: return QMessageBox::Warning;
    case 0x40: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

}  // namespace

struct QtRuntime::Parts {
  Parts() : display(windows), os(windows) {}

  FormWindows windows;
  QtDisplay display;
  QtOs os;
  FluidMusic music;
  SilentMusic silent_music;
  MusicLock music_lock;
  std::unique_ptr<HackHost> hack;
  std::unique_ptr<SceneLink> scene_link;
  QtSettings settings{QtSettings::DefaultFolder()};
  std::unique_ptr<HackSettings> hack_settings;
};

QtRuntime::QtRuntime(std::vector<std::string> arguments)
    : arguments_(std::move(arguments)),
      parts_(std::make_unique<Parts>()),
      display_in_use_(&parts_->display) {
  // Hidden forms keep the program alive too, so the loaded-form count decides, not Qt.
  QGuiApplication::setQuitOnLastWindowClosed(false);
}

QtRuntime::~QtRuntime() = default;

OsFunctions& QtRuntime::Os() { return parts_->os; }
QtOs& QtRuntime::LinuxOs() { return parts_->os; }
SettingsBackend* QtRuntime::Settings() {
  if (parts_->hack_settings) return parts_->hack_settings.get();
  return &parts_->settings;
}
QtDisplay& QtRuntime::Display() { return parts_->display; }
FormWindows& QtRuntime::Windows() { return parts_->windows; }
const HackHost* QtRuntime::Hack() const { return parts_->hack.get(); }

bool QtRuntime::ReleaseHackTermination() {
  return parts_->hack && parts_->hack->ReleaseTermination();
}

void QtRuntime::EnterHackMode(WindowHandle target, const HackOptions& options) {
  parts_->hack = std::make_unique<HackHost>(target, parts_->windows.Router());
  parts_->hack_settings = std::make_unique<HackSettings>(parts_->settings, options);
  parts_->os.SetHackMode();
  // One instance per monitor: the first to take the lock plays, the others are silent. A
  // preview left open must not silence the real run.
  if (!options.preview) parts_->music_lock.Take(MusicLock::DefaultPath());
}

void QtRuntime::EnterLockScene(WindowHandle target, int lock_fd) {
  parts_->hack = std::make_unique<HackHost>(target, parts_->windows.Router());
  parts_->scene_link =
      std::make_unique<SceneLink>(lock_fd, [this] { return parts_->hack->Form(); });
  // A window the lock destroyed ends the run without a question.
  parts_->os.SetPasswordAskedByLock(
      [this] { return parts_->hack->EndRequested() || parts_->scene_link->AskLock(); });
}

std::string QtRuntime::CommandLine() const { return CommandLineOf(arguments_); }

// Where the default tune is looked for: the installed data folder, not the bin folder.
std::string QtRuntime::ProgramFolder() const {
  return ProgramDataFolder(
      QDir::toNativeSeparators(QCoreApplication::applicationDirPath()).toStdString());
}

ScreenMetrics QtRuntime::Screen() const {
  ScreenMetrics metrics;
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return metrics;
  const double dpi_x = screen->logicalDotsPerInchX();
  const double dpi_y = screen->logicalDotsPerInchY();
  if (dpi_x > 0) metrics.twips_per_pixel_x = static_cast<std::int32_t>(std::lround(kTwipsPerInch / dpi_x));
  if (dpi_y > 0) metrics.twips_per_pixel_y = static_cast<std::int32_t>(std::lround(kTwipsPerInch / dpi_y));
  metrics.width_twips = screen->size().width() * metrics.twips_per_pixel_x;
  metrics.height_twips = screen->size().height() * metrics.twips_per_pixel_y;
  return metrics;
}

LocalTime QtRuntime::Now() const {
  // localtime_r, not QTime: the clock asks every frame, and QTime reloads the time-zone
  // rules at each call. The milliseconds tell the scene when the next second turns.
  // Behind by as much as the scene's tick count, so that the two tell the same moment.
  const auto now = std::chrono::system_clock::now() - SceneDelay();
  const auto since_epoch_ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  const std::time_t seconds = static_cast<std::time_t>(since_epoch_ms / 1000);
  std::tm local{};
  localtime_r(&seconds, &local);
  return LocalTime{local.tm_hour, local.tm_min, local.tm_sec,
                   static_cast<std::int32_t>(since_epoch_ms % 1000)};
}

void QtRuntime::MsgBox(const std::string& text, const std::string& title, std::int32_t style) {
  QMessageBox box(IconOf(style), QString::fromStdString(title), QString::fromStdString(text),
                  QMessageBox::Ok);
  box.exec();
  parts_->windows.Errors().RaiseHeld();
}

void QtRuntime::DoEvents() {
  // The frame loop calls this right after the flip's sleep; when that sleep has just found
  // nothing due in the event loop, whatever comes in the meantime ends the next one.
  const bool loop_just_idle =
      display_in_use_ == &parts_->display && parts_->display.TakeLoopFoundIdle();
  if (!loop_just_idle) QCoreApplication::processEvents(QEventLoop::AllEvents);
  if (parts_->hack) parts_->hack->Poll();
  if (parts_->scene_link) parts_->scene_link->Poll();
  parts_->windows.Errors().RaiseHeld();
}

std::unique_ptr<NativeWindow> QtRuntime::CreateNativeWindow(const WindowSpec& layout,
                                                            WindowEvents& events) {
  auto window =
      std::make_unique<QtWindow>(parts_->windows, layout, events, Screen().twips_per_pixel_x);
  if (parts_->hack && window->Widget()) parts_->hack->Embed(*window->Widget());
  return window;
}

// The X display draws a pass at the refresh before the one that shows it, so the scene's
// clocks read a refresh behind; the Wayland display shows a pass as it is drawn.
std::chrono::steady_clock::time_point QtRuntime::SceneTime() {
  return display_in_use_ == &parts_->display ? parts_->display.SceneTime()
                                              : std::chrono::steady_clock::now();
}

std::chrono::nanoseconds QtRuntime::SceneDelay() const {
  return display_in_use_ == &parts_->display ? parts_->display.SceneDelay()
                                              : std::chrono::nanoseconds(0);
}

std::unique_ptr<DirectXBackend> QtRuntime::CreateDirectX() {
  MusicSystem* music = &parts_->music;
  if (parts_->hack && !parts_->scene_link && !parts_->music_lock.Held()) {
    music = &parts_->silent_music;
  }
  const auto scene_tick_ms = [this] {
    const auto since_start = SceneTime().time_since_epoch();
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(since_start).count());
  };
  return std::make_unique<SoftwareDirectX>(*display_in_use_, scene_tick_ms, music);
}

std::unique_ptr<NativeControl> QtRuntime::CreateNativeControl(NativeWindow& parent,
                                                              const ControlSpec& layout,
                                                              ControlEvents& events) {
  const ScreenMetrics screen = Screen();
  switch (layout.kind) {
    case ControlKind::kPictureBox:
      return CreateQtPictureBox(parts_->windows, parts_->os.Procedures(), parent, layout,
                                screen.twips_per_pixel_x, screen.twips_per_pixel_y);
    default:
      return CreateQtControl(parts_->windows, parent, layout, events, screen.twips_per_pixel_x,
                             screen.twips_per_pixel_y);
  }
}

void QtRuntime::Exec() {
  if (LoadedForms() > 0 && !parts_->windows.Errors().Any()) QCoreApplication::exec();
  parts_->windows.Errors().RaiseHeld();
}

void QtRuntime::OnLastFormUnloaded() { QCoreApplication::exit(0); }

}  // namespace vortamis
