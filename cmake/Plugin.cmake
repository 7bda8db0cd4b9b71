# The plug-in and its stand-in host, cross-built with mingw-w64 as a separate CMake
# build in <build>/plugin, and their tests (label plugin), run under Wine.
include(ExternalProject)

set(WOB_PLUGIN_BUILD ${CMAKE_BINARY_DIR}/plugin)
set(WOB_PLUGIN_BIN ${WOB_PLUGIN_BUILD}/bin)
set(WOB_PLUGIN_TEST_DIR ${CMAKE_BINARY_DIR}/plugin-tests)
set(WOB_WINE_PREFIX ${WOB_PLUGIN_TEST_DIR}/prefix)

ExternalProject_Add(shellvane
  SOURCE_DIR ${CMAKE_SOURCE_DIR}/shellplugin
  BINARY_DIR ${WOB_PLUGIN_BUILD}
  CMAKE_ARGS
    -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/mingw-i686.cmake
    -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
    -DLUA_SOURCE_DIR=${CMAKE_SOURCE_DIR}/.deps/lua5.1
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
  USES_TERMINAL_BUILD ON)

set(WOB_PLUGIN_RUN ${CMAKE_SOURCE_DIR}/scripts/run-plugin-test.sh)

# One win32 prefix for all plug-in tests, made once; each test runs in a copy.
add_test(NAME plugin.wine_prefix COMMAND bash ${WOB_PLUGIN_RUN} prefix ${WOB_WINE_PREFIX})
set_tests_properties(plugin.wine_prefix PROPERTIES FIXTURES_SETUP wine_prefix LABELS plugin TIMEOUT 300)

add_test(NAME plugin.exports
  COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/check-plugin-exports.sh ${WOB_PLUGIN_BIN}/Shellvane.dll)
set_tests_properties(plugin.exports PROPERTIES LABELS plugin TIMEOUT 60)

file(GLOB WOB_PLUGIN_SCRIPTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/shellplugin/*.lua)
foreach(script ${WOB_PLUGIN_SCRIPTS})
  get_filename_component(name ${script} NAME_WE)
  add_test(NAME plugin.${name}
    COMMAND bash ${WOB_PLUGIN_RUN} run ${WOB_PLUGIN_BIN} ${WOB_WINE_PREFIX} ${WOB_PLUGIN_TEST_DIR}/${name} ${script})
  set_tests_properties(plugin.${name} PROPERTIES FIXTURES_REQUIRED wine_prefix LABELS plugin TIMEOUT 300)
endforeach()
