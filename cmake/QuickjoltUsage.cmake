# quickjolt_usage(TARGET SOURCE SECTION): a command's --help text and its manual page, both
# made by qjusage from its usage source SOURCE (NAME.usage, beside the CMakeLists.txt), so
# that they say the same. TARGET's sources include "NAME_help.h" (NAME::kHelpText); the page
# goes into the build's share/man/manSECTION/NAME.SECTION, where the install takes it from.
function(quickjolt_usage target source section)
  get_filename_component(name ${source} NAME_WE)
  get_filename_component(source ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  set(header_dir ${CMAKE_CURRENT_BINARY_DIR}/usage)
  set(header ${header_dir}/${name}_help.h)
  set(page ${CMAKE_BINARY_DIR}/share/man/man${section}/${name}.${section})
  file(MAKE_DIRECTORY ${header_dir} ${CMAKE_BINARY_DIR}/share/man/man${section})
  add_custom_command(
    OUTPUT ${header} ${page}
    COMMAND qjusage ${source} ${header} ${page}
            ${PROJECT_VERSION} ${QJ_RELEASE_DATE}
    DEPENDS qjusage ${source}
    COMMENT "Writing ${name}'s --help text and manual page"
    VERBATIM)
  # One target owns the outputs, so that no two targets make them at once.
  add_custom_target(${name}_usage ALL DEPENDS ${header} ${page})
  target_include_directories(${target} PRIVATE ${header_dir})
  add_dependencies(${target} ${name}_usage)
endfunction()
