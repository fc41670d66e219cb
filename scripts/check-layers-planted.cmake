# cmake -DSOURCE_DIR=<tree> -DWORK=<scratch folder> -P check-layers-planted.cmake
# The layering check on a copy of the tree's sources and CMake files with includes and links
# planted that leave their floor: a path into the main program from the INI class, a library
# header in angle brackets from a dictionary test, a bare name that a tool's header also
# answers to from the analysis, and a path into the report generator from the sibling
# product's; the main program's results window linking the calling-program tool's library, the
# report generator's tests linking the main program's results window, and the main program's
# request tests waiting for that tool to be built. It must fail and name each by file and line,
# and nothing else: the copy of the tree itself keeps its floors.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(GLOB frame RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/CMakeLists.txt" "${SOURCE_DIR}/cmake/*")
foreach(floor platform pulvek dictionary exam office filterbuilder desktop seed korvan ostrel
              mirell tools together)
  file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${floor}/*.h"
       "${SOURCE_DIR}/${floor}/*.cpp" "${SOURCE_DIR}/${floor}/CMakeLists.txt"
       "${SOURCE_DIR}/${floor}/*.cmake")
  list(APPEND frame ${sources})
endforeach()
foreach(source ${frame})
  get_filename_component(folder "${WORK}/${source}" DIRECTORY)
  file(COPY "${SOURCE_DIR}/${source}" DESTINATION "${folder}")
endforeach()

# Appends the lines to the copy of the file; "file:line: what" as the check must name it, the
# line being the last one appended.
function(plant file lines what out)
  file(READ "${WORK}/${file}" text)
  string(REGEX MATCHALL "\n" ends "${text}")
  list(LENGTH ends count)
  string(REGEX MATCHALL "\n" more "${lines}")
  list(LENGTH more added)
  math(EXPR number "${count} + ${added} + 1")
  file(APPEND "${WORK}/${file}" "${lines}\n")
  set(${out} "${file}:${number}: ${what}" PARENT_SCOPE)
endfunction()
set(up_include "#include \"korvan/shell/session.h\"")
plant(platform/ini/src/ini.cpp "${up_include}" "${up_include}" up)
plant(dictionary/tests/keys_test.cpp "#include <seed/seed.h>" "#include <seed/seed.h>" angle)
plant(pulvek/analysis/src/spline.cpp "#include \"report.h\"" "#include \"report.h\"" bare)
set(sideways_include "#include \"ostrel/report.h\"")
plant(mirell/src/report.cpp "${sideways_include}" "${sideways_include}" sideways)
plant(korvan/results/CMakeLists.txt
      "target_link_libraries(korvan_results PRIVATE korvan_caller_core)"
      "target_link_libraries korvan_caller_core" up_link)
plant(ostrel/CMakeLists.txt
      "korvan_add_test(ostrel_planted_tests SOURCES tests/core_test.cpp\n  LIBS korvan_results)"
      "korvan_add_test korvan_results" sideways_link)
plant(korvan/requests/CMakeLists.txt "add_dependencies(korvan_requests_tests korvan-caller)"
      "add_dependencies korvan-caller" up_dependency)

execute_process(COMMAND "${SOURCE_DIR}/scripts/check-layers.sh" "${WORK}"
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT result EQUAL 1)
  message(FATAL_ERROR "the check ended with ${result}, not 1, on the planted includes and links")
endif()
set(planted "${up}" "${angle}" "${bare}" "${sideways}" "${up_link}" "${sideways_link}"
            "${up_dependency}")
foreach(expected ${planted})
  string(FIND "${err}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the check did not name: ${expected}")
  endif()
endforeach()
string(REGEX MATCHALL "\n  [^\n]+" named "${err}")
list(LENGTH named count)
list(LENGTH planted wanted)
if(NOT count EQUAL wanted)
  message(FATAL_ERROR "the check named ${count} includes and links, not the ${wanted} planted")
endif()
