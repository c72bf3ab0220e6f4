// Reads the resources of a program file as Windows does and prints them, a line each, in
// UTF-8: the version resource's texts and numbers, and the sizes of the icon's images.
// Usage: file_resources_win FILE
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// The length -1 makes both calls count the terminating zero, so the buffer sized by the first call
// has room for the whole of what the second writes.
void Print(const std::wstring& text) {
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, utf8.data(), bytes, nullptr, nullptr);
  std::printf("%s\n", utf8.c_str());
}

// Returns 1 when the version resource or its fixed block cannot be read. A text that is missing is
// left out of the output without failing the run.
int PrintVersion(const wchar_t* file) {
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeW(file, &handle);
  if (size == 0) return 1;
  std::string data(size, '\0');
  if (!GetFileVersionInfoW(file, 0, size, data.data())) return 1;
  for (const wchar_t* name : {L"CompanyName", L"FileDescription", L"FileVersion",
                              L"LegalCopyright", L"OriginalFilename", L"ProductName",
                              L"ProductVersion"}) {
    wchar_t* value = nullptr;
    UINT length = 0;
    // The table's name is language and code page in hexadecimal: 0409 is US English, 04B0 is 1200,
    // Unicode. Texts stored only under another pair are not found.
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    if (VerQueryValueW(data.data(), path.c_str(), reinterpret_cast<void**>(&value), &length)) {
      // The reported length includes the terminating zero: "1.0" comes as 4 and prints 3
      // characters. The test for 0 keeps the unsigned subtraction from wrapping.
      Print(std::wstring(name) + L"=" + std::wstring(value, length > 0 ? length - 1 : 0));
    }
  }
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length)) return 1;
  // Each half packs two numbers, the high word first: 0x00010002 prints as 1.2.
  std::printf("FixedFileVersion=%d.%d.%d.%d\n", HIWORD(fixed->dwFileVersionMS),
              LOWORD(fixed->dwFileVersionMS), HIWORD(fixed->dwFileVersionLS),
              LOWORD(fixed->dwFileVersionLS));
  return 0;
}

#pragma pack(push, 2)
// Follows the resource byte for byte: 14 bytes an entry. With default packing the DWORD would pad
// it to 16, and every entry after the first would be read from the wrong place.
struct IconGroupEntry {
  BYTE width;
  BYTE height;
  BYTE colours;
  BYTE reserved;
  WORD planes;
  WORD bits;
  DWORD bytes;
  WORD id;
};
// The entries begin at offset 6, right after the three words. The array is declared with one
// element, but count says how many follow.
struct IconGroup {
  WORD reserved;
  WORD type;
  WORD count;
  IconGroupEntry entries[1];
};
#pragma pack(pop)

// Null if any of the three steps fails. The pointer leads into the loaded module, so it is good
// only until FreeLibrary and is not freed itself.
const void* Resource(HMODULE module, LPCWSTR name, LPCWSTR type) {
  HRSRC found = FindResourceW(module, name, type);
  HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
  return loaded ? LockResource(loaded) : nullptr;
}

// Each image as the group lists it, and as its own header says: WxH/BITS=WxH/BITS.
int PrintIcons(const wchar_t* file) {
  // Mapped as data only: none of the program's code runs.
  HMODULE module = LoadLibraryExW(file, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!module) return 1;
  const auto* group =
      static_cast<const IconGroup*>(Resource(module, MAKEINTRESOURCEW(1), RT_GROUP_ICON));
  if (!group) return 1;
  std::string line = "Icons=";
  for (WORD i = 0; i < group->count; ++i) {
    const IconGroupEntry& entry = group->entries[i];
    const auto* header = static_cast<const BITMAPINFOHEADER*>(
        Resource(module, MAKEINTRESOURCEW(entry.id), RT_ICON));
    if (!header) return 1;
    char image[96];
    // An icon's bitmap header counts the colour image and its mask as one height, so a 32 x 32
    // image says 64; hence the halving.
    std::snprintf(image, sizeof image, "%s%ux%u/%u=%ldx%ld/%u", i ? " " : "", entry.width,
                  entry.height, entry.bits, header->biWidth, header->biHeight / 2,
                  header->biBitCount);
    line += image;
  }
  std::printf("%s\n", line.c_str());
  FreeLibrary(module);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::printf("usage: file_resources_win FILE\n");
    return 2;
  }
  if (PrintVersion(argv[1]) != 0) {
    std::printf("FAIL: no version resource\n");
    return 1;
  }
  if (PrintIcons(argv[1]) != 0) {
    std::printf("FAIL: no icon resource\n");
    return 1;
  }
  return 0;
}
