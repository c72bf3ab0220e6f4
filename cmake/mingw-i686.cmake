# Cross-builds the 32-bit Windows program with Debian's mingw-w64 (i686).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

# The posix thread model: its libstdc++ has the full threading library that googletest and
# the tests use (the win32 model's has no std::mutex or std::thread in this GCC); static
# linking (below and per target) keeps winpthread out of the shipped files. Debian's
# winpthread imports GetTickCount64, which Windows XP lacks: the program defines that import
# slot itself (backends/win32/tick_count64.cpp).
set(VORTAMIS_MINGW_PREFIX i686-w64-mingw32)
set(CMAKE_C_COMPILER ${VORTAMIS_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VORTAMIS_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${VORTAMIS_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${VORTAMIS_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No runtime DLL beside the program: libgcc and libstdc++ go into every executable.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++ -static")

# Cross-built test programs run under Wine.
find_program(VORTAMIS_WINE wine)
if(VORTAMIS_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VORTAMIS_WINE})
endif()
