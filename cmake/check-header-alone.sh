#!/bin/sh
# The header check's compile step (cmake/HeaderCheck.cmake sets it up): compiles
# headers of src/, each as the only include of a translation unit of its own, or
# precompiles a framework module or a header of src/ that such compiles start from.
#
#   check-header-alone.sh headers <clang++> <flags file> <src folder> <unit folder> <stamp> <depfile>
#                         [<choice>...] -- <header>...
#   check-header-alone.sh pch <clang++> <flags file> <src folder> <what> <unit .h to write> <pch>
#                         <depfile> <base pch>|-|choose [<choice>...]
#
# The flags file holds the owning target's definitions and include paths, one a
# line. A choice is a precompiled file and what it holds: <pch>|<module>,<module>...
# for a framework module (with the modules that bring it in), <pch>|@<file of src/>
# for a header of src/, several joined by + for a file that holds them all, read in
# that order; <what> is a module's name, a path under src/, or several joined by +.
# A header of src/ precompiled on its own starts from the module its own check
# would start from (base "choose"); several start from the first one's.
#
# A precompiled file is put in front of a header only where the header reads all it
# holds anyway before any line of its own: one of its leading #include lines
# (comments, blank lines and #pragma once aside) names the module, or a module that
# includes it, or a file of src/ that includes one of those, itself or through
# other files of src/ (wherever in them, outside any #if); a precompiled header of
# src/ must be such a file itself. Compiled alone, the header's own lines then see
# the same declarations: what is precompiled is only read earlier, so that only the
# files of src/ read before it see more than they would alone, and each of those is
# checked alone as well, a precompiled one too (what a precompiled file shows it is
# not its check). (A file that tests a macro of a module or of a file of src/ before
# including it would read otherwise; no file of src/ does.) The choices come best
# first; a header that meets none compiles without one.
#
# Nearly all of a header's own compile is cheap next to starting the compiler, so
# the headers of one folder are compiled by one compiler process, one translation
# unit after another (clang's front end takes several inputs and compiles each as
# a unit of its own, with nothing carried from one to the next); those that start
# from the same precompiled file go together. Where a batch fails, each of its
# headers is compiled again by a compiler of its own, to name the ones at fault:
# a header that leaves out an include fails the checks of the headers that include
# it too, in its own lines, so the header named is the one in whose lines a
# compile first stops, where that one fails alone as well (it does not where the
# header checked brought the fault, as in a template it uses).
#
# The choice is one awk program for the whole folder (a few milliseconds).
set -eu

mode=$1 compiler=$2 flags_file=$3 source_root=$4
shift 4

# Runs the compiler with the given arguments and the flags, one a line, as they stand.
flags() {
  while IFS= read -r flag; do set -- "$@" "$flag"; done <"$flags_file"
  "$compiler" -std=c++20 -w "$@"
}

# Prints "<pch or -> <header>" for each header named on standard input, one a
# line, choosing among the choices given as arguments.
choose() {
  awk -v root="$source_root" -v choices="$*" '
# The #include lines of a file that are read whatever the macros hold (outside
# any #if); with prefix set, only those before its first line of its own.
function scan(file, prefix,    line, depth, in_comment, dir, name, path, m, probe) {
  depth = 0; in_comment = 0
  dir = file; sub(/\/[^\/]*$/, "", dir)
  while ((getline line < file) > 0) {
    gsub(/^[ \t]+|[ \t\r]+$/, "", line)
    if (in_comment) { if (line ~ /\*\//) in_comment = 0; continue }
    if (line ~ /^#[ \t]*include[ \t]*[<"]/) {
      if (depth > 0) continue
      if (match(line, /<juce_[a-z_]+\/juce_[a-z_]+\.h>/)) {
        m = substr(line, RSTART + 1, RLENGTH - 4)
        split(m, parts, "/")
        if (parts[1] == parts[2]) modules[parts[1]] = 1
      } else if (match(line, /"[^"]+"/)) {
        name = substr(line, RSTART + 1, RLENGTH - 2)
        path = dir "/" name
        if ((getline probe < path) < 0) path = root "/" name
        else close(path)
        if ((getline probe < path) >= 0) {
          close(path)
          if (!(path in seen)) { seen[path] = 1; queue[++queued] = path }
        }
      }
    } else if (line ~ /^\/\*/) {
      if (line !~ /\*\//) in_comment = 1
    } else if (line == "" || line ~ /^\/\// || line ~ /^#[ \t]*pragma[ \t]+once$/) {
    } else if (prefix) {
      break
    } else if (line ~ /^#[ \t]*if/) {
      depth++
    } else if (line ~ /^#[ \t]*endif/) {
      depth--
    }
  }
  close(file)
}
BEGIN { n = split(choices, list, " ") }
{
  header = $0
  split("", seen); split("", modules); queued = 0
  scan(header, 1)
  for (i = 1; i <= queued; i++) scan(queue[i], 0)
  chosen = "-"
  for (c = 1; c <= n && chosen == "-"; c++) {
    split(list[c], parts, "|")
    held = split(parts[2], holds, "+")
    read = 0
    for (h = 1; h <= held; h++) {
      if (substr(holds[h], 1, 1) == "@") {
        read += substr(holds[h], 2) in seen
        continue
      }
      k = split(holds[h], bringers, ",")
      for (b = 1; b <= k; b++)
        if (bringers[b] in modules) { read++; break }
    }
    if (read == held) chosen = parts[1]
  }
  print chosen, header
}'
}

# Stops where a precompiled file was built with other definitions than the flags
# hold (clang takes a precompiled header built without a definition the compile has).
same_definitions() {
  if [ "$1" != - ] && ! grep '^-D' "$flags_file" | cmp -s - "$1.definitions"; then
    echo "Header check: $1 was built with other definitions than $flags_file" >&2
    exit 1
  fi
}

if [ "$mode" = pch ]; then
  what=$1 unit=$2 pch=$3 depfile=$4 base=$5
  shift 5
  mkdir -p "$(dirname "$unit")"
  : >"$unit"
  for part in $(echo "$what" | tr + ' '); do
    case $part in
      */*) printf '#include "%s/%s"\n' "$source_root" "$part" >>"$unit" ;;
      *) printf '#include <%s/%s.h>\n' "$part" "$part" >>"$unit" ;;
    esac
  done
  # A header of src/ alone starts from a precompiled module by the rule above.
  if [ "$base" = choose ]; then
    base=$(echo "$source_root/$what" | choose "$@" | cut -d' ' -f1)
  fi
  same_definitions "$base"
  [ "$base" != - ] || base=
  # Templates instantiated here, once, rather than at the end of every compile that loads it.
  flags -MD -MF "$depfile" -MT "$pch" ${base:+-include-pch "$base"} -fpch-instantiate-templates \
    -x c++-header "$unit" -o "$pch"
  # Its definitions, which a compile that starts from it must have.
  grep '^-D' "$flags_file" >"$pch.definitions" || true
  exit
fi

unit_dir=$1 stamp=$2 depfile=$3
shift 3
choices=
while [ "$1" != -- ]; do
  choices="$choices $1"
  shift
done
shift

mkdir -p "$unit_dir"
work=$stamp.work
rm -rf "$work"
mkdir -p "$work"
: >"$work/named"
root=$(realpath "$source_root")
for header; do echo "$header"; done | choose $choices | sort -k1,1 >"$work/chosen"

# The file whose own line holds the first error of a compile's messages (file $1),
# as a path from the root of src/, or nothing.
first_error_in() {
  file=$(sed -n 's/^\(.*\):[0-9][0-9]*:[0-9][0-9]*: \(fatal \)\{0,1\}error: .*/\1/p' "$1" | head -n 1)
  [ -n "$file" ] && [ -f "$file" ] || return 0
  file=$(realpath "$file")
  case $file in
    "$root"/*) echo "${file#"$root"/}" ;;
  esac
}

# Whether a header of src/ (a path from its root) compiles alone, as its own check
# compiles it.
compiles_alone() {
  alone_pch=$(echo "$source_root/$1" | choose $choices | cut -d' ' -f1)
  same_definitions "$alone_pch"
  [ "$alone_pch" != - ] || alone_pch=
  printf '#include "%s/%s"\n' "$source_root" "$1" >"$work/alone.cpp"
  flags ${alone_pch:+-include-pch "$alone_pch"} -fsyntax-only "$work/alone.cpp" 2>/dev/null
}

# Compiles each header of the group (file $1) alone with a compiler of its own,
# naming the headers that leave out an include, each once. Where a header's compile
# first stops in the lines of another header of src/ that it includes, and that one
# does not compile alone either, it is that one that leaves out an include (what
# includes it is checked again once it is mended): that one is named, not the
# header that includes it.
one_by_one() {
  failed=0
  while read -r pch header; do
    [ "$pch" != - ] || pch=
    unit=$unit_dir/$(basename "$header").cpp
    flags ${pch:+-include-pch "$pch"} -fsyntax-only "$unit" 2>"$work/messages" && continue
    failed=1
    checked=$(realpath "$header")
    checked=${checked#"$root"/}
    at_fault=$checked
    through=
    stopped_in=$(first_error_in "$work/messages")
    if [ -n "$stopped_in" ] && [ "$stopped_in" != "$checked" ] && [ "${stopped_in%.h}" != "$stopped_in" ]; then
      if grep -qxF "$stopped_in" "$work/named" || ! compiles_alone "$stopped_in"; then
        at_fault=$stopped_in
        through=" (the check of src/$checked, which includes it, stops in its lines)"
      fi
    fi
    if grep -qxF "$at_fault" "$work/named"; then
      [ "$at_fault" = "$checked" ] || echo "Header check: src/$checked stops in src/$at_fault, named above" >&2
      continue
    fi
    echo "$at_fault" >>"$work/named"
    cat "$work/messages" >&2
    echo "src/$at_fault does not compile alone, as the only include of a file: it leaves out an include of what it uses$through" >&2
    echo "Header check: src/$at_fault failed" >&2
  done <"$1"
  return $failed
}

: >"$work/read"
groups=0
for pch in $(cut -d' ' -f1 "$work/chosen" | uniq); do
  same_definitions "$pch"
  groups=$((groups + 1))
  group=$work/group.$groups
  awk -v pch="$pch" '$1 == pch' "$work/chosen" >"$group"
  set --
  while read -r _ header; do
    unit=$unit_dir/$(basename "$header").cpp
    printf '#include "%s"\n' "$header" >"$unit"
    set -- "$@" "$unit"
  done <"$group"
  first=$1
  [ "$pch" != - ] || pch=
  # The front end's own command for the first unit, which then takes them all;
  # without -disable-free, so that each unit's memory goes before the next.
  line=$(flags ${pch:+-include-pch "$pch"} -fsyntax-only -### "$first" 2>&1 | grep '"-cc1"')
  units=$*
  eval "set -- $line"
  left=$#
  for arg; do
    shift
    left=$((left - 1))
    # The unit comes last.
    [ "$arg" = -disable-free ] || [ "$left" -eq 0 ] || set -- "$@" "$arg"
  done
  # shellcheck disable=SC2086 # the units, none with a space in its path
  if ! "$@" -sys-header-deps -header-include-file "$work/read" $units 2>"$work/errors"; then
    if one_by_one "$group"; then
      cat "$work/errors" >&2
      echo "Header check: the compile of a batch failed where each of its headers alone passes" >&2
    fi
    exit 1
  fi
done

sort -u "$work/read" | awk -v stamp="$stamp" '{ gsub(/ /, "\\ "); deps = deps " " $0 } END { print stamp ":" deps }' >"$depfile"
rm -rf "$work"
touch "$stamp"
