# qj_version: an interface target whose header quickjolt_version.h gives the commands'
# --version (kQuickjoltVersion) the collection's version.
function(quickjolt_version_target version)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/quickjolt_version.h
       CONTENT "#pragma once\ninline constexpr const char* kQuickjoltVersion = \"@version@\";\n" @ONLY)
  add_library(qj_version INTERFACE)
  target_include_directories(qj_version INTERFACE ${CMAKE_BINARY_DIR}/generated)
endfunction()
