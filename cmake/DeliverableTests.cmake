# Tests of the shipped programs: the analysis tests load the engine library
# through dlopen, the host tests run lvx. Included after the layers' tests
# are defined.
if(NOT KORVANE_TESTS)
  return()
endif()

if(TARGET analysis_tests)
  target_compile_definitions(analysis_tests PRIVATE
    KORVANE_ENGINE_LIBRARY="$<TARGET_FILE:korvane_engine>")
  target_link_libraries(analysis_tests PRIVATE ${CMAKE_DL_LIBS})
  add_dependencies(analysis_tests korvane_engine)
endif()

korvane_tests(host lvx_host)
if(TARGET host_tests)
  target_compile_definitions(host_tests PRIVATE LVX_HOST_PROGRAM="$<TARGET_FILE:lvx>"
                             KORVANE_SAMPLES_DIR="${CMAKE_SOURCE_DIR}/samples")
  add_dependencies(host_tests lvx korvane_engine)
endif()

# The plug-in's logic, run against the headless IDE. The catalogue's test
# holds the catalogue against the shared check rows the engine's table is
# made of, so no engine layer is linked.
korvane_tests(plugin lintrove_plugin)
if(TARGET plugin_tests)
  target_link_libraries(plugin_tests PRIVATE lvx_host_ide)
  target_compile_definitions(plugin_tests PRIVATE LINTROVE_VERSION="${PROJECT_VERSION}")
endif()

# The runner, end to end: the plug-in's side of a run against the real
# LvxRunner64, with the real engine and with a stand-in engine library
# whose behaviour an environment variable picks. The tests copy the runner
# and the stand-in (as Valdrin.Korvane64.so) into a folder of their own.
add_library(lvx_standin_engine SHARED ${CMAKE_SOURCE_DIR}/tests/runner/standin/StandInEngine.cpp)
target_link_libraries(lvx_standin_engine PRIVATE lvx_shared)
korvane_tests(runner lintrove_plugin)
if(TARGET runner_tests)
  target_link_libraries(runner_tests PRIVATE ${CMAKE_DL_LIBS})
  target_compile_definitions(runner_tests PRIVATE
    LVX_RUNNER_PROGRAM="$<TARGET_FILE:LvxRunner64>"
    LVX_STANDIN_ENGINE="$<TARGET_FILE:lvx_standin_engine>"
    KORVANE_ENGINE_LIBRARY="$<TARGET_FILE:korvane_engine>"
    KORVANE_SAMPLES_DIR="${CMAKE_SOURCE_DIR}/samples")
  add_dependencies(runner_tests LvxRunner64 lvx_standin_engine korvane_engine)
endif()

# lvx running the plug-in with the runner, also over the stand-in engine.
if(TARGET host_tests)
  target_compile_definitions(host_tests PRIVATE
    LVX_STANDIN_ENGINE="$<TARGET_FILE:lvx_standin_engine>")
  add_dependencies(host_tests lintrove_lvx LvxRunner64 lvx_standin_engine)
endif()
