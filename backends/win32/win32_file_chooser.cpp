// GetOpenFileNameA and ShellExecuteA through the wide entry points: the record's UTF-8
// texts in, the chosen path back out.
#include "backends/win32/win32_os.h"

#include <commdlg.h>
#include <shellapi.h>

#include "backends/win32/display/text.h"

namespace vortamis {
namespace {

// Puts a text and its NUL at the start of a buffer, keeping the buffer's length.
void PutAtStart(std::string& buffer, const std::string& text) {
  // The buffer grows only when the text and its NUL don't fit. Putting 5 bytes into a 260-byte
  // buffer leaves its size at 260, with the NUL at index 5 and the old bytes after it untouched; a
  // 4-byte buffer would grow to 6.
  if (buffer.size() < text.size() + 1) buffer.resize(text.size() + 1, '\0');
  buffer.replace(0, text.size(), text);
  buffer[text.size()] = '\0';
}

// The result has exactly length units, because the dialog both reads its starting text from this
// buffer and writes its answer there. Longer text is cut to make room for the NUL: "a.mid" with
// length 4 becomes "a.m" and a NUL. Length 0 gives an empty buffer.
std::wstring WideBuffer(const std::string& text, std::uint32_t length) {
  std::wstring buffer = Utf8ToWide(text);
  buffer.resize(length, L'\0');
  if (length > 0) buffer[length - 1] = L'\0';
  return buffer;
}

// With no NUL in the buffer, find gives npos and substr takes the whole of it.
std::string UpToNul(const std::wstring& buffer) {
  return WideToUtf8(std::wstring_view(buffer).substr(0, buffer.find(L'\0')));
}

}  // namespace

// The wide record only points at the local strings, so they must live until the dialog returns. A
// result of 0 covers a cancelled dialog, a failed one and a path too long for the caller's record;
// the record is then left as it was.
std::int32_t Win32Os::GetOpenFileNameA(OPENFILENAMEA& ofn) {
  const std::wstring filter = Utf8ToWide(ofn.lpstrFilter);
  const std::wstring title = Utf8ToWide(ofn.lpstrTitle);
  const std::wstring folder = Utf8ToWide(ofn.lpstrInitialDir);
  std::wstring file = WideBuffer(ofn.lpstrFile, ofn.nMaxFile);
  std::wstring file_title = WideBuffer(ofn.lpstrFileTitle, ofn.nMaxFileTitle);
  OPENFILENAMEW wide{};
  wide.lStructSize = sizeof wide;
  wide.hwndOwner = ToHwnd(ofn.hwndOwner);
  // An empty text goes in as null, which Windows takes as "not given": no filter list here, and
  // its own default title and folder below.
  wide.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
  wide.nFilterIndex = ofn.nFilterIndex;
  wide.lpstrFile = file.data();
  wide.nMaxFile = ofn.nMaxFile;
  wide.lpstrFileTitle = file_title.empty() ? nullptr : file_title.data();
  wide.nMaxFileTitle = ofn.nMaxFileTitle;
  wide.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  wide.lpstrTitle = title.empty() ? nullptr : title.c_str();
  wide.Flags = ofn.Flags;
  if (!GetOpenFileNameW(&wide)) return 0;
  // UTF-8 may need more characters than the wide buffer held.
  const std::string path = UpToNul(file);
  // The zero test comes first because nMaxFile - 1 would wrap round to a huge number. With
  // nMaxFile 260, a path of up to 259 bytes is accepted, leaving one for the NUL.
  if (ofn.nMaxFile == 0 || path.size() > ofn.nMaxFile - 1) return 0;
  PutAtStart(ofn.lpstrFile, path);
  if (!file_title.empty()) {
    const std::string name = UpToNul(file_title);
    // A name that doesn't fit is left out and the call still succeeds, since the full path has
    // already been delivered.
    if (name.size() < ofn.nMaxFileTitle) PutAtStart(ofn.lpstrFileTitle, name);
  }
  ofn.nFilterIndex = wide.nFilterIndex;
  return 1;
}

std::int32_t Win32Os::ShellExecuteA(WindowHandle window, const std::string& operation,
                                    const std::string& file, const std::string& parameters,
                                    const std::string& directory, std::int32_t show_command) {
  const std::wstring verb = Utf8ToWide(operation);
  const std::wstring target = Utf8ToWide(file);
  const std::wstring arguments = Utf8ToWide(parameters);
  const std::wstring folder = Utf8ToWide(directory);
  // A null verb asks for the file type's default action, which an empty string would not say
  // plainly.
  const HINSTANCE result = ShellExecuteW(ToHwnd(window), verb.empty() ? nullptr : verb.c_str(),
                                         target.c_str(),
                                         arguments.empty() ? nullptr : arguments.c_str(),
                                         folder.empty() ? nullptr : folder.c_str(), show_command);
  // The handle is really a number: above 32 means success, and lower values are error codes.
  return static_cast<std::int32_t>(reinterpret_cast<INT_PTR>(result));
}

}  // namespace vortamis
