/*
 * Converts between UTF-8, UTF-16 and the system's ANSI code page, each time with one call that
 * measures and a second that fills a string of that size.
 */
#include "backends/win32/display/text.h"

namespace vortamis {
namespace {

std::wstring ToWide(UINT code_page, std::string_view text) {
  // The conversion call treats a length of 0 as an error, so empty text is answered here.
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  // With an explicit length no terminator is counted: the two bytes of "é" give 1.
  const int wide_length = MultiByteToWideChar(code_page, 0, text.data(), length, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(wide_length), L'\0');
  MultiByteToWideChar(code_page, 0, text.data(), length, wide.data(), wide_length);
  return wide;
}

std::string FromWide(UINT code_page, std::wstring_view text) {
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  const int byte_length =
      WideCharToMultiByte(code_page, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(byte_length), '\0');
  WideCharToMultiByte(code_page, 0, text.data(), length, bytes.data(), byte_length, nullptr,
                      nullptr);
  return bytes;
}

}  // namespace

std::wstring Utf8ToWide(std::string_view text) { return ToWide(CP_UTF8, text); }
std::string WideToUtf8(std::wstring_view text) { return FromWide(CP_UTF8, text); }
std::string Utf8ToAnsi(std::string_view text) { return FromWide(CP_ACP, Utf8ToWide(text)); }

}  // namespace vortamis
