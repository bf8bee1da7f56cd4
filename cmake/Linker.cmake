# The linker. The test programs each link the whole program's libraries with
# JUCE; mold (Debian's mold, which scripts/install-deps.sh installs) links them
# several times faster than the GNU linker, using every core.
#   FH_LINKER  auto (default): mold, else lld, else the compiler's own;
#              mold, lld, gold or bfd: that one (the configure stops without it);
#              default: the compiler's own.
set(FH_LINKER "auto" CACHE STRING "Linker: auto, mold, lld, gold, bfd or default")
set_property(CACHE FH_LINKER PROPERTY STRINGS auto mold lld gold bfd default)

include(CheckLinkerFlag)
if(FH_LINKER STREQUAL "auto")
  set(fh_linker_candidates mold lld)
elseif(FH_LINKER STREQUAL "default")
  set(fh_linker_candidates)
else()
  set(fh_linker_candidates ${FH_LINKER})
endif()

set(fh_linker_chosen "")
foreach(linker IN LISTS fh_linker_candidates)
  check_linker_flag(CXX -fuse-ld=${linker} FH_LINKER_${linker}_WORKS)
  if(FH_LINKER_${linker}_WORKS)
    set(fh_linker_chosen ${linker})
    break()
  endif()
endforeach()

if(fh_linker_chosen)
  add_link_options(-fuse-ld=${fh_linker_chosen})
  message(STATUS "Linker: ${fh_linker_chosen}")
elseif(NOT FH_LINKER MATCHES "^(auto|default)$")
  message(FATAL_ERROR "FH_LINKER=${FH_LINKER}: the compiler cannot link with it (-fuse-ld=${FH_LINKER})")
else()
  message(STATUS "Linker: the compiler's own")
endif()
