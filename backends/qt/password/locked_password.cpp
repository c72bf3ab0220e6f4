#include "backends/qt/password/locked_password.h"

#include <QLineEdit>
#include <QStringEncoder>
#include <sodium.h>

#include <algorithm>
#include <utility>

namespace vortamis {

LockedPassword LockedPassword::Take(QLineEdit& field) {
  QString text = field.text();
  // setText, unlike clear, also drops the field's undo history of typed characters.
  field.setText(QString());
  LockedPassword taken;
  QStringEncoder utf8(QStringEncoder::Utf8);
  const auto room = static_cast<std::size_t>(std::max<qsizetype>(utf8.requiredSpace(text.size()), 1));
  // sodium_malloc maps pages of their own, locks them and puts guard pages around them.
  if (sodium_init() >= 0) taken.bytes_ = static_cast<char*>(sodium_malloc(room));
  if (taken.bytes_) {
    taken.size_ = static_cast<std::size_t>(utf8.appendToBuffer(taken.bytes_, text) - taken.bytes_);
  }
  // The field no longer shares the buffer, so this wipes the characters it held.
  if (!text.isEmpty()) sodium_memzero(text.data(), static_cast<std::size_t>(text.size()) * sizeof(QChar));
  return taken;
}

LockedPassword::LockedPassword(LockedPassword&& other) noexcept
    : bytes_(std::exchange(other.bytes_, nullptr)), size_(std::exchange(other.size_, 0)) {}

LockedPassword& LockedPassword::operator=(LockedPassword&& other) noexcept {
  if (this != &other) {
    Free();
    bytes_ = std::exchange(other.bytes_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

LockedPassword::~LockedPassword() { Free(); }

void LockedPassword::Wipe() {
  if (bytes_) sodium_memzero(bytes_, size_);
  size_ = 0;
}

void LockedPassword::Free() {
  Wipe();
  // Unlocks and unmaps; libsodium zeroes the whole allocation once more on the way.
  if (bytes_) sodium_free(bytes_);
  bytes_ = nullptr;
}

}  // namespace vortamis
