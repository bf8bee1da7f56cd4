# Batched compilation (FH_UNITY_BUILD, on by default): the project's own sources
# are compiled in batches of FH_UNITY_BATCH_SIZE files, one translation unit per
# batch. Nearly all of a file's compile time is the framework's headers, so a
# batch parses them once instead of once per file; the whole build takes about
# half the time. The program the tests run is the program that ships.
#
# In a batch, the unnamed namespaces of its files are one namespace: two files of
# one target may not define the same name there (the build stops), and a helper's
# name says whose it is. -DFH_UNITY_BUILD=OFF builds each file on its own, which
# also shows a file that does not include all it uses.
#
# Included after the framework's libraries are defined: their module sources are
# already one file per module and stay as they are.
# A fuzz build compiles each file alone: a fuzzer compiles the sources under test
# into itself, and takes only the other files' objects from the libraries.
option(FH_UNITY_BUILD "Compile the project's own sources in batches" ON)
set(FH_UNITY_BATCH_SIZE 16 CACHE STRING "Files per batch in a batched build")
if(FH_UNITY_BUILD AND NOT FH_BUILD_FUZZERS)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${FH_UNITY_BATCH_SIZE})
  # GCC takes every file of a batch but the batch's own for a header, and warns
  # of a test fixture in a file's unnamed namespace as it would in a header.
  add_compile_options($<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endif()
