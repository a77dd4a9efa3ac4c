#!/usr/bin/env bash
# Where the real program keeps its runtime files, with and without
# $XDG_RUNTIME_DIR, around a period report shown and closed: the report's
# folder lies in the program's private folder (quellix/ in the runtime folder,
# else a folder of its own under the temporary path), the lock and the socket
# stay beside it, and once the program has ended the temporary path holds
# nothing of it. Usage: runtime_files.sh BUILD_DIR SRC_DIR
set -u
build=$(cd "${1:?build folder}" && pwd)
bin=$build/app/quellix
[ -x "$bin" ] || { echo "FAIL: $bin not built"; exit 1; }

# shellcheck source=tests/e2e/lib/xsession.sh
source "$(dirname "$0")/lib/xsession.sh"

start_x

mode() { stat -c %a "$1" 2>/dev/null; }

# One run: $1 names it, $2 is the program's private folder (a pattern
# below the run's temporary path when it is made there), $3 the folder of the
# lock and the socket. The temporary path is a fresh folder of the run, so
# whatever the program leaves there shows.
run() {
  local what=$1 pattern=$2 lockdir=$3 temp=$tmp/$1/tmp
  export XDG_CONFIG_HOME=$tmp/$what/config XDG_CACHE_HOME=$tmp/$what/cache
  mkdir -p "$temp" "$XDG_CONFIG_HOME/Brelvo"
  printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Brelvo\\Quellix]\n"showtip"=dword:00000001\n' \
    >"$XDG_CONFIG_HOME/Brelvo/Quellix.reg"
  state=$tmp/$what/state
  log=$tmp/$what/program.log
  start_program TMPDIR="$temp" || return

  xdotool windowactivate --sync "$win" 2>/dev/null
  key alt+b Return
  local rep page private
  rep=$(window "Quellix report")
  [ -n "$rep" ] && ok "$what: report shown" || fail "$what: no report window"
  # shellcheck disable=SC2086
  private=$(ls -d $pattern 2>/dev/null | head -1)
  page=$(ls "$private"/report-*/quellix-report.html 2>/dev/null | head -1)
  [ -n "$page" ] && ok "$what: report page in $(dirname "$page")" || fail "$what: no report page in $pattern"
  [ "$(mode "$private")" = 700 ] && ok "$what: private folder is 0700" || fail "$what: $private has mode $(mode "$private")"
  [ -e "$lockdir/QUELLIX.lock" ] && ok "$what: lock in $lockdir" || fail "$what: no lock in $lockdir"
  [ -S "$lockdir/QUELLIX.socket" ] && ok "$what: socket in $lockdir" || fail "$what: no socket in $lockdir"
  if [ -n "$rep" ]; then
    xdotool windowactivate --sync "$rep" 2>/dev/null
    key alt+F4
    gone "Quellix report" || fail "$what: report did not close"
  fi
  for _ in $(seq 50); do [ -e "$(dirname "$page")" ] || break; sleep 0.1; done
  [ -e "$(dirname "$page")" ] && fail "$what: report folder left while running" || ok "$what: report folder removed"
  close_program
  left=$(find "$temp" -mindepth 1 2>/dev/null)
  [ -z "$left" ] && ok "$what: temporary path empty after exit" || fail "$what: left in the temporary path: $left"
}

echo "# with a runtime folder"
export XDG_RUNTIME_DIR=$tmp/with/runtime
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
run with "$XDG_RUNTIME_DIR/quellix" "$XDG_RUNTIME_DIR"
names=$(cd "$XDG_RUNTIME_DIR" && ls -A | tr '\n' ' ')
[ "$names" = "QUELLIX.lock quellix " ] && ok "runtime folder holds the lock file and quellix/" ||
  fail "runtime folder holds: $names"
[ -z "$(ls -A "$XDG_RUNTIME_DIR/quellix")" ] && ok "quellix/ empty after exit" ||
  fail "quellix/ holds $(ls -A "$XDG_RUNTIME_DIR/quellix")"

echo "# without a runtime folder"
unset XDG_RUNTIME_DIR
run without "$tmp/without/tmp/quellix-$(id -u)-*" "$tmp/without/cache/quellix"

echo "# $failures failure(s)"
[ "$failures" = 0 ]
