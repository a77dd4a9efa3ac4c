#!/usr/bin/env bash
# The tip of the day, the chooser of visible cycles and the help window, on
# the real program under its own Xvfb and openbox, driven with xdotool as a
# new user would: first start through a symbolic link, then through a
# relative path, then a copy of the program, by its absolute path, beside a
# damaged help file.
# Usage: tips_help.sh BUILD_DIR SRC_DIR
#
# The program is started with QUELLIX_DUMP_STATE=<file> (see main_window.sh);
# its HelpFile line names the help file the program found.
set -u
build=$(cd "${1:?build folder}" && pwd)
bin=$build/app/quellix
[ -x "$bin" ] || { echo "FAIL: $bin not built"; exit 1; }
[ -f "$build/app/quellix.chm" ] || { echo "FAIL: no help file built"; exit 1; }

# shellcheck source=tests/e2e/lib/xsession.sh
source "$(dirname "$0")/lib/xsession.sh"

start_x

private_session
reg=$XDG_CONFIG_HOME/Brelvo/Quellix.reg
state=$tmp/state
shots=$tmp/shots
mkdir -p "$shots"

expect_eq() { [ "$2" = "$3" ] && ok "$1" || fail "$1: '$2', expected '$3'"; }

qpid= win=
# start_in DIR CMD: runs CMD in DIR and waits for the main window (the tip
# window may come first).
start_title=Quellix
start_in() {
  start_dir=$1
  start_program -- "$2" || exit 1
}
# window_named TITLE [SECONDS]: the program's visible window of that title.
window_named() {
  local w
  for _ in $(seq $((${2:-15} * 10))); do
    w=$(xdotool search --all --onlyvisible --pid "$qpid" --name "^$1\$" 2>/dev/null | head -1)
    [ -n "$w" ] && { echo "$w"; return; }
    sleep 0.1
  done
}
# help_title: the title of the program's help window, empty for none.
help_title() {
  local w
  w=$(xdotool search --all --onlyvisible --pid "$qpid" --name '^Quellix Help' 2>/dev/null | head -1)
  [ -n "$w" ] && xdotool getwindowname "$w"
}
expect_help() {
  local t=
  for _ in $(seq 150); do t=$(help_title); [ "$t" = "$1" ] && break; sleep 0.1; done
  expect_eq "$2" "$t" "$1"
}
click_in() { xdotool mousemove --window "$1" "$2" "$3" click 1; }
# click_control NAME: the middle of a control of the main window
click_control() {
  local x y w h
  IFS=, read -r x y w h <<<"$(st "Rect.$1")"
  click_in "$win" $((x + w / 2)) $((y + h / 2))
}
# Pixels of the Physical curve's blue in a capture of the main window.
blue_pixels() {
  import -window "$win" "$tmp/blue.png" 2>/dev/null
  convert "$tmp/blue.png" -fill black +opaque '#0000FF' -fill white -opaque '#0000FF' -format '%[fx:round(mean*w*h)]' info:
}
# Opens Help > Display Tip Of The Day.
display_tip() {
  xdotool windowactivate --sync "$win"
  xdotool key alt+h
  sleep 0.3
  xdotool key Down Down Return
}

echo "# first start, through a symbolic link"
mkdir -p "$tmp/link"
ln -s "$bin" "$tmp/link/q"
start_in "$tmp" "$tmp/link/q"
expect_eq "help file beside the real program" "$(st HelpFile)" "$build/app/quellix.chm"
tip=$(window_named "Tip of the Day")
if [ -n "$tip" ]; then
  ok "tip of the day at the first start"
  xdotool windowactivate --sync "$tip" 2>/dev/null
  sleep 0.5
  import -window "$tip" "$shots/tip.png" 2>/dev/null
  click_in "$tip" 14 231  # "Show tips at startup"
  click_in "$tip" 309 76  # Close
  for _ in $(seq 50); do grep -q showtip "$reg" 2>/dev/null && break; sleep 0.1; done
  reg_has '"showtip"=dword:00000001'
else
  fail "no tip of the day at the first start"
fi

[ "$(blue_pixels)" -gt 100 ] && ok "the Physical curve is drawn" || fail "no blue Physical curve at the start"
click_control CustBut
vis=$(window_named "Choose visible biorhythms")
if [ -n "$vis" ]; then
  xdotool windowactivate --sync "$vis" 2>/dev/null
  sleep 0.5
  import -window "$vis" "$shots/chooser.png" 2>/dev/null
  click_in "$vis" 9 6     # the box of "23 Day: Physical"
  click_in "$vis" 117 155 # Close
  sleep 0.5
  expect_eq "unticking Physical removes its curve and legend sample" "$(blue_pixels)" 0
else
  fail "Customize showed no chooser"
fi

click_control DateStart
xdotool key F1
expect_help "Quellix Help - The date controls and the chart" "F1 in a date field"
sleep 1
import -window "$(xdotool search --all --onlyvisible --pid "$qpid" --name '^Quellix Help' | head -1)" "$shots/help.png" 2>/dev/null
xdotool windowactivate --sync "$win"
xdotool key alt+h
sleep 0.3
xdotool key F1
expect_help "Quellix Help - Biorhythm Understanding" "F1 over the menus"
xdotool windowactivate --sync "$win"
click_in "$win" 300 200  # the chart
xdotool key F1
expect_help "Quellix Help - The date controls and the chart" "F1 over the chart"
close_program
[ -z "$(xdotool search --onlyvisible --name '^Quellix Help' 2>/dev/null)" ] && ok "help window closed with the program" ||
  fail "help window still open"
reg_has '"B0"=dword:00000002'

echo "# second start, through a relative path"
start_in "$build" ./app/quellix
expect_eq "help file found from a relative start" "$(st HelpFile)" "$build/app/quellix.chm"
expect_eq "Physical stays hidden" "$(st Visible)" 0110000
[ -z "$(window_named "Tip of the Day" 3)" ] && ok "no tip once it is switched off" || fail "a tip although switched off"
display_tip
tip=$(window_named "Tip of the Day")
if [ -n "$tip" ]; then
  ok "Display Tip Of The Day shows it"
  xdotool windowactivate --sync "$tip" 2>/dev/null
  sleep 0.5
  import -window "$tip" "$shots/tip-unticked.png" 2>/dev/null
  click_in "$tip" 309 76
  sleep 0.5
  reg_has '"showtip"=dword:00000001'  # the box was unticked and stays so
else
  fail "Display Tip Of The Day showed nothing"
fi
xdotool windowactivate --sync "$win"
xdotool key alt+h
sleep 0.3
xdotool key Return  # How To Use Help
expect_help "Quellix Help - How to use help" "How To Use Help"
close_program

echo "# a copy of the program beside a damaged help file, by its absolute path"
mkdir -p "$tmp/copy"
cp "$bin" "$build/app/libquellix-viewer.so" "$tmp/copy/"
head -c 3000 "$build/app/quellix.chm" >"$tmp/copy/quellix.chm"
start_in "$tmp" "$tmp/copy/quellix"  # by its absolute path
expect_eq "help file beside the copy" "$(st HelpFile)" "$tmp/copy/quellix.chm"
xdotool windowactivate --sync "$win"
xdotool key F1
expect_help "Quellix Help" "a damaged help file opens a window with its message"
sleep 0.5
import -window "$(xdotool search --all --onlyvisible --pid "$qpid" --name '^Quellix Help' | head -1)" "$shots/help-damaged.png" 2>/dev/null
close_program
rm "$tmp/copy/quellix.chm"
start_in "$tmp" "$tmp/copy/quellix"
xdotool windowactivate --sync "$win"
xdotool key F1
expect_help "Quellix Help" "a missing help file opens a window with its message"
sleep 0.5
import -window "$(xdotool search --all --onlyvisible --pid "$qpid" --name '^Quellix Help' | head -1)" "$shots/help-missing.png" 2>/dev/null
close_program

[ -n "${QUELLIX_E2E_SHOTS:-}" ] && cp "$shots"/*.png "$QUELLIX_E2E_SHOTS"/ 2>/dev/null
echo "# $failures failure(s)"
[ "$failures" = 0 ]
