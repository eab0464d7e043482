# What `cmake --install` puts under the prefix: every program with qjrecord and vxcheck in
# bin/, the runtime as one archive lib/libquickjolt.a with its headers in include/quickjolt/
# and its modules lib/quickjolt/libquickjolt-dialogs.so and libquickjolt-portal.so,
# the recorder for programs of one's own as lib/libquickjolt-recorder.a, a CMake package
# (find_package(Quickjolt) gives Quickjolt::quickjolt, its component recorder
# Quickjolt::recorder) and a pkg-config file for each library.
# Included at the end of the top-level list, when every program and area is known.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# The runtime: the objects of every area in one archive, so that users link one library.
get_property(area_targets GLOBAL PROPERTY QJ_AREA_TARGETS)
set(area_objects $<TARGET_OBJECTS:quickjolt>)
set(system_libraries "")
foreach(area IN LISTS area_targets)
  list(APPEND area_objects $<TARGET_OBJECTS:${area}>)
  get_target_property(area_links ${area} LINK_LIBRARIES)
  foreach(link IN LISTS area_links)
    # Imported libraries of the system (SDL2::SDL2, PkgConfig::GTK3, ...), not our areas.
    if(link MATCHES "::" AND NOT link IN_LIST system_libraries)
      list(APPEND system_libraries ${link})
    endif()
  endforeach()
endforeach()
add_library(quickjolt_package STATIC ${area_objects})
set_target_properties(quickjolt_package PROPERTIES
  OUTPUT_NAME quickjolt EXPORT_NAME quickjolt LINKER_LANGUAGE CXX
  ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/package)
target_include_directories(quickjolt_package INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
target_compile_features(quickjolt_package INTERFACE cxx_std_20)
foreach(link IN LISTS system_libraries)
  target_link_libraries(quickjolt_package INTERFACE $<LINK_ONLY:${link}>)
endforeach()

install(TARGETS quickjolt_package EXPORT QuickjoltTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/runtime/include/quickjolt
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT QuickjoltTargets NAMESPACE Quickjolt::
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Quickjolt)

# The recorder (qj::recordProgram) in an archive of its own, so that a program that only
# runs links neither libpng nor libwebp.
add_library(quickjolt_recorder_package STATIC $<TARGET_OBJECTS:quickjolt_recorder>
                                              $<TARGET_OBJECTS:qjrecord_core>)
set_target_properties(quickjolt_recorder_package PROPERTIES
  OUTPUT_NAME quickjolt-recorder EXPORT_NAME recorder LINKER_LANGUAGE CXX
  ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/package)
target_link_libraries(quickjolt_recorder_package INTERFACE quickjolt_package
                      $<LINK_ONLY:PNG::PNG> $<LINK_ONLY:PkgConfig::WEBP>)
install(TARGETS quickjolt_recorder_package EXPORT QuickjoltRecorderTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES ${PROJECT_SOURCE_DIR}/tools/qjrecord/include/quickjolt/recorder.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/quickjolt)
install(EXPORT QuickjoltRecorderTargets NAMESPACE Quickjolt::
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Quickjolt)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/package/QuickjoltConfig.cmake.in
  ${CMAKE_BINARY_DIR}/package/QuickjoltConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Quickjolt)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/package/QuickjoltConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/package/QuickjoltConfig.cmake
              ${CMAKE_BINARY_DIR}/package/QuickjoltConfigVersion.cmake
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Quickjolt)

# pkg-config: the system libraries by their pkg-config names, and the prefix found from
# the file's own place, so the installed tree can be moved.
file(RELATIVE_PATH QJ_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" QJ_PC_TO_PREFIX "${QJ_PC_TO_PREFIX}")
# The system libraries go into Libs as their link flags, not into Requires: Requires would
# hand users' builds those libraries' compile flags too (ncurses' -D_XOPEN_SOURCE=600),
# which our headers do not need.
find_package(PkgConfig REQUIRED)
set(QJ_PC_SYSTEM_MODULES sdl2 x11 xext freetype2 fontconfig ncurses)
if(QJ_WAYLAND)
  list(APPEND QJ_PC_SYSTEM_MODULES wayland-client wayland-cursor xkbcommon libdecor-0)
endif()
execute_process(COMMAND ${PKG_CONFIG_EXECUTABLE} --libs ${QJ_PC_SYSTEM_MODULES}
                OUTPUT_VARIABLE QJ_PC_SYSTEM_LIBS OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/package/quickjolt.pc.in
               ${CMAKE_BINARY_DIR}/package/quickjolt.pc @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/package/quickjolt-recorder.pc.in
               ${CMAKE_BINARY_DIR}/package/quickjolt-recorder.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/package/quickjolt.pc
              ${CMAKE_BINARY_DIR}/package/quickjolt-recorder.pc
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The programs and the tools.
get_property(program_targets GLOBAL PROPERTY QJ_MANIFEST_NAMES)
# The programs live in lib/quickjolt/ (generic names such as plasma or validator stay off the
# PATH); the command quickjolt starts them, beside the two tools.
set(QJ_PROGRAMS_DESTINATION lib/quickjolt)
install(TARGETS ${program_targets} RUNTIME DESTINATION ${QJ_PROGRAMS_DESTINATION})
# The runtime's modules (the dialogs, the Wayland portal), loaded on first use, beside the
# programs; programs of one's own built on the installed library look here too.
get_property(runtime_modules GLOBAL PROPERTY QJ_RUNTIME_MODULES)
install(TARGETS ${runtime_modules} LIBRARY DESTINATION ${QJ_PROGRAMS_DESTINATION})
# A distribution that keeps games apart (Debian: /usr/games) sets QJ_LAUNCHER_DESTINATION.
set(QJ_LAUNCHER_DESTINATION ${CMAKE_INSTALL_BINDIR} CACHE STRING "Where the quickjolt command is installed")
install(TARGETS quickjolt_command RUNTIME DESTINATION ${QJ_LAUNCHER_DESTINATION})
install(TARGETS qjrecord vxcheck RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The desktop entries made from the manifests (quickjolt_desktop_entries) and the icons
# they name, also installed alone as the component "desktop". An icon that is missing fails
# the install: a menu entry without its picture is not installed quietly.
foreach(program_name IN LISTS program_targets)
  quickjolt_manifest_get(wanted ${program_name} desktopEntry)
  if(NOT wanted)
    continue()
  endif()
  quickjolt_manifest_get(icon ${program_name} icon)
  get_property(program_dir GLOBAL PROPERTY QJ_MANIFEST_${program_name}_DIR)
  install(FILES ${CMAKE_BINARY_DIR}/share/applications/quickjolt-${program_name}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT desktop)
  # Every size of the icon theme, scaled down at build time from the one 256 x 256 picture.
  set(icon_sizes 16 24 32 48 64 128 256)
  set(icon_files "")
  foreach(size IN LISTS icon_sizes)
    list(APPEND icon_files ${CMAKE_BINARY_DIR}/share/icons/hicolor/${size}x${size}/apps/quickjolt-${program_name}.png)
  endforeach()
  add_custom_command(OUTPUT ${icon_files}
    COMMAND qjicons ${program_dir}/${icon} ${CMAKE_BINARY_DIR}/share/icons/hicolor quickjolt-${program_name} ${icon_sizes}
    DEPENDS qjicons ${program_dir}/${icon}
    COMMENT "Icons of ${program_name}")
  list(APPEND all_icon_files ${icon_files})
endforeach()
add_custom_target(icons ALL DEPENDS ${all_icon_files})
install(DIRECTORY ${CMAKE_BINARY_DIR}/share/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons
        COMPONENT desktop)
# The manual pages, made in the build: the tools' from their usage sources (quickjolt_usage),
# the launcher's from the manifests.
install(FILES ${CMAKE_BINARY_DIR}/share/man/man1/qjrecord.1 ${CMAKE_BINARY_DIR}/share/man/man1/vxcheck.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_BINARY_DIR}/share/man/man6/quickjolt.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# Shell completions where bash-completion, zsh and fish look for those of packages.
set(completions ${CMAKE_BINARY_DIR}/share/completions)
install(FILES ${completions}/bash/quickjolt ${completions}/bash/qjrecord ${completions}/bash/vxcheck
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES ${completions}/zsh/_quickjolt DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
install(FILES ${completions}/fish/quickjolt.fish ${completions}/fish/qjrecord.fish
              ${completions}/fish/vxcheck.fish
        DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)

install(FILES ${CMAKE_BINARY_DIR}/share/metainfo/org.quickjolt.quickjolt.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
