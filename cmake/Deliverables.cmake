# The programs and libraries that ship: the engine library and the
# command-line host. Both go into the build's top folder, so the host finds
# the engine in its own folder as the plug-in and the runner do.

# Engine library Valdrin.Korvane64.so: the four exports over the engine's
# layers; every other symbol stays inside the library.
add_library(korvane_engine SHARED
  ${CMAKE_SOURCE_DIR}/engine/analysis/library/KorvaneExports.cpp)
target_link_libraries(korvane_engine PRIVATE korvane_analysis)
set_target_properties(korvane_engine PROPERTIES
  PREFIX ""
  OUTPUT_NAME Valdrin.Korvane64
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
  LINK_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/KorvaneExports.map)
target_link_options(korvane_engine PRIVATE
  "LINKER:--version-script=${CMAKE_SOURCE_DIR}/cmake/KorvaneExports.map")

# Command-line host lvx (namespace lvx::host): everything but its main
# program is a small library that its tests link too.
file(GLOB lvx_host_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/host/*.cpp)
list(FILTER lvx_host_sources EXCLUDE REGEX "/LvxMain\\.cpp$")
add_library(lvx_host STATIC ${lvx_host_sources})
target_include_directories(lvx_host PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(lvx_host PUBLIC lvx_shared korvane_core pugixml::pugixml)

add_executable(lvx ${CMAKE_SOURCE_DIR}/host/LvxMain.cpp)
target_link_libraries(lvx PRIVATE lvx_host ${CMAKE_DL_LIBS})
set_target_properties(lvx PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
# Building the host builds the engine and the plug-in it loads.
add_dependencies(lvx korvane_engine lintrove_lvx)

# The class library's objects, controls and forms (plugin/ClassLibrary.h):
# the plug-in builds its dialogs of them and the headless IDE runs them, so
# both link it.
add_library(lintrove_classes STATIC ${CMAKE_SOURCE_DIR}/plugin/ClassLibrary.cpp)
target_include_directories(lintrove_classes PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(lintrove_classes PUBLIC korvane_core)

# The IDE plug-in's logic (namespace lintrove): a static library that the
# plug-in library and the plug-in's tests link. It reaches the IDE only
# through the IDE's services (plugin/IdeInterfaces.h) and the class library,
# and the engine only through its library.
# The version check asks the version page over HTTP with libcurl.
find_package(CURL REQUIRED)
file(GLOB lintrove_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/plugin/*.cpp)
list(FILTER lintrove_sources EXCLUDE REGEX "/ClassLibrary\\.cpp$")
add_library(lintrove_plugin STATIC ${lintrove_sources})
target_include_directories(lintrove_plugin PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(lintrove_plugin PUBLIC lintrove_classes lvx_shared korvane_core
                      Threads::Threads CURL::libcurl)
target_compile_definitions(lintrove_plugin PRIVATE LINTROVE_VERSION="${PROJECT_VERSION}")

# The headless IDE that the host plays: the services of plugin/IdeInterfaces.h
# over a model of projects, editors, menus and the message view, running the
# plug-in's forms of the class library.
file(GLOB lvx_ide_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/host/ide/*.cpp)
add_library(lvx_host_ide STATIC ${lvx_ide_sources})
target_include_directories(lvx_host_ide PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(lvx_host_ide PUBLIC lintrove_classes korvane_core)
target_link_libraries(lvx_host PUBLIC lvx_host_ide)

# The plug-in library Lvx12.so: the one entry over the plug-in's logic.
add_library(lintrove_lvx SHARED ${CMAKE_SOURCE_DIR}/plugin/library/LvxPlugin.cpp)
target_link_libraries(lintrove_lvx PRIVATE
  "-Wl,--whole-archive" lintrove_plugin "-Wl,--no-whole-archive" lintrove_plugin)
set_target_properties(lintrove_lvx PROPERTIES
  PREFIX ""
  OUTPUT_NAME Lvx12
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
  LINK_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/LvxPluginExports.map)
target_link_options(lintrove_lvx PRIVATE
  "LINKER:--version-script=${CMAKE_SOURCE_DIR}/cmake/LvxPluginExports.map")

# The runner LvxRunner64 (namespace lintrove): the plug-in's host for one
# analysis in a process of its own. It loads the engine library from its own folder, so it goes
# into the build's top folder beside it.
file(GLOB lvx_runner_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/runner/*.cpp)
add_executable(LvxRunner64 ${lvx_runner_sources})
target_include_directories(LvxRunner64 PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(LvxRunner64 PRIVATE lvx_shared korvane_core ${CMAKE_DL_LIBS})
set_target_properties(LvxRunner64 PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
# The plug-in starts the runner beside itself.
add_dependencies(lintrove_lvx LvxRunner64)
