#!/usr/bin/env bash
# Installs what is missing, builds everything (warnings in our own code are
# errors) and runs every test.
# Optional: BUILD_DIR (default build), FH_SANITIZE (address | thread), JOBS,
# TEST_JOBS, FH_DEBUG_INFO (lines, the default here, or full).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build_dir=${BUILD_DIR:-build}
jobs=${JOBS:-$(nproc)}
sanitize=${FH_SANITIZE:-}
# The tests spend about half their time waiting (on sockets, displays and
# timers): two more run at once than there are build jobs (on two cores that
# takes the tests from 12 to 9 minutes; twice as many as build jobs on eight
# cores is slower than as many). Under a sanitizer they are busy throughout, and
# as many run as build jobs.
if [ -z "$sanitize" ]; then
  test_jobs=${TEST_JOBS:-$((jobs + 2))}
else
  test_jobs=${TEST_JOBS:-$jobs}
fi

# Line tables only (FH_DEBUG_INFO=lines): stack traces keep their functions and
# lines, and the build writes and links a fraction of the debug information.
cmake -S . -B "$build_dir" -G Ninja -DFH_SANITIZE="$sanitize" -DFH_WARNINGS_AS_ERRORS=ON \
  -DFH_DEBUG_INFO="${FH_DEBUG_INFO:-lines}" -DFH_HEADER_CHECK=ON -DFH_HEADER_CHECK_IN_ALL=OFF
cmake --build "$build_dir" -j "$jobs"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/scripts/tsan.supp}

# Each GUI test program (the ui and standalone tests, the gallery, the editor's
# views) runs on an X display no other test uses meanwhile, from a pool in the
# build folder (tests/support/run-on-own-display.sh, with the Xvfb that
# install-deps.sh installs); no other test needs a display, so CTest runs
# without one.
#
# The header check (each header of src/ compiled alone, cmake/HeaderCheck.cmake)
# runs meanwhile at the system's idle priority: it takes only the processor time
# the tests leave, and they leave about half of it (they wait on sockets,
# displays and timers). Its own cases (label headers) start from what it
# precompiled, so they run once it is done.
header_log=$build_dir/header-check.log
chrt --idle 0 cmake --build "$build_dir" --target fh_header_check -j "$jobs" >"$header_log" 2>&1 &
header_check=$!
status=0
ctest --test-dir "$build_dir" --output-on-failure --no-tests=error -j "$test_jobs" -LE '^headers$' || status=$?
if wait "$header_check"; then
  ctest --test-dir "$build_dir" --output-on-failure --no-tests=error -j "$test_jobs" -L '^headers$' || status=$?
else
  cat "$header_log" >&2
  echo "The header check failed: a header of src/ does not compile alone (above)" >&2
  status=1
fi
exit "$status"
