# korvan_add_test(name [GUI] [LABELS l1 l2] [LABEL_TESTS label filter] SOURCES a.cpp b.cpp
#                 LIBS lib1 lib2)
# One GoogleTest executable registered with CTest; GUI tests run on the offscreen platform.
# LABELS name the work the tests belong to, so `ctest -L <label>` runs just those. LABEL_TESTS
# labels the tests that a GoogleTest filter selects ("Suite.*:Other.*") with that one label
# instead, for work whose tests sit in an executable shared with other work.
function(korvan_add_test name)
  cmake_parse_arguments(T "GUI" "" "SOURCES;LIBS;LABELS;LABEL_TESTS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  set(props ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  set(base_props ${props})
  if(T_LABELS)
    list(APPEND props LABELS "${T_LABELS}")
  endif()
  if(T_LABEL_TESTS)
    list(GET T_LABEL_TESTS 0 label)
    list(GET T_LABEL_TESTS 1 filter)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_FILTER "-${filter}"
                         PROPERTIES ${props})
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_FILTER "${filter}"
                         PROPERTIES ${base_props} LABELS ${label})
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
  endif()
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
