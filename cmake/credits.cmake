# The makers' credits: the dialog's, the version resource's and the packages'. The makers
# are named as LICENSE names them.
# A build folder configured before the makers were named keeps the old defaults in its
# cache; they give way to the new ones, and a value set by hand stays.
foreach(old_default "VORTAMIS_AUTHOR_NAME|The author" "VORTAMIS_AUTHOR_EMAIL|a@example.org"
    "VORTAMIS_WEB_PAGE|https://example.org/")
  string(REPLACE "|" ";" old_default "${old_default}")
  list(GET old_default 0 credit)
  list(GET old_default 1 value)
  if(DEFINED CACHE{${credit}} AND "$CACHE{${credit}}" STREQUAL "${value}")
    unset(${credit} CACHE)
  endif()
endforeach()
set(VORTAMIS_AUTHOR_NAME "The Vortamis Screen Saver developers" CACHE STRING
  "The makers, named in the version resource and the packages")
set(VORTAMIS_AUTHOR_EMAIL "hi@vortamis.org" CACHE STRING "The makers' contact e-mail address")
# The dialog's link to the web page is a 97-pixel label: the makers' name, short.
set(VORTAMIS_DIALOG_NAME "Vortamis team" CACHE STRING "The makers' name in the dialog")
set(VORTAMIS_COPYRIGHT "© 2026" CACHE STRING "Copyright notice of the dialog")
set(VORTAMIS_WEB_PAGE "https://vortamis.org/" CACHE STRING "The makers' web page")
set_source_files_properties(config/credits.cpp PROPERTIES COMPILE_DEFINITIONS
  "VORTAMIS_DIALOG_NAME=\"${VORTAMIS_DIALOG_NAME}\";VORTAMIS_AUTHOR_EMAIL=\"${VORTAMIS_AUTHOR_EMAIL}\";VORTAMIS_COPYRIGHT=\"${VORTAMIS_COPYRIGHT}\";VORTAMIS_WEB_PAGE=\"${VORTAMIS_WEB_PAGE}\"")

# A placeholder reaching a user would send their mail and clicks nowhere: a release build
# refuses one.
if(CMAKE_BUILD_TYPE STREQUAL "Release")
  foreach(credit VORTAMIS_AUTHOR_NAME VORTAMIS_DIALOG_NAME VORTAMIS_AUTHOR_EMAIL
      VORTAMIS_WEB_PAGE)
    if(${credit} MATCHES "(^|[.@/])(example|invalid|localhost)([./]|$)|[.]test([/]|$)|^The author$"
       OR ${credit} STREQUAL "")
      message(FATAL_ERROR "${credit} is a placeholder (${${credit}}): set the real one")
    endif()
  endforeach()
endif()
