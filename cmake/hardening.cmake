# Debian's hardening flags, as dpkg-buildflags gives them with every hardening feature on:
# fortified functions (-D_FORTIFY_SOURCE=2, which needs the optimisation the build types
# give), stack protection, format checks, and relocations read-only and bound at start
# (-z relro -z now). The build type keeps choosing the optimisation and debug information,
# and source paths stay as they are.
option(VORTAMIS_HARDENING "Build the native program with Debian's hardening flags" ON)
if(VORTAMIS_HARDENING AND NOT CMAKE_CROSSCOMPILING AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  find_program(VORTAMIS_DPKG_BUILDFLAGS dpkg-buildflags)
  if(NOT VORTAMIS_DPKG_BUILDFLAGS)
    message(FATAL_ERROR
      "dpkg-buildflags (dpkg-dev) is missing; -DVORTAMIS_HARDENING=OFF builds without it")
  endif()
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
              ${VORTAMIS_DPKG_BUILDFLAGS} --get ${kind}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^-(g.*|O.*|f(file|debug|macro)-prefix-map=.*)$")
    if(kind STREQUAL "LDFLAGS")
      add_link_options(${flags})
    else()
      add_compile_options(${flags})
    endif()
    string(JOIN " " shown ${flags})
    message(STATUS "Hardening ${kind}: ${shown}")
  endforeach()
endif()
