#include "backends/qt/password/memory_probe.h"

#include <sys/mman.h>

namespace vortamis {

bool CanMapBytes(std::size_t bytes) {
  // The same kind of mapping as Argon2id's own, so that an address-space limit or the
  // kernel's overcommit rules refuse both alike. Its pages are never touched.
  void* mapping = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) return false;
  ::munmap(mapping, bytes);
  return true;
}

}  // namespace vortamis
