# quickjolt_own_cxx_library(TARGET): the parts of the C++ library a deliverable or module
# uses are linked into it, and nothing it does not call, so that it maps no libstdc++ of the
# system's: starting needs that library's relocations and initialisation no more, and the
# process holds only the pages of what it calls. (The sanitizers bring their own, and a web
# build has no other.)
function(quickjolt_own_cxx_library target)
  if(NOT QJ_WEB AND NOT QJ_SANITIZE AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc LINKER:--gc-sections)
  endif()
endfunction()
