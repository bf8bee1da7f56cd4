#!/bin/sh
# The header check's compile step (cmake/HeaderCheck.cmake sets it up): compiles
# one header of src/ as the only include of a translation unit, or precompiles
# one of the framework's modules that such compiles start from.
#
#   check-header-alone.sh header <clang++> <flags file> <src folder> <header> <unit .cpp to write>
#                         <stamp> <depfile> [<pch>|<module>,<module>...]...
#   check-header-alone.sh pch <clang++> <flags file> <module> <unit .h to write> <pch> <depfile>
#
# The flags file holds the owning target's definitions and include paths, one a line.
#
# A precompiled framework module is put in front of the header only where the
# header reads that module anyway before any line of its own: one of its leading
# #include lines (comments, blank lines and #pragma once aside) names the module,
# or a module that includes it, or a file of src/ that includes one of those,
# itself or through other files of src/ (wherever in them, outside any #if).
# Compiled alone, the header's own lines then see the same declarations: the
# module is only read earlier, so that only the files of src/ read before it see
# more than they would alone, and each of those is checked alone as well. (A file
# that tests a macro of the module before including it would read otherwise; no
# file of src/ does.) The precompiled modules to choose from come best first, each
# with the modules that bring it in; a header that meets none compiles without one.
#
# The scan is one awk program (a few milliseconds), so that a header costs little
# more than the compile.
set -eu

mode=$1 compiler=$2 flags_file=$3
shift 3

# Runs the compiler with the given arguments and the flags, one a line, as they stand.
flags() {
  while IFS= read -r flag; do set -- "$@" "$flag"; done <"$flags_file"
  "$compiler" -std=c++20 -w "$@"
}

if [ "$mode" = pch ]; then
  module=$1 unit=$2 pch=$3 depfile=$4
  mkdir -p "$(dirname "$unit")"
  printf '#include <%s/%s.h>\n' "$module" "$module" >"$unit"
  # Templates instantiated here, once, rather than at the end of every compile that loads it.
  flags -MD -MF "$depfile" -MT "$pch" -fpch-instantiate-templates -x c++-header "$unit" -o "$pch"
  # Its definitions, which a compile that starts from it must have (clang takes a
  # precompiled header built without a definition the compile has).
  grep '^-D' "$flags_file" >"$pch.definitions" || true
  exit
fi

source_root=$1 header=$2 unit=$3 stamp=$4 depfile=$5
shift 5

pch=$(awk -v header="$header" -v root="$source_root" -v choices="$*" '
# The #include lines of a file that are read whatever the macros hold (outside
# any #if); with prefix set, only those before its first line of its own.
function scan(file, prefix,    line, depth, in_comment, dir, name, path, m) {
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
BEGIN {
  queued = 0
  scan(header, 1)
  for (i = 1; i <= queued; i++) scan(queue[i], 0)
  n = split(choices, list, " ")
  for (c = 1; c <= n; c++) {
    split(list[c], parts, "|")
    k = split(parts[2], bringers, ",")
    for (b = 1; b <= k; b++)
      if (bringers[b] in modules) { print parts[1]; exit }
  }
}')

if [ -n "$pch" ] && ! grep '^-D' "$flags_file" | cmp -s - "$pch.definitions"; then
  echo "Header check: $pch was built with other definitions than $flags_file" >&2
  exit 1
fi

mkdir -p "$(dirname "$unit")"
printf '#include "%s"\n' "$header" >"$unit"
if ! flags -MD -MF "$depfile" -MT "$stamp" ${pch:+-include-pch "$pch"} -fsyntax-only "$unit"; then
  shown=${header#"$source_root"/}
  echo "src/$shown does not compile alone, as the only include of a file: it leaves out an include of what it uses" >&2
  echo "Header check: src/$shown failed" >&2
  exit 1
fi
touch "$stamp"
