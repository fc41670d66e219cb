# cmake -DSOURCE_DIR=<tree> -DWORK=<scratch folder> -P check-layers-planted.cmake
# The layering check on a copy of the tree's sources with three includes planted that run up
# the floors: a path into the main program from the INI class, a library header in angle
# brackets from a dictionary test, and a bare name that a tool's header also answers to from
# the analysis. It must fail and name each by file and line.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
foreach(floor platform pulvek dictionary exam office filterbuilder desktop seed korvan ostrel
              mirell tools)
  file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${floor}/*.h"
       "${SOURCE_DIR}/${floor}/*.cpp")
  foreach(source ${sources})
    get_filename_component(folder "${WORK}/${source}" DIRECTORY)
    file(COPY "${SOURCE_DIR}/${source}" DESTINATION "${folder}")
  endforeach()
endforeach()

# Appends the line to the copy of the file; "file:line: line" as the check must name it.
function(plant file line out)
  file(READ "${WORK}/${file}" text)
  string(REGEX MATCHALL "\n" ends "${text}")
  list(LENGTH ends count)
  math(EXPR number "${count} + 1")
  file(APPEND "${WORK}/${file}" "${line}\n")
  set(${out} "${file}:${number}: ${line}" PARENT_SCOPE)
endfunction()
plant(platform/ini/src/ini.cpp "#include \"korvan/shell/session.h\"" up)
plant(dictionary/tests/keys_test.cpp "#include <seed/seed.h>" angle)
plant(pulvek/analysis/src/spline.cpp "#include \"report.h\"" bare)

execute_process(COMMAND "${SOURCE_DIR}/scripts/check-layers.sh" "${WORK}"
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT result EQUAL 1)
  message(FATAL_ERROR "the check ended with ${result}, not 1, on the planted includes")
endif()
foreach(expected "${up}" "${angle}" "${bare}")
  string(FIND "${err}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the check did not name: ${expected}")
  endif()
endforeach()
string(REGEX MATCHALL "\n  [^\n]+" named "${err}")
list(LENGTH named count)
if(NOT count EQUAL 3)
  message(FATAL_ERROR "the check named ${count} includes, not the 3 planted")
endif()
