#!/usr/bin/env bash
# Measures the real executable from outside, as a user starts it:
#   - exec -> first frame shown, under Xvfb and headless (SDL's dummy driver): the program
#     prints the wall-clock time of its first presented frame when CODEPLINKET_TRACE_STARTUP=1;
#   - CPU used while idle over 10 seconds (utime + stime from /proc/<pid>/stat);
#   - resident memory while idle (VmRSS from /proc/<pid>/status).
#
#   bench/measure-idle-and-startup.sh [executable] [start-up runs]
#
# The executable defaults to build/codeplinket; start-up runs default to 7 (the median and
# the fastest are reported: on a busy machine the fastest is the best estimate of the cost).
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
exe="${1:-$here/build/codeplinket}"
runs="${2:-7}"
idle_seconds=10

[[ -x "$exe" ]] || { echo "no executable at $exe (build the codeplinket target first)" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "Xvfb is not installed" >&2; exit 1; }

work="$(mktemp -d)" || { echo "cannot make a temporary directory" >&2; exit 1; }
[[ -d "$work" ]] || exit 1
xvfb_pid=""
editor_pid=""
cleanup() {
    [[ -n "$editor_pid" ]] && kill -KILL "$editor_pid" 2>/dev/null
    [[ -n "$xvfb_pid" ]] && kill -TERM "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf -- "$work"
}
trap cleanup EXIT

# A private display: Xvfb picks a free number and writes it to the descriptor.
start_xvfb() {
    : >"$work/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 1 200); do
        [[ -s "$work/display" ]] && break
        sleep 0.05
    done
    [[ -s "$work/display" ]] || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
    display=":$(head -n 1 "$work/display")"
}

# Starts the editor in a private world; sets editor_pid and the log path.
start_editor() { # mode
    local mode="$1"
    rm -rf -- "$work/config" "$work/runtime"
    mkdir -p "$work/config" "$work/runtime"
    chmod 700 "$work/runtime"
    log="$work/editor.log"
    : >"$log"
    local -a environment=(XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
                          CODEPLINKET_TRACE_STARTUP=1)
    if [[ "$mode" == x11 ]]; then
        environment+=(SDL_VIDEODRIVER=x11 DISPLAY="$display")
    else
        environment+=(SDL_VIDEODRIVER=dummy DISPLAY=)
    fi
    started=$EPOCHREALTIME
    env "${environment[@]}" "$exe" --new-instance 2>"$log" &
    editor_pid=$!
}

# Waits for the first-frame line and prints the milliseconds since the start.
first_frame_ms() {
    local shown=""
    for _ in $(seq 1 300); do
        shown="$(sed -n 's/^Startup: first frame shown at \([0-9.]*\)$/\1/p' "$log" | head -n 1)"
        [[ -n "$shown" ]] && break
        kill -0 "$editor_pid" 2>/dev/null || break
        sleep 0.02
    done
    [[ -n "$shown" ]] || { echo "no first frame was reported:" >&2; cat "$log" >&2; exit 1; }
    awk -v a="$started" -v b="$shown" 'BEGIN { printf "%.1f\n", (b - a) * 1000 }'
}

stop_editor() {
    kill -TERM "$editor_pid"
    local status=0
    wait "$editor_pid" || status=$?
    editor_pid=""
    [[ $status -eq 0 ]] || { echo "the editor ended with status $status:" >&2; cat "$log" >&2; exit 1; }
}

cpu_ticks() { # pid: utime + stime
    awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"
}

measure() { # mode
    local mode="$1" times=()
    for _ in $(seq 1 "$runs"); do
        start_editor "$mode"
        times+=("$(first_frame_ms)")
        stop_editor
    done
    local sorted
    sorted="$(printf '%s\n' "${times[@]}" | sort -g)"
    local fastest median
    fastest="$(head -n 1 <<<"$sorted")"
    median="$(sed -n "$(((runs + 1) / 2))p" <<<"$sorted")"

    start_editor "$mode"
    first_frame_ms >/dev/null
    sleep 2 # the interpreter and the start-up script, then nothing to do
    local before after ticks_per_second
    ticks_per_second="$(getconf CLK_TCK)"
    before="$(cpu_ticks "$editor_pid")"
    sleep "$idle_seconds"
    after="$(cpu_ticks "$editor_pid")"
    local rss
    rss="$(awk '/^VmRSS:/ { printf "%.1f", $2 / 1024 }' "/proc/$editor_pid/status")"
    stop_editor

    local cpu
    cpu="$(awk -v t="$((after - before))" -v hz="$ticks_per_second" -v s="$idle_seconds" \
        'BEGIN { printf "%.2f", t / hz / s * 100 }')"
    printf '%-8s exec->first frame: median %6.1f ms, fastest %6.1f ms (%d runs); idle CPU %5s %% of a core; idle RSS %5s MiB\n' \
        "$mode" "$median" "$fastest" "$runs" "$cpu" "$rss"
}

start_xvfb
measure x11
measure headless
