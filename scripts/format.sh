#!/usr/bin/env bash
# Formats every C++ file of the project's own code with clang-format 14 and the
# project's .clang-format, as the CTest check `format` expects.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -DSOURCE_DIR="$PWD" -DFIX=ON -P cmake/CheckFormat.cmake
