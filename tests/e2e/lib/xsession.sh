# Sourced by the end-to-end scripts: a scratch folder that goes at exit with
# every process started into pids, the ok/fail count, a private X display
# with openbox (start_x) and a fresh configuration and runtime folder
# (private_session), and the helpers of a script that drives the program:
# its start (start_program) and close (close_program), its state dump
# ($state), its settings file ($reg), its window ($win), process ($qpid) and
# output ($log).
# shellcheck shell=bash

tmp=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  chmod -R u+rwx "$tmp" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
ok() { echo "ok: $*"; }

# Xvfb picks a free display itself and tells its number; without Xvfb the
# script ends there as skipped, failing only for what failed before. The
# screen is 1280x1024 unless another size is given (start_x 1024x768).
start_x() {
  command -v Xvfb >/dev/null || { echo "SKIP: Xvfb is not installed"; exit $((failures > 0)); }
  Xvfb -displayfd 3 -screen 0 "${1:-1280x1024}x24" -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
  pids+=($!)
  for _ in $(seq 200); do [ -s "$tmp/display" ] && break; sleep 0.1; done
  if [ ! -s "$tmp/display" ]; then
    echo "SKIP: Xvfb could not start: $(tail -3 "$tmp/xvfb.log")"
    exit $((failures > 0))
  fi
  export DISPLAY=:$(head -1 "$tmp/display")
  openbox >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 200); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break; sleep 0.1; done
  # openbox names itself a moment before it manages new windows: a window
  # mapped in between stays unmapped for good.
  sleep 1
}

private_session() {
  export XDG_CONFIG_HOME=$tmp/config XDG_RUNTIME_DIR=$tmp/runtime
  mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
}

# The value of name=... in the program's state dump.
st() { sed -n "s/^$1=//p" "$state" 2>/dev/null; }
# Waits until the state dump shows the value.
expect_state() {
  local name=$1 want=$2 what=$3
  for _ in $(seq 200); do [ "$(st "$name")" = "$want" ] && { ok "$what"; return; }; sleep 0.1; done
  fail "$what: $name is '$(st "$name")', expected '$want'"
}
# The id of the visible window titled exactly $1, waiting for it.
window() { timeout 30 xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | head -1; }
# Waits until no visible window is titled exactly $1; false after 10 s.
gone() {
  for _ in $(seq 100); do xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0; sleep 0.1; done
  return 1
}
# Keys as the user types them, with a moment for the program to answer.
key() { xdotool key --clearmodifiers "$@"; sleep 0.3; }
reg_has() { grep -qxF "$1" "$reg" && ok "saved $1" || fail "settings lack $1"; }
# Starts the program and waits for its window:
#   start_program [NAME=VALUE...] [-- COMMAND...]
# runs COMMAND ("$bin" unless given) with the assignments in its environment,
# in the folder $start_dir when that is set, its output in $log (the caller's,
# else $tmp/program.log). With $state set the program writes its state dump
# there and the start waits for the first one. The window is the process's
# first visible one, or the one titled $start_title when that is set. Sets
# $qpid and $win; without a window it fails, shows the output and returns 1.
start_program() {
  local envs=() title=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do envs+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  [ $# -gt 0 ] || set -- "$bin"
  log=${log:-$tmp/program.log}
  if [ -n "${state:-}" ]; then
    rm -f "$state"
    envs+=("QUELLIX_DUMP_STATE=$state")
  fi
  # env runs the program in the subshell's own process, so $! is its pid.
  (if [ -n "${start_dir:-}" ]; then cd "$start_dir" || exit 1; fi; exec env "${envs[@]}" "$@") >"$log" 2>&1 &
  qpid=$!
  pids+=("$qpid")
  [ -n "${start_title:-}" ] && title=(--name "^$start_title\$")
  win=$(timeout 30 xdotool search --sync --all --onlyvisible --pid "$qpid" "${title[@]}" 2>/dev/null | head -1)
  if [ -z "$win" ]; then
    fail "no window appeared"
    cat "$log"
    return 1
  fi
  if [ -n "${state:-}" ]; then
    for _ in $(seq 200); do [ -s "$state" ] && break; sleep 0.1; done
  fi
  return 0
}
# Closes the window as the user does, waits for the process to end and
# checks its exit status (showing the end of its output when that is not 0).
# A process that does not end is a failure and is killed.
close_program() {
  xdotool windowactivate --sync "$win" 2>/dev/null
  xdotool key --clearmodifiers alt+F4
  for _ in $(seq 100); do kill -0 "$qpid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$qpid" 2>/dev/null; then
    fail "program did not end"
    kill "$qpid"
    wait "$qpid" 2>/dev/null
    return
  fi
  wait "$qpid" 2>/dev/null
  local rc=$?
  [ "$rc" = 0 ] && ok "program ended with 0" || { fail "program ended with $rc"; tail -5 "${log:-/dev/null}"; }
}
