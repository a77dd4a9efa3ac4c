#!/usr/bin/env bash
# Help > About beside a bare QWebEngineView program (build/bench/about_bare)
# showing the same About page, both under a private Xvfb with openbox, each
# run with a fresh configuration and runtime folder. Per run: the first, the
# second and the third opening, from just before the key that opens it to
# the page completed in a shown window, as each process reports it on the
# descriptor QUELLIX_PAGE_SHOWN_FD names. Runs alternate between the two;
# medians and ratios are printed.
#
#   bench/bench_about.sh [build folder] [runs, default 7]
set -euo pipefail
[ -n "${BENCH_TRACE:-}" ] && set -x

build=$(cd "${1:-build}" && pwd)
runs=${2:-7}
prog=$build/app/quellix
bare=$build/bench/about_bare
for b in "$prog" "$bare"; do [ -x "$b" ] || { echo "no $b: build it first" >&2; exit 1; }; done
for t in Xvfb xdotool; do command -v $t >/dev/null || { echo "$t is needed" >&2; exit 1; }; done

# The scratch folder, its clean-up and the X display with openbox, as the
# end-to-end tests have them.
# shellcheck source=tests/e2e/lib/xsession.sh
source "$(dirname "$0")/../tests/e2e/lib/xsession.sh"
start_x
export QT_QPA_PLATFORM=xcb
# The engine's sandbox refuses to run as root; the program switches it off
# itself there, the bare program is told the same.
[ "$(id -u)" = 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
mkfifo "$tmp/frame" "$tmp/page"
exec 8<>"$tmp/frame" 9<>"$tmp/page"

now() { echo "$EPOCHREALTIME"; }
ms() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.1f", (b - a) * 1000}'; }

# One run of $1 (quellix or bare): prints "<first> <second> <third>" in ms.
# With a folder as $2, the About page the program unpacked is copied there.
run_once() {
  local who=$1 keep=${2:-} run=$tmp/run.$RANDOM exe
  local args=()
  mkdir -p "$run/config/Brelvo" "$run/runtime"
  chmod 700 "$run/runtime"
  # No tip of the day at start.
  printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Brelvo\\Quellix]\n"showtip"=dword:00000001\n' \
    >"$run/config/Brelvo/Quellix.reg"
  if [ "$who" = quellix ]; then exe=$prog; else exe=$bare args=("$tmp/page.d/index.html"); fi
  XDG_CONFIG_HOME=$run/config XDG_RUNTIME_DIR=$run/runtime QUELLIX_FIRST_FRAME_FD=8 QUELLIX_PAGE_SHOWN_FD=9 \
    "$exe" "${args[@]}" >/dev/null 2>"$tmp/err" &
  local pid=$! line
  read -r -t 30 line <&8 || { kill "$pid"; wait "$pid" 2>/dev/null; echo "no first frame from $who: $(tail -3 "$tmp/err")" >&2; return 1; }
  local win
  win=$(xdotool search --sync --onlyvisible --pid "$pid" 2>/dev/null | head -1)
  sleep 0.5
  local out=()
  for i in 1 2 3; do
    xdotool windowactivate --sync "$win" 2>/dev/null || true
    if [ "$who" = quellix ]; then
      xdotool key --clearmodifiers alt+h
      sleep 0.3
    fi
    local t0 t1
    t0=$(now)
    xdotool key a
    read -r -t 30 line <&9 || { kill "$pid"; echo "no page from $who: $(tail -3 "$tmp/err")" >&2; return 1; }
    t1=$(now)
    out+=("$(ms "$t0" "$t1")")
    sleep 0.5
    if [ -n "$keep" ] && [ "$i" = 1 ]; then cp -r "$run/runtime/quellix/tmpbio/bioabout" "$keep"; fi
    xdotool key Escape
    sleep 0.7
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  rm -rf "$run"
  echo "${out[*]}"
}

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }

# The page the bare program shows is the one the program unpacks; both
# starts also warm the page cache. A window manager that has just started
# may take a while to map the first window.
for try in 1 2 3; do rm -rf "$tmp/page.d"; run_once quellix "$tmp/page.d" >/dev/null && break; done
[ -f "$tmp/page.d/index.html" ] || { echo "the program unpacked no About page" >&2; exit 1; }
for try in 1 2 3; do run_once bare >/dev/null && break; done
: >"$tmp/quellix"
: >"$tmp/bare"
for ((r = 0; r < runs; r++)); do
  run_once quellix >>"$tmp/quellix"
  run_once bare >>"$tmp/bare"
done
printf '%-10s %10s %10s %10s\n' "" "first ms" "second ms" "third ms"
declare -A m
for who in quellix bare; do
  for c in 1 2 3; do m[$who$c]=$(awk -v c="$c" '{print $c}' "$tmp/$who" | median); done
  printf '%-10s %10.1f %10.1f %10.1f\n' "$who" "${m[${who}1]}" "${m[${who}2]}" "${m[${who}3]}"
done
awk -v a="${m[quellix1]}" -v b="${m[bare1]}" -v c="${m[quellix2]}" -v d="${m[bare2]}" \
  -v e="${m[quellix3]}" -v f="${m[bare3]}" \
  'BEGIN {printf "%-10s %9.2fx %9.2fx %9.2fx\n", "ratio", a / b, c / d, e / f}'
echo "medians of $runs interleaved runs each"
