#!/usr/bin/env bash
# Start-up of the program beside a bare Qt Widgets window with one button
# (build/bench/start_bare), both started the same way under a private Xvfb
# with openbox, each run with a fresh configuration and runtime folder. Time
# is from just before exec to the first chart frame (the button's first
# paint for the bare window), as each process reports it on the descriptor
# QUELLIX_FIRST_FRAME_FD names; peak memory is the process's VmHWM at that
# moment. Runs alternate between the two; medians and ratios are printed. A
# process that has the web engine mapped at its first frame is reported.
#
#   bench/bench_start.sh [build folder] [runs, default 10]
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
runs=${2:-10}
prog=$build/app/quellix
bare=$build/bench/start_bare
for b in "$prog" "$bare"; do [ -x "$b" ] || { echo "no $b: build it first" >&2; exit 1; }; done
command -v Xvfb >/dev/null || { echo "Xvfb is needed" >&2; exit 1; }

# The scratch folder, its clean-up and the X display with openbox, as the
# end-to-end tests have them.
# shellcheck source=tests/e2e/lib/xsession.sh
source "$(dirname "$0")/../tests/e2e/lib/xsession.sh"
start_x
export QT_QPA_PLATFORM=xcb
mkfifo "$tmp/mark"
exec 9<>"$tmp/mark"  # held open both ways, so neither side blocks on opening

# One start of $1: prints "<ms to first frame> <peak kB>".
start_once() {
  local run=$tmp/run.$RANDOM
  mkdir -p "$run/config" "$run/runtime"
  chmod 700 "$run/runtime"
  local t0=$EPOCHREALTIME
  XDG_CONFIG_HOME=$run/config XDG_RUNTIME_DIR=$run/runtime QUELLIX_FIRST_FRAME_FD=9 "$1" >/dev/null 2>"$tmp/err" &
  local pid=$!
  local line
  if ! read -r -t 30 line <&9; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    echo "no first frame from $1: $(tail -3 "$tmp/err")" >&2
    return 1
  fi
  local t1=$EPOCHREALTIME
  # Nothing of the web engine may be mapped by the time the chart is shown.
  if grep -q WebEngine "/proc/$pid/maps" 2>/dev/null; then echo "$1 has the web engine mapped at its first frame" >&2; fi
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  rm -rf "$run"
  awk -v a="$t0" -v b="$t1" -v l="$line" 'BEGIN {split(l, f, " "); printf "%.1f %d\n", (b - a) * 1000, f[2]}'
}

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }

# Warms the page cache for both; a window manager that has just started may
# take a while to map the first window.
for b in "$bare" "$prog"; do
  for try in 1 2 3; do start_once "$b" >/dev/null && break; done
done
: >"$tmp/prog"
: >"$tmp/bare"
for ((r = 0; r < runs; r++)); do
  start_once "$prog" >>"$tmp/prog" || exit 1
  start_once "$bare" >>"$tmp/bare" || exit 1
done
pt=$(awk '{print $1}' "$tmp/prog" | median)
bt=$(awk '{print $1}' "$tmp/bare" | median)
pm=$(awk '{print $2 / 1024}' "$tmp/prog" | median)
bm=$(awk '{print $2 / 1024}' "$tmp/bare" | median)
printf '%-14s %14s %14s\n' "" "first frame ms" "peak MiB"
printf '%-14s %14.1f %14.1f\n' quellix "$pt" "$pm" "bare window" "$bt" "$bm"
awk -v a="$pt" -v b="$bt" -v c="$pm" -v d="$bm" \
  'BEGIN {printf "%-14s %13.2fx %13.2fx\n", "ratio", a / b, c / d}'
echo "medians of $runs interleaved runs each"
