# The header check (FH_HEADER_CHECK, off by default: it costs minutes): the
# build compiles each header of src/ as the only include of a translation unit,
# with the definitions and include paths of the target that owns it, so that a
# header that leaves out an include stops the build, naming it. The batched
# compilation of the sources (FH_UNITY_BUILD) would hide it, and a source file
# that includes something else first hides it too.
#
# Nearly all of a header's compile is the framework's module headers: seconds
# each. So where a header reads a framework module before any code of its own,
# its compile starts from that module precompiled (cmake/check-header-alone.sh
# says why this proves the same). Each header is compiled by clang
# (-fsyntax-only), whatever compiler builds the program: clang reads only what a
# file uses of a precompiled header, in tenths of a second, where GCC loads the
# whole of its much larger one. Clang builds the fuzz targets too. A header is
# checked again when it or anything it includes changes.

option(FH_HEADER_CHECK "Compile each header of src/ alone as part of the build" OFF)

if(FH_HEADER_CHECK)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    set(FH_HEADER_CHECK_COMPILER ${CMAKE_CXX_COMPILER})
  else()
    find_program(FH_HEADER_CHECK_COMPILER NAMES clang++-14 clang++)
  endif()
  if(NOT FH_HEADER_CHECK_COMPILER)
    message(WARNING "FH_HEADER_CHECK needs clang++ (scripts/install-deps.sh installs it); headers are not checked")
    set(FH_HEADER_CHECK OFF)
  else()
    add_custom_target(fh_header_check ALL)
  endif()
endif()

# The modules whose header brings in <module>'s, itself among them: a module's
# header includes the headers of the modules it depends on, which its target links.
function(fh_modules_bringing module out)
  set(all_modules ${FH_JUCE_CORE_MODULES} ${FH_JUCE_GUI_MODULES})
  set(bringers ${module})
  set(grown TRUE)
  while(grown)
    set(grown FALSE)
    foreach(name IN LISTS all_modules)
      get_target_property(needs juce::${name} INTERFACE_LINK_LIBRARIES)
      list(TRANSFORM needs REPLACE "^juce::" "")
      foreach(need IN LISTS needs)
        if(need IN_LIST bringers AND NOT name IN_LIST bringers)
          list(APPEND bringers ${name})
          set(grown TRUE)
        endif()
      endforeach()
    endforeach()
  endwhile()
  set(${out} ${bringers} PARENT_SCOPE)
endfunction()

set(fh_implicit_includes)
foreach(folder IN LISTS CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
  string(REGEX REPLACE "([.+])" "[\\1]" folder "${folder}")
  list(APPEND fh_implicit_includes "^${folder}/?$")
endforeach()
list(JOIN fh_implicit_includes "|" fh_implicit_includes)
if(NOT fh_implicit_includes)
  set(fh_implicit_includes "^$")
endif()

# fh_check_headers(<owner> HEADERS <files...> [PRECOMPILE <module>... | PRECOMPILED_OF <target>])
# Checks the headers among the files with <owner>'s definitions and include paths.
# PRECOMPILE names the framework modules worth precompiling for them, the
# largest first (each costs a little more than one parse of the module: only a
# module that many headers start from is worth it). PRECOMPILED_OF takes those
# of a target checked before, whose definitions must be <owner>'s (a header's
# check stops otherwise); its include paths may be fewer.
function(fh_check_headers owner)
  if(NOT FH_HEADER_CHECK)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "PRECOMPILED_OF" "HEADERS;PRECOMPILE")
  set(dir ${CMAKE_BINARY_DIR}/header-check/${owner})
  set(script ${PROJECT_SOURCE_DIR}/cmake/check-header-alone.sh)
  set(source_root ${PROJECT_SOURCE_DIR}/src)

  set(definitions "$<REMOVE_DUPLICATES:$<TARGET_PROPERTY:${owner},COMPILE_DEFINITIONS>>")
  # The compiler's own folders (/usr/include) stay where the compiler puts them.
  set(includes "$<REMOVE_DUPLICATES:$<TARGET_PROPERTY:${owner},INCLUDE_DIRECTORIES>>")
  set(includes "$<FILTER:${includes},EXCLUDE,${fh_implicit_includes}>")
  set(flags_file ${dir}/flags.txt)
  file(GENERATE OUTPUT ${flags_file} CONTENT
    "$<$<BOOL:${definitions}>:-D$<JOIN:${definitions},\n-D>\n>$<$<BOOL:${includes}>:-I$<JOIN:${includes},\n-I>\n>")

  set(precompiled)
  set(pchs)
  foreach(module IN LISTS arg_PRECOMPILE)
    set(pch ${dir}/${module}.pch)
    add_custom_command(OUTPUT ${pch}
      COMMAND sh ${script} pch ${FH_HEADER_CHECK_COMPILER} ${flags_file} ${module} ${dir}/${module}.h ${pch} ${pch}.d
      DEPENDS ${script} ${flags_file}
      DEPFILE ${pch}.d
      COMMENT "Header check: precompiling ${module} for ${owner}"
      VERBATIM)
    fh_modules_bringing(${module} bringers)
    string(REPLACE ";" "," bringers "${bringers}")
    list(APPEND precompiled "${pch}|${bringers}")
    list(APPEND pchs ${pch})
  endforeach()
  if(arg_PRECOMPILED_OF)
    get_property(precompiled GLOBAL PROPERTY FH_HEADER_CHECK_PRECOMPILED_${arg_PRECOMPILED_OF})
    get_property(pchs GLOBAL PROPERTY FH_HEADER_CHECK_PCHS_${arg_PRECOMPILED_OF})
  endif()
  # For the check's own cases (tests/CMakeLists.txt) and targets that share them.
  set_property(GLOBAL PROPERTY FH_HEADER_CHECK_PRECOMPILED_${owner} "${precompiled}")
  set_property(GLOBAL PROPERTY FH_HEADER_CHECK_PCHS_${owner} "${pchs}")

  set(stamps)
  foreach(header IN LISTS arg_HEADERS)
    if(NOT header MATCHES "\\.h$")
      continue()
    endif()
    file(RELATIVE_PATH path ${source_root} ${header})
    set(stamp ${dir}/${path}.checked)
    add_custom_command(OUTPUT ${stamp}
      COMMAND sh ${script} header ${FH_HEADER_CHECK_COMPILER} ${flags_file} ${source_root} ${header}
        ${dir}/${path}.cpp ${stamp} ${stamp}.d ${precompiled}
      DEPENDS ${header} ${script} ${flags_file} ${pchs}
      DEPFILE ${stamp}.d
      COMMENT "Header check: src/${path}"
      VERBATIM)
    list(APPEND stamps ${stamp})
  endforeach()
  add_custom_target(fh_header_check_${owner} DEPENDS ${stamps})
  add_dependencies(fh_header_check fh_header_check_${owner})
endfunction()
