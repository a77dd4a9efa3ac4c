#!/usr/bin/env bash
# The real program under its own Xvfb and openbox, driven with xdotool: first
# run, recalculation, saving and restoring the settings, damaged settings, and
# a second copy while the first runs. Usage: main_window.sh BUILD_DIR SRC_DIR
#
# The program is started with QUELLIX_DUMP_STATE=<file>, which makes it write
# what the window shows (field texts, status line, caption, control places)
# to that file after every recalculation and resize.
set -u
build=$(cd "${1:?build folder}" && pwd)
bin=$build/app/quellix
[ -x "$bin" ] || { echo "FAIL: $bin not built"; exit 1; }

# shellcheck source=tests/e2e/lib/xsession.sh
source "$(dirname "$0")/lib/xsession.sh"

start_x

private_session
# The program's date texts must not follow the locale: run it under a German one.
unset LC_ALL LC_TIME LC_NUMERIC
lang=(LANG=de_DE.UTF-8)
reg=$XDG_CONFIG_HOME/Brelvo/Quellix.reg
state=$tmp/state
# The tip of the day has its own test (tips_help.sh): here it stays away.
header='REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Brelvo\\Quellix]\n'
notip='"showtip"=dword:00000001\n'
mkdir -p "$(dirname "$reg")"
printf "$header$notip" >"$reg"

day() { date -d "$1" +%d.%m.%Y; }

qpid= win=
start_main() { start_program "${lang[@]}" || exit 1; }
# clicks the middle of a control of the main window (dy moves the point)
click() {
  local r x y w h
  r=$(st "Rect.$1")
  IFS=, read -r x y w h <<<"$r"
  xdotool mousemove --window "$win" $((x + w / 2)) $((y + h / 2 + ${2:-0})) click 1
}

today=$(day today)

echo "# first run"
start_main
expect_state DateBorn 13.01.1969 "birth date default"
expect_state DateStart "$today" "start date is today"
expect_state Period 30 "period default"
expect_state Status "Welcome to Quellix" "welcome status"
expect_state Caption "13.01.1969." "caption without a name"
expect_state Visible 1110000 "first three cycles visible"
expect_state Geometry 0,0,640,480 "window at (0, 0), 640 x 480"
import -window root "$tmp/first.png" 2>/dev/null

click SevPlus
expect_state DateStart "$(day '+7 days')" "+7 Days moves the start date"
expect_state WindowStart "$(day '+7 days -15 days')" "+7 Days recalculates the window"
click UpDownPeriod -5
expect_state Period 35 "spinner up gives 35"
expect_state WindowStart "$(day '+7 days -18 days')" "period change recalculates"
click OneMinus
expect_state DateStart "$(day '+6 days')" "-1 Day"
click Current
expect_state DateStart "$today" "Set Today!"
close_program
for v in '"LBorn"=dword:000af947' '"LZName"=""' '"XPos"=dword:00000000' '"YPos"=dword:00000000' \
  '"XW"=dword:00000280' '"YW"=dword:000001e0' '"Period"=dword:00000023' \
  '"B0"=dword:00000001' '"B1"=dword:00000001' '"B2"=dword:00000001' '"B3"=dword:00000002' \
  '"B4"=dword:00000002' '"B5"=dword:00000002' '"B6"=dword:00000002'; do
  reg_has "$v"
done

echo "# second run restores"
sed -i -e 's/^"LBorn"=.*/"LBorn"=dword:000b079d/' -e 's/^"LZName"=.*/"LZName"="Ann"/' \
  -e 's/^"XPos"=.*/"XPos"=dword:00000064/' -e 's/^"YPos"=.*/"YPos"=dword:00000050/' \
  -e 's/^"XW"=.*/"XW"=dword:000002bc/' -e 's/^"YW"=.*/"YW"=dword:000001f4/' \
  -e 's/^"B0"=.*/"B0"=dword:00000002/' -e 's/^"B3"=.*/"B3"=dword:00000001/' "$reg"
start_main
expect_state DateBorn 31.01.1979 "birth date restored"
expect_state Caption "Ann - 31.01.1979." "caption with the name"
expect_state Period 35 "period restored"
expect_state Visible 0111000 "visible cycles restored"
expect_state Geometry 100,80,700,500 "place and size restored"

echo "# a second copy"
before=$(md5sum <"$reg")
xdotool windowminimize --sync "$win"
env QUELLIX_DUMP_STATE="$tmp/second" "${lang[@]}" "$bin" >"$tmp/second.log" 2>&1 &  # env: $! is the program's pid
second=$!
pids+=("$second")
box=$(timeout 30 xdotool search --sync --onlyvisible --pid "$second" 2>/dev/null | head -1)
if [ -n "$box" ]; then
  ok "second copy shows its message"
  [ "$(xdotool getwindowname "$box")" = Quellix ] || fail "message box title is '$(xdotool getwindowname "$box")'"
  xdotool search --onlyvisible --pid "$qpid" 2>/dev/null | grep -qx "$win" && ok "first copy raised" ||
    fail "first copy still minimised"
  xdotool windowactivate --sync "$box" 2>/dev/null
  xdotool key Return
else
  fail "second copy showed no message"
fi
for _ in $(seq 100); do kill -0 "$second" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$second" 2>/dev/null; then
  fail "second copy is still running"
else
  wait "$second"
  rc=$?
  [ "$rc" = 0 ] && ok "second copy ended with 0" || fail "second copy ended with $rc"
fi
[ ! -e "$tmp/second" ] && ok "second copy made no window" || fail "second copy made a main window"
[ "$(md5sum <"$reg")" = "$before" ] && ok "second copy wrote nothing" || fail "second copy changed the settings"
close_program

echo "# damaged settings"
printf "$header$notip"'"Period"=dword:0000002d\n"XW"=dword:1234567890\n\001\377junk\n' >"$reg"
cp "$reg" "$tmp/damaged"
start_main
expect_state Period 45 "readable value kept"
expect_state DateBorn 13.01.1969 "unreadable values fall back"
close_program
cmp -s "$reg.bad" "$tmp/damaged" && ok "damaged file kept aside" || fail "no copy of the damaged file"
reg_has '"Period"=dword:0000002d'

echo "# $failures failure(s)"
[ "$failures" = 0 ]
