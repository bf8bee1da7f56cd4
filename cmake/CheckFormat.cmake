# The format check: every C++ file of the project's own code is laid out as
# clang-format 14 (Debian 12's) lays it out with the project's .clang-format.
#
#   cmake -DSOURCE_DIR=<repository> [-DCLANG_FORMAT=<program>] [-DFILES=<path;...>] [-DFIX=ON] -P cmake/CheckFormat.cmake
#
# Reads the .cpp and .h files of src/, tests/, bench/, emulator/, gallery/,
# tools/ and fuzz/ (or only FILES, relative to SOURCE_DIR) and fails with the
# files that differ. FIX=ON formats them in place instead (scripts/format.sh).
# Another version of clang-format lays some constructs out otherwise, so only
# version 14 is taken.

cmake_minimum_required(VERSION 3.22)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "CheckFormat: SOURCE_DIR not given")
endif()
if(NOT CLANG_FORMAT)
  find_program(CLANG_FORMAT NAMES clang-format-14)
endif()
if(NOT CLANG_FORMAT)
  message(FATAL_ERROR "CheckFormat: clang-format-14 not found (scripts/install-deps.sh installs it)")
endif()
execute_process(COMMAND ${CLANG_FORMAT} --version OUTPUT_VARIABLE version)
if(NOT version MATCHES "version 14\\.")
  message(FATAL_ERROR "CheckFormat: ${CLANG_FORMAT} is not clang-format 14: ${version}")
endif()

if(FILES)
  set(files ${FILES})
else()
  set(globs)
  foreach(folder src tests bench emulator gallery tools fuzz)
    list(APPEND globs ${SOURCE_DIR}/${folder}/*.cpp ${SOURCE_DIR}/${folder}/*.h)
  endforeach()
  file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${globs})
  # The check's own cases are laid out wrongly on purpose.
  list(FILTER files EXCLUDE REGEX "^tests/format/")
endif()
list(SORT files)
list(LENGTH files count)

if(FIX)
  execute_process(COMMAND ${CLANG_FORMAT} -i --style=file ${files} WORKING_DIRECTORY ${SOURCE_DIR}
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "CheckFormat: clang-format failed")
  endif()
  message(STATUS "Formatted ${count} files")
  return()
endif()

# --dry-run names each file that would change in a warning line "<file>:<line>:<col>: ...".
execute_process(COMMAND ${CLANG_FORMAT} --dry-run --style=file ${files} WORKING_DIRECTORY ${SOURCE_DIR}
                ERROR_VARIABLE report RESULT_VARIABLE result)
string(REGEX MATCHALL "[^\n]*: (warning|error): code should be clang-formatted" lines "${report}")
set(differing)
foreach(line IN LISTS lines)
  string(REGEX REPLACE ":[0-9]+:[0-9]+: (warning|error): code should be clang-formatted" "" file "${line}")
  list(APPEND differing ${file})
endforeach()
list(REMOVE_DUPLICATES differing)
if(differing OR NOT result EQUAL 0)
  list(LENGTH differing bad)
  string(REPLACE ";" "\n  " shown "${differing}")
  message(FATAL_ERROR "${bad} of ${count} files differ from .clang-format (bash scripts/format.sh formats them):\n  ${shown}")
endif()
message(STATUS "All ${count} files are formatted")
