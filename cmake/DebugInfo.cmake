# How much debug information the build carries, for the build types that carry it
# (RelWithDebInfo, Debug):
#   full   what the build type gives (-g): variables and types for a debugger;
#   lines  -g1 (scripts/test.sh): function names and line tables only, all that a
#          sanitizer's or a debugger's stack trace needs, at a fraction of the
#          size; every compile and link of the tests writes (and reads) less.
set(FH_DEBUG_INFO "full" CACHE STRING "Debug information: full (-g) or lines (-g1)")
set_property(CACHE FH_DEBUG_INFO PROPERTY STRINGS full lines)
if(FH_DEBUG_INFO STREQUAL "lines")
  add_compile_options($<$<CONFIG:Debug,RelWithDebInfo>:-g1>)
elseif(NOT FH_DEBUG_INFO STREQUAL "full")
  message(FATAL_ERROR "FH_DEBUG_INFO must be 'full' or 'lines'")
endif()
