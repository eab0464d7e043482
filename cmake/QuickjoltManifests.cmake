# The programs of the collection come from their manifests: program.json beside each
# program's source (games/NAME/, effects/NAME/, windows/NAME/, console/NAME/, and validator/
# for its one program). quickjolt_read_manifests() finds them all before the program folders
# are added; every list of programs in the build (the recorder's registry, the test link
# lists, the monkey runs, the install, the desktop entries) is made from what it records:
#   QJ_MANIFEST_NAMES             the names, by group and then by "order"
#   QJ_MANIFEST_<name>_GROUP      its group
#   QJ_MANIFEST_<name>_DIR        its folder
#   QJ_MANIFEST_<name>_JSON       the manifest's text, for string(JSON ...)
set(QJ_PROGRAM_GROUP_ORDER games effects windows validator console)

function(quickjolt_read_manifests)
  set(keys "")
  set(rank 0)
  foreach(group IN LISTS QJ_PROGRAM_GROUP_ORDER)
    file(GLOB manifests CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${group}/program.json
                                          ${PROJECT_SOURCE_DIR}/${group}/*/program.json)
    foreach(manifest IN LISTS manifests)
      get_filename_component(folder ${manifest} DIRECTORY)
      file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${manifest})
      file(READ ${manifest} text)
      string(JSON name ERROR_VARIABLE error GET "${text}" name)
      if(error)
        message(FATAL_ERROR "${relative}: not a program manifest (${error})")
      endif()
      string(JSON program_group ERROR_VARIABLE error GET "${text}" group)
      string(JSON order ERROR_VARIABLE error GET "${text}" order)
      get_filename_component(folder_name ${folder} NAME)
      if(NOT name MATCHES "^[a-z][a-z0-9]*$" OR NOT program_group STREQUAL group
         OR NOT order MATCHES "^[0-9]+$"
         OR NOT (folder_name STREQUAL name OR folder STREQUAL ${PROJECT_SOURCE_DIR}/${group}))
        message(FATAL_ERROR "${relative}: a program's manifest names it (a lower-case word), "
                            "its group (the folder it is in) and its order (a number)")
      endif()
      get_property(taken GLOBAL PROPERTY QJ_MANIFEST_${name}_DIR SET)
      if(taken)
        message(FATAL_ERROR "${relative}: a second program named ${name}")
      endif()
      set_property(GLOBAL PROPERTY QJ_MANIFEST_${name}_GROUP ${group})
      set_property(GLOBAL PROPERTY QJ_MANIFEST_${name}_DIR ${folder})
      set_property(GLOBAL PROPERTY QJ_MANIFEST_${name}_JSON "${text}")
      list(APPEND keys "${rank}.${order}.${name}")
    endforeach()
    math(EXPR rank "${rank} + 1")
  endforeach()
  list(SORT keys COMPARE NATURAL)
  set(names "")
  foreach(key IN LISTS keys)
    string(REGEX REPLACE "^[0-9]+\\.[0-9]+\\." "" name "${key}")
    list(APPEND names ${name})
  endforeach()
  set_property(GLOBAL PROPERTY QJ_MANIFEST_NAMES ${names})
endfunction()

# Once every folder is added: each manifest has its quickjolt_program() and the other way
# round (quickjolt_program checks that), and the program lists are made in the manifests'
# order: QJ_PROGRAMS ("name:entry") and QJ_PROGRAM_GROUPS ("name:group").
function(quickjolt_list_programs)
  get_property(names GLOBAL PROPERTY QJ_MANIFEST_NAMES)
  set(programs "")
  set(groups "")
  foreach(name IN LISTS names)
    get_property(entry GLOBAL PROPERTY QJ_PROGRAM_ENTRY_${name})
    get_property(folder GLOBAL PROPERTY QJ_MANIFEST_${name}_DIR)
    get_property(group GLOBAL PROPERTY QJ_MANIFEST_${name}_GROUP)
    if(NOT entry)
      file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${folder})
      message(FATAL_ERROR "${relative}/program.json: no quickjolt_program(${name} ...) "
                          "in ${relative}/CMakeLists.txt")
    endif()
    list(APPEND programs "${name}:${entry}")
    list(APPEND groups "${name}:${group}")
  endforeach()
  set_property(GLOBAL PROPERTY QJ_PROGRAMS ${programs})
  set_property(GLOBAL PROPERTY QJ_PROGRAM_GROUPS ${groups})
endfunction()

# quickjolt_manifest_get(VAR NAME FIELD...): one field of a program's manifest.
function(quickjolt_manifest_get var name)
  get_property(text GLOBAL PROPERTY QJ_MANIFEST_${name}_JSON)
  string(JSON value GET "${text}" ${ARGN})
  set(${var} "${value}" PARENT_SCOPE)
endfunction()

# The desktop entry of every program whose manifest asks for one, written into the build's
# share/applications/ (quickjolt-NAME.desktop) from its title, description and categories.
function(quickjolt_desktop_entries)
  get_property(names GLOBAL PROPERTY QJ_MANIFEST_NAMES)
  foreach(name IN LISTS names)
    quickjolt_manifest_get(wanted ${name} desktopEntry)
    if(NOT wanted)
      continue()
    endif()
    quickjolt_manifest_get(title ${name} title)
    quickjolt_manifest_get(comment ${name} description)
    quickjolt_manifest_get(category_array ${name} categories)
    string(JSON count LENGTH "${category_array}")
    set(categories "")
    math(EXPR last "${count} - 1")
    foreach(index RANGE ${last})
      string(JSON category GET "${category_array}" ${index})
      string(APPEND categories "${category};")
    endforeach()
    # A desktop entry's values escape a backslash as two.
    string(REPLACE "\\" "\\\\" title "${title}")
    string(REPLACE "\\" "\\\\" comment "${comment}")
    file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/share/applications/quickjolt-${name}.desktop
         CONTENT "[Desktop Entry]
Type=Application
Name=@title@
Comment=@comment@
Exec=quickjolt ${name}
Icon=quickjolt-${name}
Terminal=false
Categories=@categories@
StartupWMClass=quickjolt-${name}
" @ONLY)
  endforeach()
endfunction()

# quickjolt_manifest_keys_text(VAR NAME): the program's keys as one line, each "KEYS ACTION",
# joined by "; " (as the README's table and the launcher's list show them).
function(quickjolt_manifest_keys_text var name)
  quickjolt_manifest_get(key_array ${name} keys)
  string(JSON count LENGTH "${key_array}")
  set(text "")
  if(count GREATER 0)
    math(EXPR last "${count} - 1")
    foreach(index RANGE ${last})
      string(JSON keys GET "${key_array}" ${index} keys)
      string(JSON action GET "${key_array}" ${index} action)
      string(STRIP "${keys} ${action}" entry)
      if(text)
        string(APPEND text "; ")
      endif()
      string(APPEND text "${entry}")
    endforeach()
  endif()
  set(${var} "${text}" PARENT_SCOPE)
endfunction()
