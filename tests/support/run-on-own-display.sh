#!/bin/sh
# Runs a test program on an X display that no other test uses meanwhile:
#   run-on-own-display.sh [--pool DIR] PROGRAM [ARGUMENTS...]
#   run-on-own-display.sh --stop-pool DIR     stops the pool's displays
# GUI tests run side by side. On one shared display another test's window can
# take the input focus at any moment, and with it a pop-up menu closes at its
# next timer tick and a click no longer moves the keyboard focus. Xvfb picks a
# free display number itself (-displayfd), so servers started side by side never
# race for one.
#
# With --pool, the test takes a free slot of DIR and the slot's display, started
# by the first test that takes the slot and kept for the next: starting an X
# server costs a GUI test more than most tests take. A slot has two locks: the
# launcher's (N.user), held by this script alone while its test runs, and the
# display's (N.lock), held by the test program and whatever it starts (they
# inherit it), so a process left running keeps its display to itself. The server
# resets when the test's last window goes. A test that fails takes its server with
# it (and whatever it left on the display), and CTest's cleanup test stops the
# servers of the slots no test uses (--stop-pool): never one under a running test,
# which another CTest run on the same build folder may have going; that run's own
# cleanup stops it. Where every slot is taken, and without --pool, the test gets a
# display of its own that ends with this script however the script ends.
#
# Every GUI test starts here, so the script starts no process it can do without:
# each costs some 15 ms of processor time, in over a thousand GUI tests.
set -u
slots=16

# Starts Xvfb; sets number and server. $1: its log; $2: whether it outlives this script.
start_server() {
    fifo=$(mktemp -d "${TMPDIR:-/tmp}/fh-display.XXXXXX") || return 1
    mkfifo "$fifo/display" || { rm -rf "$fifo"; return 1; }
    if [ "$2" = kept ]; then
        Xvfb -displayfd 3 -nolisten tcp -screen 0 1920x1200x24 3>"$fifo/display" >"$1" 2>&1 </dev/null 8>&- 9>&- &
    else
        setpriv --pdeathsig TERM Xvfb -displayfd 3 -nolisten tcp -screen 0 1920x1200x24 \
            3>"$fifo/display" >"$1" 2>&1 </dev/null 8>&- 9>&- &
    fi
    server=$!
    number=
    read -r number <"$fifo/display"
    rm -rf "$fifo"
    if [ -z "$number" ]; then
        echo "run-on-own-display.sh: Xvfb did not start:" >&2
        cat "$1" >&2
        return 1
    fi
}

# Whether the server a slot's file names still runs: $1 the file.
slot_server_runs() {
    [ -f "$1" ] || return 1
    read -r server number <"$1" || return 1
    [ -n "$server" ] && [ -n "$number" ] || return 1
    comm=
    { read -r comm <"/proc/$server/comm"; } 2>/dev/null
    [ "$comm" = Xvfb ] && [ -S "/tmp/.X11-unix/X$number" ]
}

stop_slot_server() {
    if slot_server_runs "$1"; then
        kill "$server" 2>/dev/null
        # Until it has ended (a zombie has: its parent, whoever took it on, may be
        # slow to reap it).
        tries=0
        while [ -e "/proc/$server" ] && ! grep -q '^State:[[:space:]]*Z' "/proc/$server/status" 2>/dev/null \
            && [ "$tries" -lt 50 ]; do
            sleep 0.1
            tries=$((tries + 1))
        done
    fi
    rm -f "$1"
}

# Stops the servers of the slots that no launcher holds: free ones, and those that
# only a process a finished test left running holds (its server goes all the
# same). Holding a slot's launcher lock keeps every launcher off the slot
# meanwhile. A slot whose launcher runs its test keeps its server. The wait is
# for a launcher that only looks at the slot on its way to a free one.
if [ "${1:-}" = --stop-pool ]; then
    [ $# -eq 2 ] || { echo "usage: run-on-own-display.sh --stop-pool DIR" >&2; exit 2; }
    [ -d "$2" ] || exit 0
    for state in "$2"/*.server; do
        [ -e "$state" ] || continue
        exec 8>"${state%.server}.user"
        if flock -w 1 8; then
            stop_slot_server "$state"
        fi
        exec 8>&-
    done
    exit 0
fi

pool=
if [ "${1:-}" = --pool ] && [ $# -ge 2 ]; then
    pool=$2
    shift 2
fi
# CTest lists a program's tests at the start of every run, also of runs that select
# none of them and so never run the cleanup test: a listing keeps no server.
for argument in "$@"; do
    if [ "$argument" = --gtest_list_tests ]; then
        pool=
    fi
done

# The launcher's lock first, then the display's: a slot whose display's lock is
# held while its launcher's is free is one that only what a finished test left
# running holds.
slot=
if [ -n "$pool" ] && { [ -d "$pool" ] || mkdir -p "$pool" 2>/dev/null; }; then
    i=0
    while [ "$i" -lt "$slots" ]; do
        if exec 8>"$pool/$i.user" && flock -n 8; then
            if exec 9>"$pool/$i.lock" && flock -n 9; then
                slot=$i
                break
            fi
            exec 9>&-
        fi
        exec 8>&-
        i=$((i + 1))
    done
fi

if [ -n "$slot" ]; then
    state="$pool/$slot.server"
    if ! slot_server_runs "$state"; then
        start_server "$pool/$slot.log" kept || exit 125
        echo "$server $number" >"$state"
    fi
    DISPLAY=":$number" "$@" 8>&-
    status=$?
    if [ "$status" -ne 0 ]; then
        stop_slot_server "$state"
    fi
    exit "$status"
fi

log=$(mktemp "${TMPDIR:-/tmp}/fh-display-log.XXXXXX") || exit 125
start_server "$log" own || { rm -f "$log"; exit 125; }
rm -f "$log"
stop() {
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
}
trap 'stop; exit 130' INT
trap 'stop; exit 143' TERM
DISPLAY=":$number" "$@"
status=$?
stop
exit "$status"
