#!/usr/bin/env bash
# Starts the real program offscreen in a program folder of its own, on the training host's demo
# booking, lets its start-up tick load the booking, then ends it with SIGTERM as a logoff would:
# the window must close in order and leave vardex.log beside the executable.
set -euo pipefail
exe=$1
data=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cp "$exe" "$dir/vardex"
cp -r "$data"/. "$dir/"

QT_QPA_PLATFORM=offscreen FAROVIA_READY_STAMP=1 "$dir/vardex" 2>"$dir/stderr" &
pid=$!
# The booking is loaded one second after the window is shown; the program says "ready" then.
ready=0
for _ in $(seq 1 600); do
    if grep -qx ready "$dir/stderr"; then ready=1; break; fi
    kill -0 "$pid" 2>/dev/null || { echo "the program ended by itself"; cat "$dir/stderr"; exit 1; }
    sleep 0.1
done
[ "$ready" -eq 1 ] || { echo "the program never loaded the booking"; cat "$dir/stderr"; exit 1; }
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || { echo "exit status $status after SIGTERM"; exit 1; }

log="$dir/vardex.log"
[ -f "$log" ] || { echo "no vardex.log beside the executable"; exit 1; }
for line in '>Request' '>*R' '>*HTE'; do
    grep -qxF "$line"$'\r' "$log" || { echo "the log lacks the line $line"; cat "$log"; exit 1; }
done
echo "started, loaded the booking, ended by SIGTERM with the log written"
