# The Wayland backend, built when the system has the client library, the keyboard library,
# the window frames' library, GIO's D-Bus (the desktop portal) with gdk-pixbuf, and the
# protocol descriptions; without them the build goes on without it.
pkg_check_modules(WAYLAND IMPORTED_TARGET wayland-client wayland-cursor xkbcommon libdecor-0 gio-2.0 gdk-pixbuf-2.0)
pkg_check_modules(WAYLAND_CLIENT IMPORTED_TARGET wayland-client wayland-cursor xkbcommon libdecor-0)
pkg_check_modules(WAYLAND_SCANNER wayland-scanner)
pkg_check_modules(WAYLAND_PROTOCOLS wayland-protocols)
set(QJ_WAYLAND OFF)
set(QJ_WAYLAND OFF PARENT_SCOPE)
if(NOT (WAYLAND_FOUND AND WAYLAND_SCANNER_FOUND AND WAYLAND_PROTOCOLS_FOUND))
  message(STATUS "Wayland backend: off (wayland-client, wayland-cursor, xkbcommon, libdecor-0, "
                 "gio-2.0, gdk-pixbuf-2.0, wayland-scanner and wayland-protocols are needed)")
  return()
endif()
pkg_get_variable(qj_wayland_scanner wayland-scanner wayland_scanner)
pkg_get_variable(qj_protocols_dir wayland-protocols pkgdatadir)
set(QJ_WAYLAND ON)
set(QJ_WAYLAND ON PARENT_SCOPE)  # for the installed package's dependencies
message(STATUS "Wayland backend: on")
set_target_properties(PkgConfig::WAYLAND_CLIENT PROPERTIES IMPORTED_GLOBAL TRUE)

# The protocols' client code, made from their descriptions at build time.
set(qj_wayland_generated ${CMAKE_CURRENT_BINARY_DIR}/wayland-protocols)
file(MAKE_DIRECTORY ${qj_wayland_generated})
set(qj_wayland_protocol_sources)
foreach(protocol stable/xdg-shell/xdg-shell stable/presentation-time/presentation-time stable/viewporter/viewporter
                 staging/fractional-scale/fractional-scale-v1)
  get_filename_component(name ${protocol} NAME)
  set(xml ${qj_protocols_dir}/${protocol}.xml)
  add_custom_command(
    OUTPUT ${qj_wayland_generated}/${name}-client.h ${qj_wayland_generated}/${name}-protocol.c
    COMMAND ${qj_wayland_scanner} client-header ${xml} ${qj_wayland_generated}/${name}-client.h
    COMMAND ${qj_wayland_scanner} private-code ${xml} ${qj_wayland_generated}/${name}-protocol.c
    DEPENDS ${xml}
    COMMENT "Wayland protocol code for ${name}")
  list(APPEND qj_wayland_protocol_sources ${qj_wayland_generated}/${name}-client.h
                                          ${qj_wayland_generated}/${name}-protocol.c)
endforeach()

# The portal's screenshot (GIO, gdk-pixbuf) is a module of its own, loaded on the first read
# of the desktop, so that the backend itself maps no GLib.
qj_sources(wayland_sources device/wayland)
list(REMOVE_ITEM wayland_sources ${CMAKE_CURRENT_SOURCE_DIR}/device/wayland/portal_screenshot.cpp)
qj_area(qj_device_wayland device/wayland SOURCES ${wayland_sources} ${qj_wayland_protocol_sources}
        DEPENDS qj_device_api qj_device_common qj_device_posix qj_device_terminal qj_device_gtk
                qj_device_modules PkgConfig::WAYLAND_CLIENT)
qj_runtime_module(quickjolt_portal quickjolt-portal device/wayland/portal_screenshot.cpp
                  INCLUDES qj_device_wayland LIBRARIES PkgConfig::WAYLAND)
target_include_directories(qj_device_wayland PRIVATE ${qj_wayland_generated})
