# Sourced by the end-to-end scripts: a scratch folder that goes at exit with
# every process started into pids, the ok/fail count, a private X display
# with openbox (start_x) and a fresh configuration and runtime folder
# (private_session).
# shellcheck shell=bash

tmp=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null; done
  chmod -R u+rwx "$tmp" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
ok() { echo "ok: $*"; }

# Xvfb picks a free display itself and tells its number; without Xvfb the
# script ends there as skipped, failing only for what failed before.
start_x() {
  command -v Xvfb >/dev/null || { echo "SKIP: Xvfb is not installed"; exit $((failures > 0)); }
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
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
