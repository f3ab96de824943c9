# Helpers shared by every folder's CMakeLists.

# Sources per unity batch (KALVORA_UNITY_BUILD). Larger batches parse the
# common headers and compile the shared inline functions fewer times; smaller
# ones keep more batches for the cores and recompile less after an edit.
set(KALVORA_LIBRARY_BATCH_SIZE 16 CACHE STRING "Library sources per unity batch")
set(KALVORA_TEST_BATCH_SIZE 16 CACHE STRING "Test sources per unity batch")
# CTest runs each test executable in this many processes (GoogleTest shards)
# at most: one process per test would start the executable, load its
# libraries under the sanitizers and register every node type ~1600 times.
set(KALVORA_TEST_SHARDS 4 CACHE STRING "Processes each test executable is split into")

# kalvora_choose_linker()
# Links with KALVORA_LINKER (mold, lld, bfd, gold) or, when that is empty,
# with mold or else lld when the compiler can use them: both link the
# sanitized, debug-information-heavy test executables several times faster
# than the default bfd linker.
macro(kalvora_choose_linker)
  set(KALVORA_LINKER "" CACHE STRING "Linker passed to -fuse-ld= (empty: mold, else lld, when present)")
  include(CheckLinkerFlag)
  if(KALVORA_LINKER)
    set(_kalvora_linkers ${KALVORA_LINKER})
  else()
    set(_kalvora_linkers mold lld)
  endif()
  foreach(_kalvora_ld IN LISTS _kalvora_linkers)
    check_linker_flag(CXX "-fuse-ld=${_kalvora_ld}" KALVORA_HAVE_LINKER_${_kalvora_ld})
    if(KALVORA_HAVE_LINKER_${_kalvora_ld})
      add_link_options(-fuse-ld=${_kalvora_ld})
      message(STATUS "Linking with ${_kalvora_ld}")
      break()
    endif()
  endforeach()
  if(KALVORA_LINKER AND NOT KALVORA_HAVE_LINKER_${KALVORA_LINKER})
    message(FATAL_ERROR "KALVORA_LINKER=${KALVORA_LINKER}: the compiler cannot link with it")
  endif()
endmacro()

# kalvora_add_gtest(<target> [SHARDS n] [SECONDS s] [WAITS] [SLOTS k]
#                   [LAUNCHER cmd...] [ENVIRONMENT var=value...])
# Registers a GoogleTest executable with CTest as up to n tests
# <target>.<i>of<n>, each running one GoogleTest shard in one process through
# cmake/run-gtest-shard.sh, which names every failing or crashed test in the
# output CTest shows. A shard left without tests passes.
# SECONDS is about what the whole executable takes in the sanitized build:
# a fresh build tree has no timings of earlier runs, and CTest then starts
# the tests with the highest cost first, so that the longest groups do not
# end a parallel run alone.
# Each shard takes "slots" of CTest's resource allocation, which only a run
# given a resource specification file uses (tools/build.sh test writes one,
# tests/resources.json, with two slots and one "program" per core): one slot
# by default, k with SLOTS. A shard that computes takes one and runs at a
# lower priority (nice 10); one that WAITS most of its time (on its windows
# or the X server) takes one at normal priority, so that its input and
# answers keep time and the computing shards take what it leaves of the
# core. A shard that drives the sanitized PROGRAM computes for about three
# quarters of its time: it takes a slot and a program, so that no more of
# them run at once than there are cores, and the computing shards beside
# them take the rest of the cores' time.
function(kalvora_add_gtest target)
  cmake_parse_arguments(ARG "WAITS;PROGRAM" "SHARDS;SECONDS;SLOTS" "LAUNCHER;ENVIRONMENT" ${ARGN})
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS ${KALVORA_TEST_SHARDS})
  endif()
  if(NOT ARG_SLOTS)
    set(ARG_SLOTS 1)
  endif()
  set(priority nice -n 10)
  if(ARG_WAITS)
    set(priority)
  endif()
  set(resources slots:${ARG_SLOTS})
  if(ARG_PROGRAM)
    set(resources "${resources},programs:1")
  endif()
  set(cost 0)
  if(ARG_SECONDS)
    math(EXPR cost "${ARG_SECONDS} / ${ARG_SHARDS}")
  endif()
  foreach(index RANGE 1 ${ARG_SHARDS})
    math(EXPR shard "${index} - 1")
    set(test_name ${target}.${index}of${ARG_SHARDS})
    add_test(NAME ${test_name}
             COMMAND ${priority} ${PROJECT_SOURCE_DIR}/cmake/run-gtest-shard.sh ${shard} ${ARG_SHARDS}
                     ${ARG_LAUNCHER} $<TARGET_FILE:${target}>)
    set_tests_properties(${test_name} PROPERTIES ENVIRONMENT "${ARG_ENVIRONMENT}" LABELS ${target} COST ${cost}
                                                 RESOURCE_GROUPS ${resources})
  endforeach()
endfunction()

# kalvora_add_tests(<name> SOURCES ... LIBS ... [SECONDS s])
# One GoogleTest executable per library, run by CTest in shards; SECONDS as
# for kalvora_add_gtest (the executables whose shards take a minute or more
# on two cores give it, so that a fresh tree starts them early).
function(kalvora_add_tests name)
  if(NOT KALVORA_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "SECONDS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
                                           UNITY_BUILD_BATCH_SIZE ${KALVORA_TEST_BATCH_SIZE})
  set(seconds)
  if(ARG_SECONDS)
    set(seconds SECONDS ${ARG_SECONDS})
  endif()
  kalvora_add_gtest(${name} ${seconds} ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1;UBSAN_OPTIONS=print_stacktrace=1")
endfunction()

# kalvora_add_gui_tests(<name> SOURCES ... LIBS ... [UNBATCHED source...]
#                       [SHARDS n] [SECONDS s] [DRIVES_PROGRAM])
# A GoogleTest executable whose tests open windows, registered through
# kalvora_add_gtest in one shard unless SHARDS says more; every shard runs
# under a virtual X server of its own (widgets/tests/run-with-display.sh),
# since the tests read the whole screen back. The shards count as waiting
# (WAITS of kalvora_add_gtest): they drive windows, the program or the X
# server and spend most of their time waiting for the answer (they compute
# for a quarter to a third of it in the sanitized build). DRIVES_PROGRAM
# marks shards that drive the sanitized program, which computes for most of
# their time: each takes a program of the resources (PROGRAM of
# kalvora_add_gtest), one per core. Leaks are not
# checked: the toolkit (GTK, GLib, fontconfig) keeps allocations for the
# life of the process. The tests save their screenshots (PNG) in KALVORA_SCREENSHOT_DIR.
# UNBATCHED names sources that see X11's macros (None, Success, Bool...),
# which would break any source batched after them.
function(kalvora_add_gui_tests name)
  if(NOT KALVORA_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "DRIVES_PROGRAM" "SHARDS;SECONDS" "SOURCES;LIBS;UNBATCHED" ${ARGN})
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS 1)
  endif()
  set(program)
  if(ARG_DRIVES_PROGRAM)
    set(program PROGRAM)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_UNBATCHED)
    set_source_files_properties(${ARG_UNBATCHED} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE KALVORA_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/tests/screenshots")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  set(seconds)
  if(ARG_SECONDS)
    set(seconds SECONDS ${ARG_SECONDS})
  endif()
  kalvora_add_gtest(${name} SHARDS ${ARG_SHARDS} ${seconds} WAITS ${program}
                    LAUNCHER ${PROJECT_SOURCE_DIR}/widgets/tests/run-with-display.sh
                    ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0;UBSAN_OPTIONS=print_stacktrace=1")
endfunction()

# kalvora_add_benchmark(<name> SOURCES ... LIBS ...)
# Built by the build, never run by the test command.
function(kalvora_add_benchmark name)
  if(NOT KALVORA_BUILD_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
  # In unity batches like the tests: the test build compiles every benchmark
  # so that none rots unseen, and one compiler run per batch parses Google
  # Benchmark, the standard library and the library headers once.
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench
                                           UNITY_BUILD_BATCH_SIZE ${KALVORA_TEST_BATCH_SIZE})
endfunction()

# kalvora_add_fuzzer(<name> SOURCES ... LIBS ...)
# A libFuzzer target (KALVORA_BUILD_FUZZERS only), made in fuzz/ of the build
# tree; tools/fuzz-smoke.sh runs it. It links AddressSanitizer's defaults for
# many short runs (cmake/FuzzerSanitizerOptions.cpp), and its fast heaps give
# every block an allocation of its own (platform/kqutils/fuzz/), so that
# AddressSanitizer reports an overflow of one block instead of letting it run
# into the next.
function(kalvora_add_fuzzer name)
  if(NOT KALVORA_BUILD_FUZZERS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/cmake/FuzzerSanitizerOptions.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} KQUtilsFuzzHeap)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  # Coverage feedback for it and what it links: kalvora_add_fuzz_feedback.
  set_property(GLOBAL APPEND PROPERTY KALVORA_FUZZ_TARGETS ${name})
endfunction()

# kalvora_fuzz_checker_sources(<source>...)
# With KALVORA_BUILD_FUZZERS, the given sources of a fuzz target's checks
# (what compares and renews state around the code under test, not that code)
# compile without libFuzzer's coverage feedback. Their branches follow those
# of the library code they call, which keeps its feedback, and their loops
# over every attribute of a database gave each input hundreds of counters
# and comparison callbacks more for libFuzzer to record and weigh.
function(kalvora_fuzz_checker_sources)
  if(KALVORA_BUILD_FUZZERS)
    # Out of the unity batches and the precompiled header, which carry the
    # feedback option of the rest of the target.
    set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS -fno-sanitize=fuzzer-no-link
                                SKIP_UNITY_BUILD_INCLUSION ON SKIP_PRECOMPILE_HEADERS ON)
  endif()
endfunction()

# kalvora_collect_targets(<dir> <out>)
# Every target defined in <dir> and the folders below it.
function(kalvora_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    kalvora_collect_targets(${sub} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# kalvora_compile_test_code_unoptimized()
# In the sanitized build, the test and benchmark executables compile their
# own sources at -O0; the libraries they test keep the build's -O1. GCC with
# both sanitizers spends about twice as long optimising the macro-heavy test
# bodies as it does compiling them plainly, while the time the tests run is
# spent in the libraries. The fuzz targets keep their optimisation: their
# speed is their reach.
# The benchmarks' own sources also leave out the sanitizers' checks: the
# sanitized build compiles and links every benchmark so that none rots
# unseen, but only the Release tree runs them, and uninstrumented code links
# and runs beside the sanitized libraries (which keep every check).
set(KALVORA_TEST_CODE_OPTIONS -O0)
set(KALVORA_BENCHMARK_CODE_OPTIONS -O0 -fno-sanitize=all)
function(kalvora_compile_test_code_unoptimized)
  if(NOT KALVORA_SANITIZE)
    return()
  endif()
  kalvora_collect_targets(${PROJECT_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type STREQUAL "EXECUTABLE")
      continue()
    endif()
    if(target MATCHES "Tests$")
      target_compile_options(${target} PRIVATE ${KALVORA_TEST_CODE_OPTIONS})
    elseif(target MATCHES "Bench$")
      target_compile_options(${target} PRIVATE ${KALVORA_BENCHMARK_CODE_OPTIONS})
    endif()
  endforeach()
endfunction()

# kalvora_linked_targets(<target> <out>)
# <target> and every target it links, directly or through the libraries it
# links (imported targets included, not what they link).
function(kalvora_linked_targets target out)
  set(pending ${target})
  set(seen)
  # (A plain while(pending) would stop at a list ending in ...-NOTFOUND.)
  while(NOT "${pending}" STREQUAL "")
    list(POP_FRONT pending current)
    if(current IN_LIST seen OR NOT TARGET ${current})
      continue()
    endif()
    list(APPEND seen ${current})
    get_target_property(aliased ${current} ALIASED_TARGET)
    if(aliased)
      list(APPEND pending ${aliased})
      continue()
    endif()
    get_target_property(imported ${current} IMPORTED)
    if(imported)
      continue()
    endif()
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(linked ${current} ${property})
      if(NOT linked)
        continue()
      endif()
      foreach(item IN LISTS linked)
        # $<LINK_ONLY:name> and the like: the name inside.
        string(REGEX REPLACE "^\\$<[A-Z_]+:(.*)>$" "\\1" item "${item}")
        list(APPEND pending ${item})
      endforeach()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# kalvora_links_to(<target> <library> <out>)
# Whether <target> links <library>, directly or through the libraries it
# links.
function(kalvora_links_to target library out)
  kalvora_linked_targets(${target} linked)
  if(library IN_LIST linked)
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# kalvora_add_fuzz_feedback()
# With KALVORA_BUILD_FUZZERS, libFuzzer's coverage feedback
# (-fsanitize=fuzzer-no-link) goes into the fuzz targets and the libraries
# they link, except KALVORA_FUZZ_UNREACHED: the window, framework and drawing
# libraries, which the ZRF importer's target links only through the
# application core and which no fuzz input runs. The other libraries, the
# tests and the benchmarks compile without it: it cost the library sources
# about 15% and the test sources about 60%, and no fuzz target reads it
# from them.
set(KALVORA_FUZZ_UNREACHED kqwidgets VEKcore KQRender KQGLUtils)
function(kalvora_add_fuzz_feedback)
  if(NOT KALVORA_BUILD_FUZZERS)
    return()
  endif()
  get_property(fuzzers GLOBAL PROPERTY KALVORA_FUZZ_TARGETS)
  set(fed)
  foreach(fuzzer IN LISTS fuzzers)
    kalvora_linked_targets(${fuzzer} linked)
    foreach(target IN LISTS linked)
      if(target IN_LIST fed OR target IN_LIST KALVORA_FUZZ_UNREACHED)
        continue()
      endif()
      get_target_property(imported ${target} IMPORTED)
      get_target_property(type ${target} TYPE)
      if(imported OR type STREQUAL "INTERFACE_LIBRARY")
        continue()
      endif()
      list(APPEND fed ${target})
      target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
    endforeach()
  endforeach()
  set_property(GLOBAL PROPERTY KALVORA_FUZZ_FED_TARGETS ${fed})
endfunction()

# kalvora_precompile_test_headers()
# With clang, the test executables share two precompiled headers: Google
# Test and the standard headers the tests use most, and those plus the
# wxWidgets headers for the executables that link the widget library. Each
# unity batch (and each source compiled alone) then loads them instead of
# parsing them again. Both are made by a target of their own with the flags
# of a test executable (clang refuses a precompiled header made with other
# optimisation, position-independence, thread support or macros); a source
# compiled with other options sets SKIP_PRECOMPILE_HEADERS. The include check builds
# without them (tools/check-includes.sh), so a source still has to include
# what it uses.
function(kalvora_precompile_test_headers)
  if(NOT KALVORA_BUILD_TESTS OR NOT KALVORA_PRECOMPILE_HEADERS
     OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    return()
  endif()
  find_package(wxWidgets 3.2 REQUIRED COMPONENTS core base)
  set(common <gtest/gtest.h> <algorithm> <cmath> <cstdint> <filesystem> <fstream> <functional>
             <limits> <map> <memory> <set> <sstream> <string> <utility> <vector>)
  set(wx <wx/app.h> <wx/frame.h> <wx/panel.h> <wx/sizer.h> <wx/string.h> <wx/window.h>)
  set(source ${PROJECT_SOURCE_DIR}/cmake/PrecompiledTestHeaders.cpp)
  add_executable(KalvoraTestHeaders ${source})
  target_link_libraries(KalvoraTestHeaders PRIVATE GTest::gtest)
  target_precompile_headers(KalvoraTestHeaders PRIVATE ${common})
  add_executable(KalvoraGuiTestHeaders ${source})
  # The header's inline wxWidgets code, compiled into the executable's
  # source too, needs the wxWidgets libraries.
  target_link_libraries(KalvoraGuiTestHeaders PRIVATE GTest::gtest ${wxWidgets_LIBRARIES})
  target_include_directories(KalvoraGuiTestHeaders SYSTEM PRIVATE ${wxWidgets_INCLUDE_DIRS})
  target_compile_definitions(KalvoraGuiTestHeaders PRIVATE ${wxWidgets_DEFINITIONS})
  target_precompile_headers(KalvoraGuiTestHeaders PRIVATE ${common} ${wx})
  foreach(maker KalvoraTestHeaders KalvoraGuiTestHeaders)
    set_target_properties(${maker} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    # The same optimisation as the test executables
    # (kalvora_compile_test_code_unoptimized); no time stamp in the header,
    # so that ccache can reuse what it built from it.
    if(KALVORA_SANITIZE)
      target_compile_options(${maker} PRIVATE ${KALVORA_TEST_CODE_OPTIONS})
    endif()
    target_compile_options(${maker} PRIVATE -Xclang -fno-pch-timestamp -pthread)
  endforeach()

  kalvora_collect_targets(${PROJECT_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type STREQUAL "EXECUTABLE" OR NOT target MATCHES "Tests$")
      continue()
    endif()
    kalvora_links_to(${target} GTest::gtest uses_gtest)
    if(NOT uses_gtest)
      continue()
    endif()
    # Thread support must match the header's: the executables that link
    # GTK get -pthread from it, the others take it here (Google Test runs
    # with threads in all of them).
    target_compile_options(${target} PRIVATE -pthread)
    kalvora_links_to(${target} kqwidgets uses_wx)
    if(uses_wx)
      set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM KalvoraGuiTestHeaders)
    else()
      set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM KalvoraTestHeaders)
    endif()
  endforeach()
endfunction()

# kalvora_precompile_library_headers()
# With clang, the libraries and plug-ins that stand on the widget library
# share a precompiled header of the wxWidgets and standard headers they use
# most: each unity batch loads it instead of parsing wxWidgets again (about
# a third of the compiler's time in a batch of widget sources). A target of
# its own makes it with the libraries' flags (the build's optimisation,
# position-independent code, thread support as GTK gives it, the wxWidgets
# macros); a second one makes it with libFuzzer's coverage feedback for the
# libraries that carry it (kalvora_add_fuzz_feedback), as clang refuses a
# header made without it. A source compiled with other options sets
# SKIP_PRECOMPILE_HEADERS. The include check builds without it.
function(kalvora_precompile_library_headers)
  if(NOT KALVORA_PRECOMPILE_HEADERS OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    return()
  endif()
  find_package(wxWidgets 3.2 REQUIRED COMPONENTS core base)
  get_property(fed GLOBAL PROPERTY KALVORA_FUZZ_FED_TARGETS)
  set(makers KalvoraLibraryHeaders)
  if(fed)
    list(APPEND makers KalvoraFedLibraryHeaders)
  endif()
  foreach(maker IN LISTS makers)
    add_library(${maker} STATIC ${PROJECT_SOURCE_DIR}/cmake/PrecompiledLibraryHeaders.cpp)
    target_include_directories(${maker} SYSTEM PRIVATE ${wxWidgets_INCLUDE_DIRS})
    target_compile_definitions(${maker} PRIVATE ${wxWidgets_DEFINITIONS})
    target_compile_options(${maker} PRIVATE -Xclang -fno-pch-timestamp -pthread)
    target_precompile_headers(${maker} PRIVATE
      <algorithm> <cmath> <functional> <map> <memory> <string> <utility> <vector>
      <wx/app.h> <wx/dc.h> <wx/event.h> <wx/frame.h> <wx/sizer.h> <wx/string.h> <wx/window.h>)
  endforeach()
  if(fed)
    target_compile_options(KalvoraFedLibraryHeaders PRIVATE -fsanitize=fuzzer-no-link)
  endif()

  kalvora_collect_targets(${PROJECT_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(SHARED|STATIC|MODULE)_LIBRARY$" OR target IN_LIST makers)
      continue()
    endif()
    kalvora_links_to(${target} kqwidgets uses_wx)
    if(NOT uses_wx)
      continue()
    endif()
    target_compile_options(${target} PRIVATE -pthread)
    if(target IN_LIST fed)
      set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM KalvoraFedLibraryHeaders)
    else()
      set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM KalvoraLibraryHeaders)
    endif()
  endforeach()
endfunction()
