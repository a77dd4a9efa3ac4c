#!/usr/bin/env bash
# Help > About in the real program under its own Xvfb and openbox, driven
# with xdotool: the web engine stays unloaded until the command, the About
# window's size, caption, status and page, Escape, the temporary folder
# removed; the real-engine unit test; and the faults: an engine that cannot
# start, a viewer module that cannot be found, a foreign folder at the fixed
# name. Usage: about.sh BUILD_DIR SRC_DIR
#
# The program runs with QUELLIX_DUMP_REPORT=<file>, which makes the report
# window write what it shows (caption, status, size and limits) to that file.
set -u
build=$(cd "${1:?build folder}" && pwd)
bin=$build/app/quellix
[ -x "$bin" ] || { echo "FAIL: $bin not built"; exit 1; }

# shellcheck source=tests/e2e/lib/xsession.sh
source "$(dirname "$0")/lib/xsession.sh"

check() { if eval "$1"; then ok "$2"; else fail "$2"; fi; }

start_x

private_session
# No tip window at start.
mkdir -p "$XDG_CONFIG_HOME/Brelvo"
printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Brelvo\\Quellix]\n"showtip"=dword:00000001\n' \
  >"$XDG_CONFIG_HOME/Brelvo/Quellix.reg"
folder=$XDG_RUNTIME_DIR/quellix/tmpbio
report=$tmp/report

rv() { sed -n "s/^$1=//p" "$report" 2>/dev/null; }
expect_report() {
  local name=$1 want=$2 what=$3
  for _ in $(seq 300); do [ "$(rv "$name")" = "$want" ] && { ok "$what"; return; }; sleep 0.1; done
  fail "$what: $name is '$(rv "$name")', expected '$want'"
}
engine_mapped() { grep -q 'libQt6WebEngine' "/proc/$1/maps" 2>/dev/null; }

qpid= win= runs=0
start_about() {  # extra env assignments as arguments
  rm -f "$report"
  runs=$((runs + 1))
  log=$tmp/program$runs.log
  start_program QUELLIX_DUMP_REPORT="$report" "$@" || exit 1
  sleep 0.5
}
open_about() {
  xdotool windowactivate --sync "$win" 2>/dev/null
  xdotool key --clearmodifiers alt+h
  sleep 0.3
  xdotool key a
}
# waits for a window of that name other than the main window and prints its id
find_window() {
  local w
  for _ in $(seq $((${2:-30} * 10))); do
    w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | grep -vx "$win" | head -1)
    [ -n "$w" ] && { echo "$w"; return; }
    sleep 0.1
  done
}
# the message boxes of the program: windows titled Quellix besides the main one
messages() { xdotool search --onlyvisible --name '^Quellix$' 2>/dev/null | grep -vx "$win"; }

echo "# the program itself does not link the web engine"
check '! ldd "$bin" | grep -q libQt6WebEngine' "quellix links no web engine library"
[ -f "$build/app/libquellix-viewer.so" ] && ok "viewer module beside the program" || fail "no viewer module"

echo "# Help > About"
start_about
check '! engine_mapped "$qpid"' "no web engine mapped before the first About"
open_about
about=$(find_window 'About Biorhythms')
if [ -z "$about" ]; then
  fail "no About window"
  cat "$log"
else
  ok "About window opened"
  expect_report Status " Done." "status reads ' Done.'"
  # The window is made anew when the engine joins it: look it up again.
  about=$(find_window 'About Biorhythms')
  title=$(xdotool getwindowname "$about")
  [[ $title =~ ^About\ Biorhythms\ version\ \([0-9]+\.[0-9]+\.[0-9]+\.[0-9]+\)08\.03\.2002$ ]] &&
    ok "caption '$title'" || fail "caption is '$title'"
  geo=$(xdotool getwindowgeometry "$about" | sed -n 's/ *Geometry: //p')
  [ "$geo" = 550x380 ] && ok "window is 550 x 380" || fail "window is $geo"
  [ "$(rv MinSize)" = 550,380 ] && [ "$(rv MaxSize)" = 550,380 ] && ok "size fixed" ||
    fail "size limits $(rv MinSize) to $(rv MaxSize)"
  xdotool windowsize "$about" 700 500
  sleep 0.5
  geo=$(xdotool getwindowgeometry "$about" | sed -n 's/ *Geometry: //p')
  [ "$geo" = 550x380 ] && ok "cannot be resized" || fail "resized to $geo"
  [ "$(rv Panel1)" = 0 ] && ok "no button bar" || fail "button bar shown"
  X=$(xwininfo -id "$about" | sed -n 's/.*Absolute upper-left X: *//p')
  Y=$(xwininfo -id "$about" | sed -n 's/.*Absolute upper-left Y: *//p')
  WIDTH=550 HEIGHT=380
  # centred on the 1280 x 1024 screen, up to the title bar the window manager adds
  cx=$((X + WIDTH / 2)) cy=$((Y + HEIGHT / 2))
  [ $((cx >= 635 && cx <= 645 && cy >= 505 && cy <= 540)) = 1 ] && ok "centred ($cx, $cy)" || fail "centre at ($cx, $cy)"
  [ -f "$folder/bioabout/index.html" ] && ok "page unpacked into tmpbio" || fail "no unpacked page"
  check 'engine_mapped "$qpid"' "web engine loaded by the command"

  # The page: the tiled background on the left, the chart picture (white
  # with coloured curves) at the top right.
  sleep 0.5
  import -window root "$tmp/about.png" 2>/dev/null
  # QUELLIX_E2E_SHOTS=<folder> keeps the screenshot for a look by eye.
  [ -n "${QUELLIX_E2E_SHOTS:-}" ] && cp "$tmp/about.png" "$QUELLIX_E2E_SHOTS/about.png"
  left=$(convert "$tmp/about.png" -crop "150x200+$((X + 10))+$((Y + 150))" -format '%[fx:int(255*mean.r)] %[fx:int(255*mean.g)] %[fx:int(255*mean.b)]' info:)
  read -r lr lg lb <<<"$left"
  [ $((lr < lg - 20 && lr < lb - 20 && lg > 180)) = 1 ] && ok "cyan background ($left)" || fail "background is ($left)"
  right=$(convert "$tmp/about.png" -crop "200x150+$((X + WIDTH - 240))+$((Y + 60))" -format '%[fx:int(255*mean.r)] %[fx:int(255*mean.g)] %[fx:int(255*mean.b)] %[fx:int(255*standard_deviation)]' info:)
  read -r rr rg rb rsd <<<"$right"
  [ $((rr > 200 && rsd > 20)) = 1 ] && ok "chart picture ($right)" || fail "no picture at the right ($right)"

  # A right click over the page opens no menu.
  before=$(xdotool search --onlyvisible --pid "$qpid" 2>/dev/null | sort | tr '\n' ' ')
  xdotool mousemove --window "$about" 120 200 click 3
  sleep 1
  after=$(xdotool search --onlyvisible --pid "$qpid" 2>/dev/null | sort | tr '\n' ' ')
  [ "$before" = "$after" ] && ok "right click opens nothing" || fail "right click opened a window ($before -> $after)"

  xdotool windowactivate --sync "$about" 2>/dev/null
  xdotool key Escape
  for _ in $(seq 50); do xdotool search --onlyvisible --name 'About Biorhythms' >/dev/null 2>&1 || break; sleep 0.1; done
  xdotool search --onlyvisible --name 'About Biorhythms' >/dev/null 2>&1 && fail "Escape left the window open" ||
    ok "Escape closed the window"
  for _ in $(seq 50); do [ -e "$folder" ] || break; sleep 0.1; done
  [ ! -e "$folder" ] && ok "tmpbio removed" || fail "tmpbio still there"
  kill -0 "$qpid" 2>/dev/null && ok "program goes on" || fail "program ended"
  # The engine's own start-up words (plugin, GL context, switches) stay off it.
  [ ! -s "$log" ] && ok "nothing on standard error by the first About" ||
    { fail "the first About wrote $(wc -l <"$log") line(s)"; head -5 "$log"; }

  echo "# a second About in the same run"
  rm -f "$report"
  open_about
  about=$(find_window 'About Biorhythms')
  [ -n "$about" ] && ok "opened again" || fail "no second About window"
  expect_report Status " Done." "second page done"
  xdotool windowactivate --sync "$about" 2>/dev/null
  xdotool key Escape
  for _ in $(seq 50); do [ -e "$folder" ] || break; sleep 0.1; done
  [ ! -e "$folder" ] && ok "tmpbio removed again" || fail "tmpbio left after the second About"
fi
close_program

echo "# the real engine under the unit test"
if [ -x "$build/tests/test_viewer" ]; then
  QT_QPA_PLATFORM=xcb "$build/tests/test_viewer" --gtest_filter='RealEngine.*' >"$tmp/unit.log" 2>&1
  rc=$?
  if [ $rc = 0 ] && grep -q '^\[  PASSED  \]' "$tmp/unit.log" && ! grep -q 'SKIPPED' "$tmp/unit.log"; then ok "RealEngine tests passed (hostile pages included)"; else
    fail "RealEngine test (rc $rc)"
    grep -E 'Failure|SKIPPED|FAILED' "$tmp/unit.log"
  fi
fi

echo "# the engine cannot start"
start_about QTWEBENGINEPROCESS_PATH=/nonexistent/QtWebEngineProcess
open_about
box=$(find_window '^Quellix$' 20)
if [ -n "$box" ] && [ "$box" != "$win" ]; then
  ok "message shown"
  xdotool windowactivate --sync "$box" 2>/dev/null
  xdotool key Return
else
  fail "no message about the engine"
fi
sleep 1
n=$(messages | wc -l)
[ "$n" = 0 ] && ok "message shown once" || fail "$n more message(s)"
about=$(find_window 'About Biorhythms' 5)
[ -n "$about" ] && ok "About window still open" || fail "About window gone"
[ "$(rv Status)" = " Loading..." ] && ok "status stays ' Loading...'" || fail "status is '$(rv Status)'"
if [ -n "$about" ]; then
  xdotool windowactivate --sync "$about" 2>/dev/null
  xdotool key Escape
fi
for _ in $(seq 50); do [ -e "$folder" ] || break; sleep 0.1; done
[ ! -e "$folder" ] && ok "tmpbio removed" || fail "tmpbio still there"
kill -0 "$qpid" 2>/dev/null && ok "program goes on" || fail "program ended"
close_program

echo "# another user's folder at tmpbio"
if [ "$(id -u)" = 0 ]; then
  mkdir -p "$folder/bioabout"
  chmod 700 "$(dirname "$folder")"
  echo theirs >"$folder/bioabout/index.html"
  chown -R 65534:65534 "$folder"
  start_about
  open_about
  about=$(find_window 'About Biorhythms' 20)
  [ -n "$about" ] && ok "About window opened" || fail "no About window"
  expect_report Status " Done." "page shown from a fresh folder"
  case "$(rv FileName)" in
    "$folder"-*/bioabout/index.html) ok "fresh folder $(rv FileName)" ;;
    *) fail "page taken from $(rv FileName)" ;;
  esac
  [ "$(messages | wc -l)" = 0 ] && ok "no message" || fail "a message appeared"
  about=$(find_window 'About Biorhythms' 5)
  [ -n "$about" ] && { xdotool windowactivate --sync "$about" 2>/dev/null; xdotool key Escape; }
  sleep 1
  [ "$(cat "$folder/bioabout/index.html")" = theirs ] && ok "their folder untouched" || fail "their folder changed"
  ls -d "$folder"-* >/dev/null 2>&1 && fail "fresh folder left behind" || ok "fresh folder removed"
  close_program
  rm -rf "$folder"
fi

echo "# no viewer module"
mkdir -p "$tmp/alone"
cp "$bin" "$tmp/alone/quellix"
bin=$tmp/alone/quellix
start_about
open_about
box=$(find_window '^Quellix$' 20)
if [ -n "$box" ] && [ "$box" != "$win" ]; then
  ok "missing module reported"
  xdotool windowactivate --sync "$box" 2>/dev/null
  xdotool key Return
else
  fail "no message for the missing module"
fi
sleep 0.5
for _ in $(seq 50); do [ -e "$folder" ] || break; sleep 0.1; done
[ ! -e "$folder" ] && ok "tmpbio removed" || fail "tmpbio still there"
kill -0 "$qpid" 2>/dev/null && ok "program goes on" || fail "program ended"
close_program

echo "# $failures failure(s)"
[ "$failures" = 0 ]
