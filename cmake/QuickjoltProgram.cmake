# quickjolt_program(NAME ENTRY SOURCES...)
# Builds the program's main routine as a library `NAME_program` exposing the
# entry function ENTRY (int ENTRY()), plus the deliverable binary NAME whose
# main only hands that entry to the runtime. The program's manifest (program.json,
# beside the CMakeLists.txt that calls this) makes it one of the collection: the
# recorder finds every program through QJ_PROGRAMS, made from the manifests.
include(${CMAKE_CURRENT_LIST_DIR}/QuickjoltCxxLibrary.cmake)

function(quickjolt_program name entry)
  get_property(manifest_dir GLOBAL PROPERTY QJ_MANIFEST_${name}_DIR)
  if(NOT manifest_dir STREQUAL CMAKE_CURRENT_SOURCE_DIR)
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    message(FATAL_ERROR "${relative}: quickjolt_program(${name} ...) without a manifest "
                        "naming ${name} beside it (${relative}/program.json)")
  endif()
  set_property(GLOBAL PROPERTY QJ_PROGRAM_ENTRY_${name} ${entry})
  add_library(${name}_program STATIC ${ARGN})
  target_link_libraries(${name}_program PUBLIC quickjolt)
  set(main_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_main.cpp)
  file(WRITE ${main_file}.in
    "#include <quickjolt/program.h>\nint ${entry}();\nint main() { return qj::runProgram(\"quickjolt-${name}\", ${entry}); }\n")
  configure_file(${main_file}.in ${main_file} COPYONLY)
  add_executable(${name} ${main_file})
  target_link_libraries(${name} PRIVATE ${name}_program)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  quickjolt_own_cxx_library(${name})
  if(QJ_WEB)
    quickjolt_web_program(${name})
  endif()
endfunction()

# A web build's program: NAME.js and NAME.wasm, run by the page (tools/web/). Its loop
# waits through Asyncify; the glyphs of the faces it loads come from QJ_WEB_FACES_DIR
# (made by the native qjfaces tool).
function(quickjolt_web_program name)
  set(faces ${QJ_WEB_FACES_DIR}/${name}_faces.cpp)
  if(QJ_WEB_FACES_DIR AND EXISTS ${faces})
    target_sources(${name} PRIVATE ${faces})
  endif()
  target_sources(${name} PRIVATE $<TARGET_OBJECTS:qj_web_page>)
  set(page_calls _main,_malloc,_free,_qj_web_key,_qj_web_text,_qj_web_mouse,_qj_web_focus,_qj_web_close,_qj_web_terminal_input,_qj_web_average_down)
  target_link_options(${name} PRIVATE
    -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1
    -sMALLOC=emmalloc  # the small allocator: a few KB less for every page to load
    -sENVIRONMENT=web -sEXPORTED_FUNCTIONS=${page_calls}
    # Only the settings the page gives the program are looked for (quickjolt-web.js).
    -sINCOMING_MODULE_JS_API=print,printErr,onAbort,instantiateWasm
    -sTEXTDECODER=2  # every browser that runs the pages has TextDecoder
    -sEXPORTED_RUNTIME_METHODS=UTF8ToString,stringToUTF8,lengthBytesUTF8
    # A program that reads the files a user picks (QJ_WEB_FILES) gets the file system.
    $<$<BOOL:$<TARGET_PROPERTY:QJ_WEB_FILES>>:-sFORCE_FILESYSTEM=1>
    $<$<BOOL:$<TARGET_PROPERTY:QJ_WEB_FILES>>:-sEXPORTED_RUNTIME_METHODS=FS>)
endfunction()

# quickjolt_program_libraries(VAR GROUP...): the NAME_program libraries of every
# registered program of those groups, so a test of a group links each new program.
function(quickjolt_program_libraries var)
  get_property(groups GLOBAL PROPERTY QJ_PROGRAM_GROUPS)
  set(libraries "")
  foreach(entry IN LISTS groups)
    string(REPLACE ":" ";" parts "${entry}")
    list(GET parts 0 program_name)
    list(GET parts 1 program_group)
    if(program_group IN_LIST ARGN)
      list(APPEND libraries ${program_name}_program)
    endif()
  endforeach()
  set(${var} ${libraries} PARENT_SCOPE)
endfunction()
