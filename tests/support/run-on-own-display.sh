#!/bin/sh
# Runs a test program on an X display of its own and stops that display after it:
#   run-on-own-display.sh PROGRAM [ARGUMENTS...]
# GUI tests run side by side. On one shared display another test's window can
# take the input focus at any moment, and with it a pop-up menu closes at its
# next timer tick and a click no longer moves the keyboard focus. Xvfb picks a
# free display number itself (-displayfd), so programs started side by side never
# race for one, and it ends with this script however the script ends.
set -u
dir=$(mktemp -d "${TMPDIR:-/tmp}/fh-display.XXXXXX") || exit 125
mkfifo "$dir/display" || { rm -rf "$dir"; exit 125; }
setpriv --pdeathsig TERM Xvfb -displayfd 3 -nolisten tcp -screen 0 1920x1200x24 \
    3>"$dir/display" >"$dir/log" 2>&1 &
server=$!
number=
read -r number <"$dir/display"
if [ -z "$number" ]; then
    echo "run-on-own-display.sh: Xvfb did not start:" >&2
    cat "$dir/log" >&2
    rm -rf "$dir"
    exit 125
fi
rm -rf "$dir"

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
