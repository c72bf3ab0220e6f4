#pragma once

#include <cstddef>

namespace vortamis {

// Whether the process can map `bytes` of memory now: a mapping of that size is made and
// given back at once. libsodium reports an Argon2id run whose memory it cannot have as a
// mismatch, so this is asked before each check to tell "cannot check" from "wrong".
bool CanMapBytes(std::size_t bytes);

}  // namespace vortamis
