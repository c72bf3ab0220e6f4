#include "backends/qt/runtime/qt_os.h"

#include <QCursor>
#include <QGuiApplication>

#include "backends/qt/password/password_dialogs.h"
#include "backends/qt/x11/x11_window_list.h"

namespace vortamis {
namespace {

constexpr std::int32_t kErrorInvalidHandle = 6;
constexpr const char* kDesktopKey = "Control Panel\\Desktop";

bool SameTextIgnoringCase(const std::string& a, const std::string& b) {
  return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

}  // namespace

QtOs::~QtOs() {
  if (cursor_hidden_) QGuiApplication::restoreOverrideCursor();
  if (grabbing_) grabbing_->SetInputGrab(false);
}

std::int32_t QtOs::ShowCursor(bool show) {
  cursor_count_ += show ? 1 : -1;
  if (hack_mode_) return cursor_count_;
  const bool hide = cursor_count_ < 0;
  if (hide && !cursor_hidden_) QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
  if (!hide && cursor_hidden_) QGuiApplication::restoreOverrideCursor();
  cursor_hidden_ = hide;
  return cursor_count_;
}

bool QtOs::SetWindowPos(WindowHandle window, WindowHandle insert_after, std::int32_t,
                        std::int32_t, std::int32_t, std::int32_t, std::uint32_t) {
  FormWidget* widget = windows_.Find(window);
  if (!widget) return false;
  if (insert_after == HWND_TOPMOST && !hack_mode_) {
    widget->SetStayOnTop();
    topmost_ = widget;
  }
  return true;
}

bool QtOs::SystemParametersInfoA(std::uint32_t action, std::uint32_t param, void*,
                                 std::uint32_t) {
  if (action != SPI_SETSCREENSAVERRUNNING) return false;
  if (hack_mode_ || input_held_by_compositor_ || ask_lock_) return true;
  if (grabbing_) grabbing_->SetInputGrab(false);
  grabbing_ = nullptr;
  if (param != 0 && topmost_) {
    grabbing_ = topmost_;
    grabbing_->SetInputGrab(true);
  }
  return true;
}

WindowHandle QtOs::FindWindowA(const char* /*class_name*/, const char* window_name) {
  if (window_name == nullptr || hack_mode_) return 0;
  // Our own forms first: they count even before the window system has seen them.
  if (WindowHandle own = windows_.FindByCaption(window_name)) return own;
  return X11FindTopLevel(window_name);
}

bool QtOs::GetVersionExA(OSVERSIONINFOA& info) {
  if (info.dwOSVersionInfoSize != sizeof(OSVERSIONINFOA)) return false;
  // On Linux the saver guards the desktop itself, as that platform family's savers did.
  info.dwPlatformId = VER_PLATFORM_WIN32_WINDOWS;
  return true;
}

std::int32_t QtOs::RegOpenKeyExA(RegKeyHandle root, const std::string& sub_key, std::uint32_t,
                                 std::uint32_t, RegKeyHandle& result) {
  if (root != HKEY_CURRENT_USER || !SameTextIgnoringCase(sub_key, kDesktopKey)) {
    return ERROR_FILE_NOT_FOUND;
  }
  result = next_key_++;
  open_keys_.insert(result);
  return ERROR_SUCCESS;
}

std::int32_t QtOs::RegQueryValueExA(RegKeyHandle key, const std::string& value_name,
                                    std::uint32_t& type, std::uint8_t* data,
                                    std::uint32_t& size) {
  if (!open_keys_.contains(key)) return kErrorInvalidHandle;
  if (hack_mode_ || !SameTextIgnoringCase(value_name, "ScreenSaveUsePassword")) {
    return ERROR_FILE_NOT_FOUND;
  }
  return QueryUsePassword(password_store_, type, data, size);
}

std::int32_t QtOs::RegCloseKey(RegKeyHandle key) {
  return open_keys_.erase(key) == 1 ? ERROR_SUCCESS : kErrorInvalidHandle;
}

std::int32_t QtOs::GetOpenFileNameA(OPENFILENAMEA& ofn) {
  return ChooseFileWith(file_chooser_, ofn, windows_.Find(ofn.hwndOwner));
}

std::int32_t QtOs::ShellExecuteA(WindowHandle, const std::string&, const std::string& file,
                                 const std::string&, const std::string&, std::int32_t) {
  return OpenDocument(file);
}

std::int32_t QtOs::PwdChangePasswordA(const std::string&, WindowHandle, std::uint32_t,
                                      std::uint32_t) {
  return ChangePassword(password_store_);
}

std::int32_t QtOs::VerifyScreenSavePwd(WindowHandle window) {
  if (ask_lock_) return ask_lock_() ? 1 : 0;
  const bool accepted = VerifyPassword(password_store_, password_delay_, windows_.Find(window));
  if (accepted && password_accepted_) password_accepted_();
  return accepted ? 1 : 0;
}

}  // namespace vortamis
