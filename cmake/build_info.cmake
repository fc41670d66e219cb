# Writes build_info.h with the version and the commit the tree is at, at every build; the file
# is replaced only when its text changes, so an unchanged commit rebuilds nothing.
# cmake -DSOURCE_DIR=... -DOUTPUT=... -DVERSION=... -P build_info.cmake
execute_process(COMMAND git rev-parse --short HEAD WORKING_DIRECTORY ${SOURCE_DIR}
                OUTPUT_VARIABLE hash OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(NOT hash)
  set(hash "unknown")
endif()
set(text "#pragma once\n#define KORVAN_VERSION \"${VERSION}\"\n#define KORVAN_GIT_HASH \"${hash}\"\n")
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} old)
endif()
if(NOT "${old}" STREQUAL "${text}")
  file(WRITE ${OUTPUT} "${text}")
endif()
