# korvane_layer(<target> <folder> [SUBDIRS d...] [DEPS t...])
# Collects the .cpp files of <folder> (and of the named sub-folders) into a
# static library; with no sources yet it is an interface library.
function(korvane_layer target folder)
  cmake_parse_arguments(L "" "" "SUBDIRS;DEPS" ${ARGN})
  set(globs ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  foreach(sub ${L_SUBDIRS})
    list(APPEND globs ${CMAKE_SOURCE_DIR}/${folder}/${sub}/*.cpp)
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${globs})
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${L_DEPS} Threads::Threads)
    target_compile_definitions(${target} PUBLIC
      KORVANE_VERSION="${PROJECT_VERSION}")
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${L_DEPS} Threads::Threads)
    target_compile_definitions(${target} INTERFACE
      KORVANE_VERSION="${PROJECT_VERSION}")
  endif()
endfunction()

# korvane_tests(<layer> <library>...)
# One test program per layer from tests/<layer>/*.cpp, labelled by layer,
# linked with the libraries named: the layer's own, and a library above it
# only while its tests still need one.
function(korvane_tests layer)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${layer}/*.cpp)
  if(NOT sources)
    return()
  endif()
  set(exe ${layer}_tests)
  add_executable(${exe} ${sources})
  target_link_libraries(${exe} PRIVATE ${ARGN} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${exe} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${exe} PRIVATE
    KORVANE_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures"
    KORVANE_CORPUS_DIR="${KORVANE_CORPUS_DIR}")
  gtest_discover_tests(${exe} PROPERTIES LABELS ${layer} DISCOVERY_TIMEOUT 60
                       DISCOVERY_MODE PRE_TEST)
endfunction()

find_package(Threads REQUIRED)

# Real-world corpus for acceptance runs; tests that need it skip when absent.
if(NOT DEFINED KORVANE_CORPUS_DIR)
  if(DEFINED ENV{KORVANE_CORPUS_DIR})
    set(KORVANE_CORPUS_DIR $ENV{KORVANE_CORPUS_DIR})
  else()
    get_filename_component(KORVANE_CORPUS_DIR ${CMAKE_SOURCE_DIR}/../shared/corpus ABSOLUTE)
  endif()
endif()

# korvane_layer_link_check(<target>)
# A program made of every object of the layer's static library, linked only
# with the libraries the layer depends on, so that the build fails when the
# layer needs a symbol of a layer it does not name (one above it).
function(korvane_layer_link_check target)
  get_target_property(kind ${target} TYPE)
  if(NOT kind STREQUAL "STATIC_LIBRARY")
    return()
  endif()
  add_executable(${target}_link_check ${CMAKE_SOURCE_DIR}/cmake/LayerLinkCheck.cpp)
  target_link_libraries(${target}_link_check PRIVATE
    "-Wl,--whole-archive" ${target} "-Wl,--no-whole-archive" ${target})
endfunction()
