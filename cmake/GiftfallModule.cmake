# gf_module(NAME [SOURCES files...] [DEPS modules...] [LIBS libraries...])
# Builds the static library gf_NAME. Without SOURCES it takes every *.cpp of the folder,
# so adding a source file needs no CMake edit.
#
# A module publishes only its own folder: the include path it hands on holds a single link,
# NAME -> the module's folder, so "NAME/x.h" resolves and no other module's header does.
# Its DEPS are private: a module sees exactly the headers of the modules it names, and a
# module that includes another's header must name that module itself.
function(gf_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LIBS" ${ARGN})
  if(ARG_SOURCES)
    set(sources ${ARG_SOURCES})
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  # An empty translation unit keeps a module that has no sources yet linkable.
  set(stub ${CMAKE_CURRENT_BINARY_DIR}/gf_${name}_module.cpp)
  if(NOT EXISTS ${stub})
    file(WRITE ${stub} "// gf_${name}\n")
  endif()
  add_library(gf_${name} STATIC ${sources} ${stub})

  set(view ${PROJECT_BINARY_DIR}/module_headers/${name})
  file(MAKE_DIRECTORY ${view})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${view}/${name} SYMBOLIC)
  target_include_directories(gf_${name} PUBLIC ${view})

  foreach(dep IN LISTS ARG_DEPS)
    target_link_libraries(gf_${name} PRIVATE gf_${dep})
  endforeach()
  target_link_libraries(gf_${name} PRIVATE ${ARG_LIBS})
endfunction()
