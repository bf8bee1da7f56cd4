#!/usr/bin/env bash
# Runs the CTest labels model, engine, orders, processor and ui, one after the
# other, ROUNDS times in a row (default 10), while a busy loop keeps every core
# busy, and stops at the first failure: it names the round, the label and the
# tests that failed, and keeps that run's output. Not part of the CI run: each
# label takes minutes, and the machine is loaded all the while.
# Expects a finished build (BUILD_DIR, default build). Exits non-zero when a run
# failed.
# Optional: BUILD_DIR, ROUNDS, JOBS (ctest -j, default 4), BUSY (number of busy
# loops, default: the cores), LABELS (default "model engine orders processor ui").
set -uo pipefail
cd "$(dirname "$0")/.."

build_dir=${BUILD_DIR:-build}
rounds=${ROUNDS:-10}
jobs=${JOBS:-4}
busy=${BUSY:-$(nproc)}
read -r -a labels <<<"${LABELS:-model engine orders processor ui}"
logs=$(mktemp -d)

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
  done
done
echo "all $rounds rounds passed (logs in $logs)"
