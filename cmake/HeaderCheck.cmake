# The header check (FH_HEADER_CHECK, off by default: it costs minutes): the
# build compiles each header of src/ as the only include of a translation unit,
# with the definitions and include paths of the target that owns it, so that a
# header that leaves out an include stops the build, naming it. The batched
# compilation of the sources (FH_UNITY_BUILD) would hide it, and a source file
# that includes something else first hides it too.
#
# Nearly all of a header's compile is what it reads first: the framework's module
# headers, the standard library and the program's own headers that many others
# include. So where a header reads a framework module, or one of the headers of
# src/ named for it, before any code of its own, its compile starts from that
# precompiled (cmake/check-header-alone.sh says why this proves the same). Each
# header is compiled by clang (-fsyntax-only), whatever compiler builds the
# program: clang reads only what a file uses of a precompiled header, in tenths of
# a second, where GCC loads the whole of its much larger one. Clang builds the
# fuzz targets too. The headers of one folder are checked by one command, one
# compiler process for those that start from the same precompiled file; a folder
# is checked again when one of its headers or anything they include changes.

option(FH_HEADER_CHECK "Compile each header of src/ alone as part of the build" OFF)
# Off: the check is its own target (fh_header_check), which the default build
# leaves out; scripts/test.sh builds it beside the tests.
option(FH_HEADER_CHECK_IN_ALL "With FH_HEADER_CHECK, the default build checks the headers" ON)

if(FH_HEADER_CHECK)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    set(FH_HEADER_CHECK_COMPILER ${CMAKE_CXX_COMPILER})
  else()
    find_program(FH_HEADER_CHECK_COMPILER NAMES clang++-14 clang++)
  endif()
  if(NOT FH_HEADER_CHECK_COMPILER)
    message(WARNING "FH_HEADER_CHECK needs clang++ (scripts/install-deps.sh installs it); headers are not checked")
    set(FH_HEADER_CHECK OFF)
  elseif(FH_HEADER_CHECK_IN_ALL)
    add_custom_target(fh_header_check ALL)
  else()
    add_custom_target(fh_header_check)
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

# fh_check_headers(<owner> HEADERS <files...> [PRECOMPILE <item>...] [PRECOMPILED_OF <target>])
# Checks the headers among the files with <owner>'s definitions and include paths.
# PRECOMPILE names what is worth precompiling for them, best first: framework
# modules (juce_core) and headers of src/ (engine/WriteRound.h), each precompiled
# on the modules it reads first. Each costs a little more than one parse of it:
# only what many headers start from is worth it. PRECOMPILED_OF takes, after
# those, the ones of a target checked before, whose definitions must be <owner>'s
# (a header's check stops otherwise); its include paths may be fewer. The headers
# of one folder are checked together, by one command.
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

  set(inherited)
  set(inherited_pchs)
  if(arg_PRECOMPILED_OF)
    get_property(inherited GLOBAL PROPERTY FH_HEADER_CHECK_PRECOMPILED_${arg_PRECOMPILED_OF})
    get_property(inherited_pchs GLOBAL PROPERTY FH_HEADER_CHECK_PCHS_${arg_PRECOMPILED_OF})
  endif()
  # The modules first: the rest is precompiled on them.
  set(modules)
  set(module_pchs)
  foreach(item IN LISTS arg_PRECOMPILE)
    if(NOT item MATCHES "[/+]")
      set(pch ${dir}/${item}.pch)
      add_custom_command(OUTPUT ${pch}
        COMMAND sh ${script} pch ${FH_HEADER_CHECK_COMPILER} ${flags_file} ${source_root} ${item}
          ${dir}/${item}.h ${pch} ${pch}.d -
        DEPENDS ${script} ${flags_file}
        DEPFILE ${pch}.d
        COMMENT "Header check: precompiling ${item} for ${owner}"
        VERBATIM)
      list(APPEND modules ${pch})
      list(APPEND module_pchs ${pch})
    endif()
  endforeach()
  foreach(choice IN LISTS inherited)
    if(NOT choice MATCHES "[@+]")
      string(REGEX REPLACE "[|].*" "" pch "${choice}")
      list(APPEND modules ${pch})
    endif()
  endforeach()
  list(APPEND module_pchs ${inherited_pchs})
  # A choice names what its precompiled file holds: a module by the modules that
  # bring it in, a file of src/ by @ and its path, several joined by +.
  set(choices)
  foreach(pch IN LISTS modules)
    get_filename_component(module ${pch} NAME_WE)
    fh_modules_bringing(${module} bringers)
    string(REPLACE ";" "," bringers "${bringers}")
    list(APPEND choices "${pch}|${bringers}")
    set(pch_of_${module} ${pch})
  endforeach()

  set(precompiled)
  set(pchs)
  foreach(item IN LISTS arg_PRECOMPILE)
    string(REPLACE "+" ";" parts "${item}")
    set(holds)
    foreach(part IN LISTS parts)
      if(part MATCHES "/")
        list(APPEND holds "@${source_root}/${part}")
      else()
        fh_modules_bringing(${part} bringers)
        string(REPLACE ";" "," bringers "${bringers}")
        list(APPEND holds "${bringers}")
      endif()
    endforeach()
    list(JOIN holds "+" holds)
    list(GET parts 0 first)
    if(NOT item MATCHES "[/+]")
      set(pch ${pch_of_${item}})
    else()
      # Started from the precompiled first module, or, a header of src/ alone,
      # from the one its own check would start from.
      if(DEFINED pch_of_${first})
        set(base ${pch_of_${first}})
      elseif(item MATCHES "[+]")
        set(base -)
      else()
        set(base choose ${choices})
      endif()
      string(MAKE_C_IDENTIFIER "${item}" name)
      set(pch ${dir}/precompiled/${name}.pch)
      add_custom_command(OUTPUT ${pch}
        COMMAND sh ${script} pch ${FH_HEADER_CHECK_COMPILER} ${flags_file} ${source_root} ${item}
          ${dir}/precompiled/${name}.h ${pch} ${pch}.d ${base}
        DEPENDS ${script} ${flags_file} ${module_pchs}
        DEPFILE ${pch}.d
        COMMENT "Header check: precompiling ${item} for ${owner}"
        VERBATIM)
    endif()
    list(APPEND precompiled "${pch}|${holds}")
    list(APPEND pchs ${pch})
  endforeach()
  list(APPEND precompiled ${inherited})
  list(APPEND pchs ${inherited_pchs})
  # For the check's own cases (tests/CMakeLists.txt) and targets that share them.
  set_property(GLOBAL PROPERTY FH_HEADER_CHECK_PRECOMPILED_${owner} "${precompiled}")
  set_property(GLOBAL PROPERTY FH_HEADER_CHECK_PCHS_${owner} "${pchs}")

  set(folders)
  foreach(header IN LISTS arg_HEADERS)
    if(header MATCHES "\\.h$")
      file(RELATIVE_PATH path ${source_root} ${header})
      get_filename_component(folder ${path} DIRECTORY)
      string(MAKE_C_IDENTIFIER "${folder}" key)
      list(APPEND headers_${key} ${header})
      list(APPEND folders ${folder})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES folders)
  set(stamps)
  foreach(folder IN LISTS folders)
    string(MAKE_C_IDENTIFIER "${folder}" key)
    set(stamp ${dir}/${folder}/headers.checked)
    list(LENGTH headers_${key} count)
    add_custom_command(OUTPUT ${stamp}
      COMMAND sh ${script} headers ${FH_HEADER_CHECK_COMPILER} ${flags_file} ${source_root} ${dir}/${folder}
        ${stamp} ${stamp}.d ${precompiled} -- ${headers_${key}}
      DEPENDS ${headers_${key}} ${script} ${flags_file} ${pchs}
      DEPFILE ${stamp}.d
      COMMENT "Header check: the ${count} headers of src/${folder}/"
      VERBATIM)
    list(APPEND stamps ${stamp})
  endforeach()
  add_custom_target(fh_header_check_${owner} DEPENDS ${stamps})
  add_dependencies(fh_header_check fh_header_check_${owner})
endfunction()
