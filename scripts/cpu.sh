#!/usr/bin/env bash
# Measures the processor time the demo takes while it runs on a virtual display of its own: the
# demo's and the X server's user and system time over a span of seconds after a short warm-up,
# as a percentage of one core (100 % = one core busy all the time).
# Usage: scripts/cpu.sh [executable] [seconds] [demo options...]
set -euo pipefail
demo=${1:-build/release/app/tarvik}
seconds=${2:-10}
shift $(( $# < 2 ? $# : 2 ))

xvfb-run -a -s "-screen 0 800x600x24 -noreset" bash -c '
    demo=$1 seconds=$2
    shift 2
    "$demo" "$@" &
    pid=$!
    # xvfb-run started the server before this shell, as a child of its own.
    server=$(pgrep -P "$(ps -o ppid= -p $$ | tr -d " ")" -x Xvfb || true)
    # utime and stime, in clock ticks, are fields 14 and 15 of /proc/PID/stat; the name in
    # field 2 holds no spaces for these two programs.
    ticks() { awk "{ print \$14 + \$15 }" "/proc/$1/stat"; }
    percent() { awk -v t="$1" -v s="$seconds" -v hz="$(getconf CLK_TCK)" \
        "BEGIN { printf \"%.0f\", 100 * t / hz / s }"; }
    # Measured from the window on: start-up (texture, presets, driver) is not the running cost.
    # The span itself is wall-clock time, which is what is being measured.
    timeout 30 xdotool search --sync --onlyvisible --name "^Tarvik" > /dev/null
    demo0=$(ticks $pid)
    server0=${server:+$(ticks $server)}
    sleep "$seconds"
    demo1=$(ticks $pid)
    server1=${server:+$(ticks $server)}
    kill $pid 2>/dev/null || true
    wait $pid 2>/dev/null || true
    echo "demo: $(percent $((demo1 - demo0))) % of a core"
    if [ -n "$server" ]; then
        echo "Xvfb: $(percent $((server1 - server0))) % of a core"
    fi
' _ "$demo" "$seconds" "$@"
