#!/usr/bin/env bash
# Measures the real executable from outside, as a user starts it:
#   - exec -> first frame shown, under Xvfb and headless (SDL's dummy driver): the program
#     prints the wall-clock time of its first presented frame when CODEPLINKET_TRACE_STARTUP=1,
#     with the processor time it used until then (less inflated by a busy machine);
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
    local -a environment=(XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state" XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/share" XDG_RUNTIME_DIR="$work/runtime"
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

# Waits for the first-frame line and prints the milliseconds since the start and the
# milliseconds of processor time used until then.
first_frame_ms() {
    local line=""
    for _ in $(seq 1 300); do
        line="$(grep -m 1 '^Startup: first frame shown at ' "$log" || true)"
        [[ -n "$line" ]] && break
        kill -0 "$editor_pid" 2>/dev/null || break
        sleep 0.02
    done
    [[ -n "$line" ]] || { echo "no first frame was reported:" >&2; cat "$log" >&2; exit 1; }
    awk -v a="$started" '{ printf "%.1f %.1f\n", ($6 - a) * 1000, $8 }' <<<"$line"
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

median_and_least() { # numbers on standard input
    sort -g | awk '{ v[NR] = $1 } END { printf "%.1f %.1f\n", v[int((NR + 1) / 2)], v[1] }'
}

measure() { # mode
    local mode="$1" walls=() processor=()
    for _ in $(seq 1 "$runs"); do
        start_editor "$mode"
        local wall cpu
        read -r wall cpu < <(first_frame_ms)
        walls+=("$wall")
        processor+=("$cpu")
        stop_editor
    done
    local median fastest cpu_median cpu_least
    read -r median fastest < <(printf '%s\n' "${walls[@]}" | median_and_least)
    read -r cpu_median cpu_least < <(printf '%s\n' "${processor[@]}" | median_and_least)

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
    printf '%-8s exec->first frame: median %6.1f ms, fastest %6.1f ms; processor time to it: median %5.1f ms, least %5.1f ms (%d runs)\n' \
        "$mode" "$median" "$fastest" "$cpu_median" "$cpu_least" "$runs"
    printf '%-8s idle: CPU %5s %% of a core over %d s; resident memory %5s MiB\n' "$mode" "$cpu" "$idle_seconds" "$rss"
}

start_xvfb
measure x11
measure headless
