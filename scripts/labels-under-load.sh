#!/usr/bin/env bash
# Runs every CTest label of the build (as `ctest --print-labels` lists them: the
# labels of the README's test command, the GUI labels and the header check's
# among them), one after the other, ROUNDS times in a row (default 5), with more
# tests at once than cores while busy loops keep every core busy, and stops at
# the first failure: it names the round, the label and the tests that failed,
# and keeps that run's output. After each label it stops the display pool
# (tests/support/run-on-own-display.sh --stop-pool) and fails when an X server
# of the pool still runs. Not part of the CI run: a round of the whole suite takes
# many minutes, and the machine is loaded all the while.
# Expects a finished build (BUILD_DIR, default build); it builds the header check
# (fh_header_check) first when the headers label is to run. Exits non-zero when a
# run failed.
# Optional: BUILD_DIR, ROUNDS, JOBS (ctest -j, default: the cores and two more),
# BUSY (number of busy loops, default: the cores), LABELS (default: every label).
set -uo pipefail
cd "$(dirname "$0")/.."

build_dir=${BUILD_DIR:-build}
rounds=${ROUNDS:-5}
jobs=${JOBS:-$(($(nproc) + 2))}
busy=${BUSY:-$(nproc)}
pool=$build_dir/displays
if [ -n "${LABELS:-}" ]; then
  read -r -a labels <<<"$LABELS"
else
  # The lines under "All Labels:", one label each.
  mapfile -t labels < <(ctest --test-dir "$build_dir" --print-labels 2>/dev/null |
    sed -n '/^All Labels:/,$p' | tail -n +2 | sed 's/^[[:space:]]*//' | grep -v '^$')
fi
if [ "${#labels[@]}" -eq 0 ]; then
  echo "no labels found in $build_dir (is it built?)" >&2
  exit 2
fi
# A test without a label would run in no round.
all=$(ctest --test-dir "$build_dir" -N 2>/dev/null | sed -n 's/^Total Tests: //p')
unlabelled=$(ctest --test-dir "$build_dir" -N -LE '.' 2>/dev/null | sed -n 's/^Total Tests: //p')
if [ "${unlabelled:-0}" -ne 0 ]; then
  echo "$unlabelled of ${all:-?} tests have no label and would run in no round:" >&2
  ctest --test-dir "$build_dir" -N -LE '.' | grep 'Test *#' >&2
  exit 2
fi
for label in "${labels[@]}"; do
  if [ "$label" = headers ]; then
    cmake --build "$build_dir" --target fh_header_check >/dev/null || {
      echo "the header check does not build; the headers label cannot run" >&2
      exit 2
    }
  fi
done
logs=$(mktemp -d)
echo "labels: ${labels[*]}; $rounds rounds, $jobs tests at once beside $busy busy loops on $(nproc) cores"

# The X servers whose log is a file of the pool: those the pool started.
pool_servers() {
  local pid log
  for pid in $(pgrep -x Xvfb); do
    log=$(readlink "/proc/$pid/fd/1" 2>/dev/null) || continue
    case "$log" in
      "$(realpath "$pool")"/*) echo "$pid" ;;
    esac
  done
}

source scripts/busy-cores.sh
keep_cores_busy "$busy"

for ((round = 1; round <= rounds; ++round)); do
  for label in "${labels[@]}"; do
    log="$logs/$label-$round.log"
    started=$(date +%s)
    ctest --test-dir "$build_dir" -L "^$label\$" -j "$jobs" --output-on-failure --no-tests=error >"$log" 2>&1
    status=$?
    summary=$(grep -E '^[0-9]+% tests passed' "$log" | tail -n 1)
    echo "round $round, $label: ${summary:-no summary} ($(($(date +%s) - started)) s)"
    if [ "$status" -ne 0 ]; then
      echo "first failure: round $round, label $label (ctest status $status):"
      if grep -q '^The following tests FAILED:' "$log"; then
        sed -n '/^The following tests FAILED:/,$p' "$log" | tail -n +2 | grep -v '^Errors while running CTest'
      else
        tail -n 5 "$log"
      fi
      echo "output: $log"
      exit 1
    fi
    if [ -d "$pool" ]; then
      tests/support/run-on-own-display.sh --stop-pool "$pool"
      left=$(pool_servers)
      if [ -n "$left" ]; then
        echo "first failure: round $round, label $label: X servers of the pool still run after its cleanup:"
        for pid in $left; do
          echo "  $pid $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null) (log $(readlink "/proc/$pid/fd/1"))"
        done
        exit 1
      fi
    fi
  done
done
echo "all $rounds rounds of ${#labels[@]} labels passed (logs in $logs)"
