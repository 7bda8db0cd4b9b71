include(GoogleTest)
find_package(GTest REQUIRED)

# Every test program runs through this launcher: it starts a private Xvfb for
# programs that need a display (label gl) and sets the audio and home folders.
set(WOB_TEST_LAUNCHER ${CMAKE_SOURCE_DIR}/scripts/test-launcher.sh)

# wob_test_dir(<folder>): the GoogleTest programs of tests/<folder>.
# Files ending in _gl_test.cpp need a display and form test_<folder>_gl (label gl);
# the other *_test.cpp form test_<folder> (label unit).
function(wob_test_dir folder)
  file(GLOB all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*_test.cpp)
  file(GLOB gl CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*_gl_test.cpp)
  file(GLOB support CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/support/*.cpp)
  set(unit ${all})
  if(gl)
    list(REMOVE_ITEM unit ${gl})
  endif()
  foreach(kind unit gl)
    if(NOT ${kind})
      continue()
    endif()
    if(kind STREQUAL "gl")
      set(name test_${folder}_gl)
    else()
      set(name test_${folder})
    endif()
    add_executable(${name} ${${kind}} ${support})
    target_compile_options(${name} PRIVATE ${WOB_WARNINGS})
    target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} PRIVATE wob_test_support wob_datakit wob_core GTest::gtest GTest::gmock GTest::gtest_main)
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${WOB_TEST_LAUNCHER};${kind}")
    # Whole levels played frame by frame on the software rasteriser take minutes.
    if(kind STREQUAL "gl")
      set(timeout 900)
    else()
      set(timeout 300)
    endif()
    gtest_discover_tests(${name}
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      PROPERTIES LABELS ${kind} TIMEOUT ${timeout}
      DISCOVERY_TIMEOUT 60)
  endforeach()
endfunction()
