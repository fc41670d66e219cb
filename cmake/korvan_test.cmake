# korvan_add_test(name [GUI] [FONTS] [LABELS l1 l2] [SUITE_LABELS label filter ...]
#                 SOURCES a.cpp b.cpp LIBS lib1 lib2)
# One GoogleTest executable registered with CTest; GUI tests run on the offscreen platform.
# FONTS: a test without windows that still draws text (leaks of the font libraries ignored).
# Every test carries the label of its top-level folder (korvan_folder_label); LABELS name the
# work the tests belong to besides, so `ctest -L <label>` runs just those.
# SUITE_LABELS pairs give the tests that a GoogleTest filter selects ("Fault*:Other.*") one
# more label, so that one executable per library can hold the tests of several pieces of work;
# "fidelity+faults" gives them both. A test is to be selected by one pair only.
function(korvan_add_test name)
  cmake_parse_arguments(T "GUI;FONTS" "" "SOURCES;LIBS;LABELS;SUITE_LABELS" ${ARGN})
  korvan_folder_label(folder)
  list(PREPEND T_LABELS ${folder})
  list(REMOVE_DUPLICATES T_LABELS)
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  if(T_GUI)
    target_link_libraries(${name} PRIVATE platform_qt_testing)
  endif()
  # What the font and desktop libraries keep until exit is not reported as our leak.
  if(T_GUI OR T_FONTS)
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/platform/qtwin/testing/lsan_suppressions.cpp)
  endif()
  # The code under test keeps the build's optimisation; the tests' own sources are mostly
  # GoogleTest macros, which take about 40 % longer to compile optimised and run no faster.
  target_compile_options(${name} PRIVATE $<$<CONFIG:Release,RelWithDebInfo>:-O0>)
  set(props ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  # Labels are set once the tests are discovered, from the lists discovery leaves: handed
  # through the discovery's properties, a list of labels arrives as its first label alone.
  set(script "")
  set(selected "")
  list(LENGTH T_SUITE_LABELS count)
  if(count GREATER 0)
    math(EXPR last "${count} - 1")
    foreach(i RANGE 0 ${last} 2)
      math(EXPR j "${i} + 1")
      list(GET T_SUITE_LABELS ${i} label)
      string(REPLACE "+" ";" label "${label}")
      list(GET T_SUITE_LABELS ${j} filter)
      gtest_discover_tests(${name} TEST_FILTER "${filter}" TEST_LIST ${name}_SUITE${i}
                           DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
      set(labels ${T_LABELS} ${label})
      list(REMOVE_DUPLICATES labels)
      string(APPEND script "if(${name}_SUITE${i})\n"
             "  set_tests_properties(\${${name}_SUITE${i}} PROPERTIES LABELS \"${labels}\")\n"
             "endif()\n")
      list(APPEND selected "${filter}")
    endforeach()
    list(JOIN selected ":" selected)
    gtest_discover_tests(${name} TEST_FILTER "-${selected}" TEST_LIST ${name}_TESTS
                         DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
  else()
    gtest_discover_tests(${name} TEST_LIST ${name}_TESTS DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
  endif()
  string(APPEND script "if(${name}_TESTS)\n"
         "  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${T_LABELS}\")\n"
         "endif()\n")
  set(label_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake")
  file(WRITE "${label_file}" "${script}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${label_file}")
endfunction()

# The label of the top-level folder that the calling CMakeLists.txt lies in (pulvek, korvan,
# tools ...), which every test of that folder carries.
function(korvan_folder_label out)
  file(RELATIVE_PATH relative "${PROJECT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
  string(REGEX REPLACE "/.*" "" folder "${relative}")
  set(${out} "${folder}" PARENT_SCOPE)
endfunction()

# korvan_add_benchmark(name SOURCES a.cpp LIBS lib1)
function(korvan_add_benchmark name)
  if(NOT KORVAN_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
