# The test trees compile in a fraction of the time they took one file at a
# time: GoogleTest's headers and the big standard ones are compiled once per
# tree and reused by every test program, and a test program's files are
# compiled in batches (one unity file each), so the headers they share and
# GoogleTest's templates are compiled once per batch.  A file of tests names
# its helpers apart from its neighbours' in the same program (in a batch
# they meet).  With LIBRARY_PRECOMPILED_HEADERS (./dev test's plain and
# sanitized trees) the libraries and programs reuse the standard headers
# precompiled too; the optimised trees, the release check among them,
# compile every source of the programs as written, so a missing include
# still shows there.
#
# speed_up_test_programs(): call once, after every folder is added; each
# executable that links GoogleTest is set up so.
option(TEST_PRECOMPILED_HEADERS "Precompile GoogleTest's and the standard headers for the test programs" ON)
option(TEST_UNITY_BUILD "Compile each test program's files in batches" ON)
set(TEST_UNITY_BATCH_SIZE 8 CACHE STRING "Files of a test program in one batch (0: all)")
option(LIBRARY_PRECOMPILED_HEADERS "Precompile the big standard headers for the libraries and programs too" OFF)

function(_targets_in dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _targets_in(${sub} found)
    list(APPEND targets ${found})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# _precompiled_headers(TARGET PIC HEADERS...): a library of nothing whose
# precompiled headers others reuse; PIC: whether they compile with -fPIC.
function(_precompiled_headers target pic)
  set(source ${CMAKE_BINARY_DIR}/generated/${target}.cpp)
  if(NOT EXISTS ${source})
    file(WRITE ${source} "// The precompiled headers' own object: empty.\n")
  endif()
  add_library(${target} STATIC ${source})
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ${pic})
  target_precompile_headers(${target} PRIVATE ${ARGN})
endfunction()

# _sets_feature_macros(TARGET OUT): whether TARGET is compiled with a
# feature macro (-D_DEFAULT_SOURCE, say, from curses' flags), its own or from
# what it links: a header precompiled without it is of no use there, and GCC
# refuses it.
function(_sets_feature_macros target out)
  set(found OFF)
  set(seen "")
  set(queue ${target})
  while(queue AND NOT found)
    list(POP_FRONT queue item)
    if(NOT TARGET ${item} OR item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${item})
    set(properties INTERFACE_COMPILE_OPTIONS INTERFACE_COMPILE_DEFINITIONS INTERFACE_LINK_LIBRARIES)
    if(item STREQUAL target)
      list(APPEND properties COMPILE_OPTIONS COMPILE_DEFINITIONS LINK_LIBRARIES)
    endif()
    foreach(property IN LISTS properties)
      get_target_property(values ${item} ${property})
      if(NOT values)
        continue()
      endif()
      if(property MATCHES "LINK_LIBRARIES")
        list(APPEND queue ${values})
      elseif(values MATCHES "(^|;)(-D)?_[A-Z0-9_]+(=|;|$)")
        set(found ON)
      endif()
    endforeach()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

function(_test_programs_in dir out)
  _targets_in(${dir} targets)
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
  _precompiled_headers(test_precompiled_headers OFF
    <gtest/gtest.h> <gmock/gmock.h>
    <algorithm> <chrono> <filesystem> <fstream> <functional> <map> <memory> <set>
    <sstream> <string> <thread> <vector>)
  target_link_libraries(test_precompiled_headers PRIVATE GTest::gtest GTest::gmock)
  foreach(target IN LISTS tests)
    _sets_feature_macros(${target} features)
    if(NOT features)
      target_precompile_headers(${target} REUSE_FROM test_precompiled_headers)
    endif()
  endforeach()
  if(NOT LIBRARY_PRECOMPILED_HEADERS)
    return()
  endif()
  # One set for code compiled with -fPIC (what goes into a module) and one
  # for the rest: a header precompiled one way is no use the other.
  set(headers <algorithm> <chrono> <functional> <map> <memory> <mutex> <optional> <set> <string>
              <string_view> <vector>)
  _precompiled_headers(library_precompiled_headers OFF ${headers})
  _precompiled_headers(library_precompiled_headers_pic ON ${headers})
  _targets_in(${CMAKE_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(pic ${target} POSITION_INDEPENDENT_CODE)
    if(target IN_LIST tests OR target MATCHES "^(library|test)_precompiled_headers"
       OR NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY)$")
      continue()
    endif()
    # A module's sources are compiled with hidden visibility, which the
    # precompiled headers would not carry.
    get_target_property(visibility ${target} CXX_VISIBILITY_PRESET)
    _sets_feature_macros(${target} features)
    if(features OR visibility)
      continue()
    endif()
    if(pic OR type MATCHES "^(SHARED|MODULE)_LIBRARY$")
      target_precompile_headers(${target} REUSE_FROM library_precompiled_headers_pic)
    else()
      target_precompile_headers(${target} REUSE_FROM library_precompiled_headers)
    endif()
  endforeach()
endfunction()
