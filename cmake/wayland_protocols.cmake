# Client code for Wayland protocols, generated from their descriptions by wayland-scanner.
# pkg-config is found by the top folder for the Linux backend and its tests, which include this.
pkg_get_variable(VORTAMIS_WAYLAND_SCANNER wayland-scanner wayland_scanner)
pkg_get_variable(VORTAMIS_WAYLAND_PROTOCOLS wayland-protocols pkgdatadir)
if(NOT VORTAMIS_WAYLAND_SCANNER OR NOT VORTAMIS_WAYLAND_PROTOCOLS)
  message(FATAL_ERROR "wayland-scanner and wayland-protocols are needed (libwayland-dev, wayland-protocols)")
endif()

# Adds to `target` the header "NAME-client-protocol.h" (in a folder on its include path)
# and the interface code of each description.
function(vortamis_wayland_protocols target)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_protocols)
  foreach(xml ${ARGN})
    get_filename_component(name ${xml} NAME_WE)
    add_custom_command(OUTPUT ${out}/${name}-client-protocol.h ${out}/${name}-protocol.c
      COMMAND ${CMAKE_COMMAND} -E make_directory ${out}
      COMMAND ${VORTAMIS_WAYLAND_SCANNER} client-header ${xml} ${out}/${name}-client-protocol.h
      COMMAND ${VORTAMIS_WAYLAND_SCANNER} private-code ${xml} ${out}/${name}-protocol.c
      DEPENDS ${xml} VERBATIM)
    target_sources(${target} PRIVATE ${out}/${name}-client-protocol.h ${out}/${name}-protocol.c)
  endforeach()
  target_include_directories(${target} PUBLIC ${out})
endfunction()

# The same for a compositor: "NAME-server-protocol.h" and the interface code.
function(vortamis_wayland_server_protocols target)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_protocols)
  foreach(xml ${ARGN})
    get_filename_component(name ${xml} NAME_WE)
    add_custom_command(OUTPUT ${out}/${name}-server-protocol.h ${out}/${name}-protocol.c
      COMMAND ${CMAKE_COMMAND} -E make_directory ${out}
      COMMAND ${VORTAMIS_WAYLAND_SCANNER} server-header ${xml} ${out}/${name}-server-protocol.h
      COMMAND ${VORTAMIS_WAYLAND_SCANNER} private-code ${xml} ${out}/${name}-protocol.c
      DEPENDS ${xml} VERBATIM)
    target_sources(${target} PRIVATE ${out}/${name}-server-protocol.h ${out}/${name}-protocol.c)
  endforeach()
  target_include_directories(${target} PUBLIC ${out})
endfunction()
