# Tests of the shipped programs: the analysis tests load the engine library
# through dlopen, the host tests run lvx. Included after the layers' tests
# are defined.
if(NOT KORVANE_TESTS)
  return()
endif()

if(TARGET analysis_tests AND TARGET korvane_engine)
  target_compile_definitions(analysis_tests PRIVATE
    KORVANE_ENGINE_LIBRARY="$<TARGET_FILE:korvane_engine>")
  target_link_libraries(analysis_tests PRIVATE ${CMAKE_DL_LIBS})
  add_dependencies(analysis_tests korvane_engine)
endif()

if(TARGET lvx_host)
  korvane_tests(host lvx_host)
  if(TARGET host_tests)
    target_compile_definitions(host_tests PRIVATE LVX_HOST_PROGRAM="$<TARGET_FILE:lvx>"
                               KORVANE_SAMPLES_DIR="${CMAKE_SOURCE_DIR}/samples")
    add_dependencies(host_tests lvx korvane_engine)
  endif()
endif()

# The plug-in's logic, run against the headless IDE.
korvane_tests(plugin lintrove_plugin)
if(TARGET plugin_tests)
  target_link_libraries(plugin_tests PRIVATE lvx_host_ide)
  target_compile_definitions(plugin_tests PRIVATE LINTROVE_VERSION="${PROJECT_VERSION}")
endif()
