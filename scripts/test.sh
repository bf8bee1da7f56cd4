#!/usr/bin/env bash
# Installs what is missing, builds everything (warnings in our own code are
# errors) and runs every test.
# Optional: BUILD_DIR (default build), FH_SANITIZE (address | thread), JOBS,
# FH_DEBUG_INFO (lines, the default here, or full).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build_dir=${BUILD_DIR:-build}
jobs=${JOBS:-$(nproc)}
sanitize=${FH_SANITIZE:-}

# Line tables only (FH_DEBUG_INFO=lines): stack traces keep their functions and
# lines, and the build writes and links a fraction of the debug information.
cmake -S . -B "$build_dir" -G Ninja -DFH_SANITIZE="$sanitize" -DFH_WARNINGS_AS_ERRORS=ON \
  -DFH_DEBUG_INFO="${FH_DEBUG_INFO:-lines}"
cmake --build "$build_dir" -j "$jobs"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/scripts/tsan.supp}

# Each GUI test program (the ui and standalone tests, the gallery, the editor's
# views) runs on an X display no other test uses meanwhile, from a pool in the
# build folder (tests/support/run-on-own-display.sh, with the Xvfb that
# install-deps.sh installs); no other test needs a display, so CTest runs
# without one.
ctest --test-dir "$build_dir" --output-on-failure --no-tests=error -j "$jobs"
