# pelmora_library(<target> <folder>): one static library of every .cpp in the
# folder (main.cpp excepted), so new source files need no CMake edit.
function(pelmora_library target folder)
  file(GLOB sources CONFIGURE_DEPENDS "${folder}/*.cpp")
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}")
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE "${PROJECT_SOURCE_DIR}")
  endif()
endfunction()

# pelmora_link(<target> <libs...>): links whatever kind of library the target is.
function(pelmora_link target)
  get_target_property(kind ${target} TYPE)
  if(kind STREQUAL "INTERFACE_LIBRARY")
    target_link_libraries(${target} INTERFACE ${ARGN})
  else()
    target_link_libraries(${target} PUBLIC ${ARGN})
  endif()
endfunction()

# pelmora_program(<folders...>): the program's own code, one static library
# `pelmora_program` of every .cpp in the folders (main.cpp excepted). The
# folders define members of CPelmoraDlg for one another (the dialog in app/,
# its session in smtp/, ...), so they link as one library, in one statement.
function(pelmora_program)
  set(sources)
  foreach(folder IN LISTS ARGN)
    file(GLOB folder_sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${folder}/*.cpp")
    list(FILTER folder_sources EXCLUDE REGEX "/main\\.cpp$")
    list(APPEND sources ${folder_sources})
  endforeach()
  add_library(pelmora_program STATIC ${sources})
  target_include_directories(pelmora_program PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(pelmora_program PUBLIC pelmora_textrules pelmora_res platform)
endfunction()
