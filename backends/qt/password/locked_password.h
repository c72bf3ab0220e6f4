#pragma once

#include <cstddef>
#include <string_view>

class QLineEdit;

namespace vortamis {

// A typed password kept in locked memory (never swapped out), which is wiped when it goes.
// Nothing holds the characters but this: the field is emptied as the text is taken.
class LockedPassword {
 public:
  // The field's text, moved into locked memory as UTF-8. The field is emptied whatever
  // happens; when no locked memory can be had, the result holds nothing (Held() false).
  static LockedPassword Take(QLineEdit& field);

  LockedPassword() = default;
  LockedPassword(LockedPassword&& other) noexcept;
  LockedPassword& operator=(LockedPassword&& other) noexcept;
  ~LockedPassword();
  LockedPassword(const LockedPassword&) = delete;
  LockedPassword& operator=(const LockedPassword&) = delete;

  bool Held() const { return bytes_ != nullptr; }
  std::string_view View() const { return {bytes_, size_}; }
  // Zeroes the characters at once, before the memory itself goes.
  void Wipe();

 private:
  void Free();

  char* bytes_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace vortamis
