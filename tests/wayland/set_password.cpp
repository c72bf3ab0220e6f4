// Stores a screen-saver password as the program's own change dialog would.
// Usage: set_password FOLDER PASSWORD
#include <cstdio>
#include <exception>

#include "backends/qt/password/password_store.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s FOLDER PASSWORD\n", argv[0]);
    return 2;
  }
  try {
    vortamis::PasswordStore(argv[1]).Replace(argv[2]);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "set_password: %s\n", error.what());
    return 1;
  }
  return 0;
}
