#!/usr/bin/env bash
# The real program closed by the desktop: SIGTERM, SIGINT and SIGHUP close
# the window as File > Exit does (settings written, exit status 0; a close
# that cannot write them says so and ends with 1); --help
# and --version answer without a window, the lock or the settings.
# Usage: main_signals.sh BUILD_DIR SRC_DIR
set -u
build=$(cd "${1:?build folder}" && pwd)
bin=$build/app/quellix
[ -x "$bin" ] || { echo "FAIL: $bin not built"; exit 1; }

# shellcheck source=tests/e2e/lib/xsession.sh
source "$(dirname "$0")/lib/xsession.sh"
qpid=

export QT_QPA_PLATFORM=offscreen
fresh() {  # a new private settings and runtime folder
  rm -rf "$tmp/config" "$tmp/runtime"
  mkdir -p "$tmp/config" "$tmp/runtime"
  chmod 700 "$tmp/runtime"
  export XDG_CONFIG_HOME=$tmp/config XDG_RUNTIME_DIR=$tmp/runtime
}
reg=$tmp/config/Brelvo/Quellix.reg

for sig in TERM INT HUP; do
  fresh
  # A stored period the close must write back, among the values a first run lacks.
  mkdir -p "$tmp/config/Brelvo"
  printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Brelvo\\Quellix]\n"Period"=dword:0000002d\n' >"$reg"
  rm -f "$tmp/state"
  QUELLIX_DUMP_STATE=$tmp/state "$bin" >"$tmp/log" 2>&1 &
  qpid=$!
  pids+=("$qpid")
  for _ in $(seq 200); do [ -s "$tmp/state" ] && break; sleep 0.05; done
  [ -s "$tmp/state" ] || { fail "SIG$sig: the window never came up: $(cat "$tmp/log")"; continue; }
  grep -q '"LBorn"' "$reg" && fail "SIG$sig: settings written before the close"
  kill -"$sig" "$qpid"
  for _ in $(seq 100); do kill -0 "$qpid" 2>/dev/null || break; sleep 0.05; done
  if kill -0 "$qpid" 2>/dev/null; then
    fail "SIG$sig: still running"
    continue
  fi
  wait "$qpid"
  rc=$?
  qpid=
  [ "$rc" = 0 ] && ok "SIG$sig: ended with 0" || fail "SIG$sig: ended with $rc"
  for v in '"LBorn"=dword:000af947' '"Period"=dword:0000002d' '"XW"=dword:00000280' '"Maximized"=dword:00000000'; do
    grep -qxF "$v" "$reg" || fail "SIG$sig: settings lack $v"
  done
  grep -q '^Geometry=' "$tmp/state" && ok "SIG$sig: closed through the window's close"
done

# A close by signal that cannot write the settings (a file size limit makes
# every write past 1 KiB fail) says so on stderr, ends with 1 and leaves the
# stored file as it was.
fresh
mkdir -p "$tmp/config/Brelvo"
{
  printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Brelvo\\Quellix]\n"Period"=dword:0000002d\n'
  printf '"Note"="%s"\n' "$(head -c 1500 /dev/zero | tr '\0' n)"
} >"$reg"
cp "$reg" "$tmp/before"
rm -f "$tmp/state"
(trap '' XFSZ; ulimit -f 1; QUELLIX_DUMP_STATE=$tmp/state exec "$bin") >"$tmp/log" 2>"$tmp/err" &
qpid=$!
pids+=("$qpid")
for _ in $(seq 200); do [ -e "$tmp/state" ] && break; sleep 0.05; done
kill -TERM "$qpid"
for _ in $(seq 100); do kill -0 "$qpid" 2>/dev/null || break; sleep 0.05; done
wait "$qpid"
rc=$?
qpid=
[ "$rc" = 1 ] && ok "unsaved close: ended with 1" || fail "unsaved close: ended with $rc"
grep -qxF "quellix: The settings could not be saved to $reg: File too large." "$tmp/err" &&
  ok "unsaved close: said why on stderr" || fail "unsaved close: stderr was: $(cat "$tmp/err")"
cmp -s "$reg" "$tmp/before" && ok "unsaved close: stored file kept" || fail "unsaved close: stored file changed"

for opt in --help --version -h; do
  fresh
  out=$("$bin" "$opt" 2>&1)
  rc=$?
  [ "$rc" = 0 ] || fail "$opt ended with $rc"
  case $opt in
    --version) [[ $out =~ ^Quellix\ [0-9]+\.[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "$opt printed '$out'" ;;
    *) [[ $out == "Usage: quellix"* ]] || fail "$opt printed '$out'" ;;
  esac
  left=$(find "$tmp/config" "$tmp/runtime" -mindepth 1)
  [ -z "$left" ] && ok "$opt touched neither settings nor lock" || fail "$opt left $left"
done

echo "# $failures failure(s)"
[ "$failures" = 0 ]
