#!/usr/bin/env bash
# Runs the tests whose device stops and quits once ended in a forced thread kill,
# and those that destroy processors, device clients and their job pools or end
# the program by a signal, each RUNS times (default 20), while a busy loop keeps
# every core busy. Not part of the CI run: it takes a while and loads the whole
# machine. Each run has an X display of its own (tests/support/run-on-own-display.sh),
# never xvfb-run's: its server ignores SIGUSR1 and so sends it to xvfb-run's process
# id at every reset, also after xvfb-run ended and the id went to another process,
# a test of a run beside this one, which the signal ends.
# Expects a finished build (BUILD_DIR, default build). Prints one line per test
# with its passes and failures, then the aborts and forced kills seen; exits
# non-zero when any run failed, aborted or killed a thread.
# Optional: BUILD_DIR, RUNS, BUSY (number of busy loops, default: the cores).
set -uo pipefail
cd "$(dirname "$0")/.."

build_dir=${BUILD_DIR:-build}
runs=${RUNS:-20}
busy=${BUSY:-$(nproc)}
logs=$(mktemp -d)

tests=(
  "standalone_tests ShellTest.AStoppedDeviceIsOpenedAgainButADeviceClosedOnPurposeStaysClosed"
  "standalone_tests ShellTest.TheSettingsFileKeepsTheAudioSetupMuteFlagAndWindowPosition"
  "ui_tests BandTest.HostNotesWhilePadsArePressed"
  "ui_tests Combinations/SoundExplorerFilters.ListOnlyMatchingSlotsInSlotOrder/BankGKick"
  "processor_tests ProcessorTest.*:JobPool.*"
  "engine_tests RemoteDeviceClientTest.*"
  "foundation_tests WorkerPoolTest.*:ThreadStopTest.*"
  "standalone_tests EngineSessionProgram.*:Signals/EngineSessionEnding.*"
  "standalone_tests Signals/ProgramEndingOnSignal.*"
)

source scripts/busy-cores.sh
keep_cores_busy "$busy"

failed=0
for entry in "${tests[@]}"; do
  read -r program filter <<<"$entry"
  passes=0
  failures=0
  for ((run = 1; run <= runs; ++run)); do
    log="$logs/$(echo "$filter" | tr '/.*:' '____')-$run.log"
    if tests/support/run-on-own-display.sh "$build_dir/tests/$program" --gtest_filter="$filter" >"$log" 2>&1; then
      passes=$((passes + 1))
    else
      failures=$((failures + 1))
      echo "  failed: $filter run $run (status $?), log $log"
    fi
  done
  echo "$filter: $passes passed, $failures failed"
  [ "$failures" -eq 0 ] || failed=1
done

aborts=$(grep -l "terminate called\|Aborted\|core dumped" "$logs"/*.log 2>/dev/null | wc -l)
kills=$(grep -l "killing thread by force" "$logs"/*.log 2>/dev/null | wc -l)
echo "runs with an abort: $aborts; runs with a forced thread kill: $kills (logs in $logs)"
[ "$aborts" -eq 0 ] && [ "$kills" -eq 0 ] || failed=1
exit "$failed"
