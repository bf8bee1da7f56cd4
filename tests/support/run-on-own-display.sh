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
# inherit it), so a process left running keeps its display to itself. A test that
# fails takes its server with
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
# The server never resets (-noreset). One that resets when its last client goes
# closes, at the reset, every connection it took and had not yet answered: on a
# loaded machine it may see the last client of one test go only once the next test
# (or the next program a test starts) has asked to connect, and that program's
# display does not open (the framework tries once more; a plain X client fails).
# The server starts with SIGUSR1 at its default action whatever this script
# inherited: an X server that finds SIGUSR1 ignored sends it to the process that
# started it each time it is ready, at its start and again after every reset (each
# time a test's last window goes), long after this script ended and its process id
# went to some other process, which the signal ends.
start_server() {
    fifo=$(mktemp -d "${TMPDIR:-/tmp}/fh-display.XXXXXX") || return 1
    mkfifo "$fifo/display" || { rm -rf "$fifo"; return 1; }
    if [ "$2" = kept ]; then
        env --default-signal=USR1 Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1920x1200x24 \
            3>"$fifo/display" >"$1" 2>&1 </dev/null 8>&- 9>&- &
    else
        setpriv --pdeathsig TERM env --default-signal=USR1 Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1920x1200x24 \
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

# Sets state and started to a process's state letter and start time (in clock
# ticks since the boot) from /proc/PID/stat; false when there is no such process.
# The command name, which may hold spaces, ends at the line's last ")".
read_process() {
    stat=
    { read -r stat <"/proc/$1/stat"; } 2>/dev/null
    [ -n "$stat" ] || return 1
    set -f
    # shellcheck disable=SC2086
    set -- ${stat##*) }
    set +f
    [ $# -ge 20 ] || return 1
    state=$1
    shift 19
    started=$1
}

# Whether the process a slot's file names is still the X server the slot started:
# its command name and its start time as recorded (a process that merely took the
# server's process id over started later). Sets server, number and state.
# $1: the slot's file, which holds "PID DISPLAY-NUMBER START-TIME" (or, written
# before start times were recorded, "PID DISPLAY-NUMBER").
slot_server_is_ours() {
    [ -f "$1" ] || return 1
    server="" number="" recorded=""
    read -r server number recorded <"$1" || return 1
    [ -n "$server" ] && [ -n "$number" ] || return 1
    comm=
    { read -r comm <"/proc/$server/comm"; } 2>/dev/null
    [ "$comm" = Xvfb ] && read_process "$server" || return 1
    # A pool's file from before start times were recorded names its server by the
    # display's socket alone.
    if [ -z "$recorded" ]; then
        [ -S "/tmp/.X11-unix/X$number" ]
        return
    fi
    [ "$started" = "$recorded" ]
}

# Stops the slot's server, whatever became of its socket file, and forgets it. A
# process that took the server's id over is left alone.
stop_slot_server() {
    if slot_server_is_ours "$1"; then
        kill "$server" 2>/dev/null
        # Until it has ended (a zombie has: its parent, whoever took it on, may be
        # slow to reap it).
        tries=0
        while [ "$tries" -lt 50 ] && slot_server_is_ours "$1" && [ "$state" != Z ]; do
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
    for slot_file in "$2"/*.server; do
        [ -e "$slot_file" ] || continue
        exec 8>"${slot_file%.server}.user"
        if flock -w 1 8; then
            stop_slot_server "$slot_file"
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
    slot_file="$pool/$slot.server"
    # A server whose socket file has gone takes no new client: it is replaced.
    if ! slot_server_is_ours "$slot_file" || ! [ -S "/tmp/.X11-unix/X$number" ]; then
        stop_slot_server "$slot_file"
        start_server "$pool/$slot.log" kept || exit 125
        read_process "$server" || exit 125
        echo "$server $number $started" >"$slot_file"
    fi
    DISPLAY=":$number" "$@" 8>&-
    status=$?
    if [ "$status" -ne 0 ]; then
        stop_slot_server "$slot_file"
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
