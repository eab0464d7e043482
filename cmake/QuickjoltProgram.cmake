# quickjolt_program(NAME ENTRY SOURCES...)
# Builds the program's main routine as a library `NAME_program` exposing the
# entry function ENTRY (int ENTRY()), plus the deliverable binary NAME whose
# main only hands that entry to the runtime. The recorder finds every
# registered program through the global property QJ_PROGRAMS.
function(quickjolt_program name entry)
  add_library(${name}_program STATIC ${ARGN})
  target_link_libraries(${name}_program PUBLIC quickjolt)
  set(main_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_main.cpp)
  file(WRITE ${main_file}.in
    "#include <quickjolt/program.h>\nint ${entry}();\nint main() { return qj::runProgram(\"${name}\", ${entry}); }\n")
  configure_file(${main_file}.in ${main_file} COPYONLY)
  add_executable(${name} ${main_file})
  target_link_libraries(${name} PRIVATE ${name}_program)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  set_property(GLOBAL APPEND PROPERTY QJ_PROGRAMS "${name}:${entry}")
endfunction()
