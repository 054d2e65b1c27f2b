# Fails when a source file includes a header of a layer above its own.
#
#   cmake -DROOT=<tree> -P CheckLayers.cmake
#
# The engine's layers, lowest first: engine/core, shared, engine/symbols,
# engine/source, engine/parser, engine/predef (with engine/predef/system),
# engine/analysis (with engine/analysis/library). A file may include headers
# of its own layer and of the layers below it. The programs beside the
# engine (host, plugin, runner) reach the engine only through its library,
# so they may include engine/core, shared and their own folder; the host,
# which plays the IDE, also the IDE's services and the class library that the
# plug-in declares them in (plugin/IdeInterfaces.h, plugin/ClassLibrary.h).
#
# There is no exception: a layer's door to the state of the current run
# reads the layer's own part of that state, so it keeps to the layers like
# every other file.
cmake_minimum_required(VERSION 3.22)
if(NOT ROOT)
  message(FATAL_ERROR "CheckLayers: ROOT is not set")
endif()
get_filename_component(ROOT "${ROOT}" ABSOLUTE)

set(layers engine/core shared engine/symbols engine/source engine/parser engine/predef
           engine/analysis)
set(programs host plugin runner)

# The layer (or program folder) a path inside the tree belongs to; empty
# when it belongs to none.
function(owner_of path out)
  set(result "")
  foreach(p ${programs})
    if(path MATCHES "^${p}/")
      set(result ${p})
    endif()
  endforeach()
  foreach(l ${layers})
    if(path MATCHES "^${l}/")
      set(result ${l})
    endif()
  endforeach()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

set(violations "")
set(count 0)
foreach(top engine shared ${programs})
  if(NOT IS_DIRECTORY "${ROOT}/${top}")
    continue()
  endif()
  file(GLOB_RECURSE files RELATIVE "${ROOT}" "${ROOT}/${top}/*.h" "${ROOT}/${top}/*.cpp")
  foreach(f ${files})
    owner_of("${f}" own)
    if(own STREQUAL "")
      continue()
    endif()
    list(FIND layers "${own}" own_rank)
    file(STRINGS "${ROOT}/${f}" includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"[^\"]+\"")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([^\"]+)\".*" "\\1" inc "${line}")
      owner_of("${inc}" target)
      if(target STREQUAL "" OR target STREQUAL own)
        continue()
      endif()
      list(FIND layers "${target}" target_rank)
      if(own_rank EQUAL -1)
        # A program: the engine's core and the shared definitions only.
        if(target STREQUAL "engine/core" OR target STREQUAL "shared")
          continue()
        endif()
        if(own STREQUAL "host" AND inc MATCHES "^plugin/(IdeInterfaces|ClassLibrary)\\.h$")
          continue()
        endif()
      elseif(target_rank GREATER_EQUAL 0 AND target_rank LESS own_rank)
        continue()
      endif()
      string(APPEND violations "\n  ${f} (${own}) includes ${inc} (${target})")
      math(EXPR count "${count} + 1")
    endforeach()
  endforeach()
endforeach()

if(count GREATER 0)
  message(FATAL_ERROR "${count} include(s) of a layer above the including file's own:"
                      "${violations}")
endif()
message(STATUS "Every include of ${ROOT} keeps to the layers")
