#!/bin/sh
# The display launcher's pool (tests/support/run-on-own-display.sh) against what
# becomes of its servers: each case prints "ok: ..." or "FAILED: ..." and the
# script exits non-zero when one failed.
#   display-pool-test.sh LAUNCHER
# Its pool and servers are its own (a folder of its own); whatever it started is
# stopped when it ends.
set -u
launcher=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/fh-pool-test.XXXXXX") || exit 1
started_here=
cleanup() {
    for pid in $started_here; do
        kill "$pid" 2>/dev/null
    done
    sh "$launcher" --stop-pool "$work/pool" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
failed=0

check() {
    if [ "$1" -eq 0 ]; then
        echo "ok: $2"
    else
        echo "FAILED: $2"
        failed=1
    fi
}

# Whether process $1 runs (a zombie has ended).
runs() {
    { read -r line <"/proc/$1/stat"; } 2>/dev/null || return 1
    set -- ${line##*) }
    [ "$1" != Z ]
}

# Waits, up to a guard of 20 s, until process $1 has ended.
ended() {
    tries=0
    while runs "$1" && [ "$tries" -lt 200 ]; do
        sleep 0.1
        tries=$((tries + 1))
    done
    ! runs "$1"
}

# The server of slot 0 of the pool, as the slot recorded it: sets server, number.
slot_server() {
    server="" number=""
    read -r server number rest <"$work/pool/0.server" 2>/dev/null
    [ -n "$server" ] && [ -n "$number" ]
}

# A test program on the pool: it fails unless its display's socket file is there.
on_pool() {
    sh "$launcher" --pool "$work/pool" sh -c '[ -S "/tmp/.X11-unix/X${DISPLAY#:}" ]'
}

# 1. A server whose socket file has gone is stopped by the cleanup all the same.
on_pool
check $? "a test runs on a display of the pool"
slot_server
first=$server
rm -f "/tmp/.X11-unix/X$number"
sh "$launcher" --stop-pool "$work/pool"
ended "$first"
check $? "the cleanup stops a server whose socket file has gone"

# 2. A slot whose server runs without its socket file is not handed on: the next
# test gets a new server, which answers, and the old one is stopped.
on_pool
slot_server
second=$server
rm -f "/tmp/.X11-unix/X$number"
on_pool
check $? "the next test's display has its socket file"
slot_server
[ "$server" != "$second" ] && [ -S "/tmp/.X11-unix/X$number" ]
check $? "the next test gets a new server with its socket file"
ended "$second"
check $? "the server without its socket file is stopped"

# 3. A process that took a recorded server's id over (here: one named as the
# server, under the id the slot recorded, with the socket file of the recorded
# display there) is never stopped, neither by the cleanup nor by a launcher that
# replaces the slot's server.
cp "$(command -v sleep)" "$work/Xvfb"
"$work/Xvfb" 600 &
impostor=$!
started_here="$started_here $impostor"
slot_server
real=$server
started_here="$started_here $real"
echo "$impostor $number 1" >"$work/pool/0.server"
sh "$launcher" --stop-pool "$work/pool"
runs "$impostor"
check $? "the cleanup leaves a process that reuses the recorded id"
echo "$impostor $number 1" >"$work/pool/0.server"
on_pool
check $? "a test on a slot whose recorded id another process reuses gets a display with its socket file"
runs "$impostor"
check $? "the launcher leaves a process that reuses the recorded id"
kill "$real" "$impostor" 2>/dev/null
sh "$launcher" --stop-pool "$work/pool"

# 5 (first, on the server the slot has). A program that connects while the
# server, held up, has not yet seen the last client before it go gets its display:
# a server that resets when its last client goes closes the connection unanswered.
on_pool
slot_server
DISPLAY=":$number" xprop -root -spy >"$work/holder" 2>&1 &
holder=$!
started_here="$started_here $holder"
tries=0
while ! [ -s "$work/holder" ] && [ "$tries" -lt 200 ]; do
    sleep 0.1
    tries=$((tries + 1))
done
kill -STOP "$server"
kill -KILL "$holder"
DISPLAY=":$number" xdpyinfo >"$work/client" 2>&1 &
client=$!
# Until the client's socket is connected (state 03 in /proc/net/unix): it waits
# for the server's answer then.
connected() {
    for fd in /proc/"$1"/fd/*; do
        link=$(readlink "$fd" 2>/dev/null) || continue
        case "$link" in
            socket:*) inode=${link#socket:[}; inode=${inode%]} ;;
            *) continue ;;
        esac
        while read -r _ _ _ _ _ state node _; do
            [ "$node" = "$inode" ] && [ "$state" = 03 ] && return 0
        done </proc/net/unix
    done
    return 1
}
tries=0
while ! connected "$client" && [ "$tries" -lt 200 ]; do
    sleep 0.1
    tries=$((tries + 1))
done
kill -CONT "$server"
wait "$client"
check $? "a program that connects while the server has not yet seen the last one go gets its display"
sh "$launcher" --stop-pool "$work/pool"

# 4. A server started where SIGUSR1 is ignored does not ignore it: one that does
# sends it to the launcher's old process id at every reset.
(trap '' USR1; on_pool)
slot_server
ignored=
while read -r key value; do
    [ "$key" = SigIgn: ] && ignored=$value
done <"/proc/$server/status"
[ -n "$ignored" ] && [ $((0x$ignored & (1 << 9))) -eq 0 ]
check $? "the server takes SIGUSR1 at its default action (ignored: $ignored)"
sh "$launcher" --stop-pool "$work/pool"
ended "$server"
check $? "the cleanup stops the pool's last server"

exit "$failed"
