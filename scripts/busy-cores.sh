# Sourced by the scripts that run tests on a loaded machine.
# keep_cores_busy N: starts N busy loops, which end when the script does.
keep_cores_busy() {
  busy_pids=()
  for ((i = 0; i < $1; ++i)); do
    (while :; do :; done) &
    busy_pids+=($!)
  done
  trap 'kill "${busy_pids[@]}" 2>/dev/null' EXIT
}
