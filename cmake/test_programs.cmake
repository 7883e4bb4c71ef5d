# The test programs compile in a fraction of the time they took one file at
# a time: GoogleTest's headers and the big standard ones are compiled once
# per build tree and reused by every test program, and a test program's
# files are compiled in batches (one unity file each), so the headers they
# share and GoogleTest's templates are compiled once per batch.  The
# programs' own sources are untouched: they still compile one by one, as
# written, so a missing include shows there.  A file of tests of its own
# names its helpers apart from its neighbours' in the same program (in a
# batch they meet).
#
# speed_up_test_programs(): call once, after every folder is added; each
# executable that links GoogleTest is set up so.
option(TEST_PRECOMPILED_HEADERS "Precompile GoogleTest's and the standard headers for the test programs" ON)
option(TEST_UNITY_BUILD "Compile each test program's files in batches" ON)
set(TEST_UNITY_BATCH_SIZE 8 CACHE STRING "Files of a test program in one batch (0: all)")

function(_test_programs_in dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _test_programs_in(${sub} found)
    list(APPEND targets ${found})
  endforeach()
  set(tests "")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      get_target_property(libraries ${target} LINK_LIBRARIES)
      if(libraries MATCHES "GTest::")
        list(APPEND tests ${target})
      endif()
    endif()
  endforeach()
  set(${out} ${tests} PARENT_SCOPE)
endfunction()

function(speed_up_test_programs)
  if(NOT BUILD_TESTING)
    return()
  endif()
  _test_programs_in(${CMAKE_SOURCE_DIR} tests)
  if(TEST_UNITY_BUILD)
    set_target_properties(${tests} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TEST_UNITY_BATCH_SIZE})
  endif()
  # clang wants every reuser's flags to match the header's exactly; its tree
  # builds the fuzz targets and one small test program only.
  if(NOT TEST_PRECOMPILED_HEADERS OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    return()
  endif()
  set(source ${CMAKE_BINARY_DIR}/generated/test_precompiled_headers.cpp)
  if(NOT EXISTS ${source})
    file(WRITE ${source} "// The precompiled headers' own object: empty.\n")
  endif()
  add_library(test_precompiled_headers STATIC ${source})
  target_link_libraries(test_precompiled_headers PRIVATE GTest::gtest GTest::gmock)
  target_precompile_headers(test_precompiled_headers PRIVATE
    <gtest/gtest.h> <gmock/gmock.h>
    <algorithm> <chrono> <filesystem> <fstream> <functional> <map> <memory> <set>
    <sstream> <string> <thread> <vector>)
  foreach(target IN LISTS tests)
    target_precompile_headers(${target} REUSE_FROM test_precompiled_headers)
  endforeach()
endfunction()
