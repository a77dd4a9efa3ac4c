#!/usr/bin/env bash
# The birth-date manager and both reports in the real program under its own
# Xvfb and openbox, driven from the keyboard as far as possible: a person with
# an awkward name added and kept, used for the chart, and shown escaped in the
# period and compatibility reports, whose temporary folders are gone once the
# report windows close. Usage: manager_reports.sh BUILD_DIR SRC_DIR
set -u
build=$(cd "${1:?build folder}" && pwd)
bin=$build/app/quellix
[ -x "$bin" ] || { echo "FAIL: $bin not built"; exit 1; }

# shellcheck source=tests/e2e/lib/xsession.sh
source "$(dirname "$0")/lib/xsession.sh"

start_x

private_session
reg=$XDG_CONFIG_HOME/Brelvo/Quellix.reg
state=$tmp/state
# The tip of the day has its own test (tips_help.sh): here it stays away.
mkdir -p "$(dirname "$reg")"
printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Brelvo\\Quellix]\n"showtip"=dword:00000001\n' >"$reg"

qpid= win=
start_program || exit 1

# "Manager..." lies under the birth date field.
open_manager() {
  local x y w h
  IFS=, read -r x y w h <<<"$(st Rect.DateBorn)"
  xdotool windowactivate --sync "$win" 2>/dev/null
  xdotool mousemove --window "$win" $((x + w / 2)) $((y + h + 10)) click 1
  man=$(window "Birth Date Manager")
  [ -n "$man" ] || { fail "the manager did not open"; return 1; }
  xdotool windowactivate --sync "$man" 2>/dev/null
  sleep 0.3
}

name="O'Brien \"<b>Bob</b>\" \\ end"
echo "# add a person and keep the list"
if open_manager; then
  key Tab space  # the grid has the focus; "Add" is next
  add=$(window "Add new person")
  if [ -n "$add" ]; then
    xdotool type --delay 20 "$name"
    key Tab Home
    xdotool type --delay 40 02061975
    key Return
    gone "Add new person" && ok "person added" || fail "add dialog still open"
  else
    fail "no Add new person dialog"
  fi
  import -window root "$tmp/manager.png" 2>/dev/null
  key Return  # Ok
  gone "Birth Date Manager" && ok "manager closed with Ok" || fail "manager still open"
fi
grep -qxF '"P0Name"="O'"'"'Brien \"<b>Bob</b>\" \\ end"' "$reg" && ok "name kept exactly" || fail "name not in $reg"
grep -qxF '"PCount"=dword:00000001' "$reg" && ok "one person stored" || fail "count not stored"

echo "# the list survives a restart; use the person"
close_program
# The chart's own person back to the first run's, so that only the manager can set it.
sed -i -e '/^"LZName"=/d' -e '/^"LBorn"=/d' "$reg"
start_program || exit 1
expect_state Caption "13.01.1969." "no person after the restart"
if open_manager; then
  key Tab Tab Tab Tab space  # Add, Edit, Remove, Use Selected
  gone "Birth Date Manager" && ok "manager closed on Use Selected" || fail "manager still open"
fi
expect_state Caption "$name - 02.06.1975." "name and birth date in the caption"
expect_state DateBorn 02.06.1975 "birth date field set"

# Waits for the report window titled $1, checks its page for the fixed
# strings given, closes the window and checks that its folder is gone.
check_report() {
  local title=$1
  shift
  local rep page folder
  rep=$(window "$title")
  [ -n "$rep" ] || { fail "no $title window"; return; }
  page=$(ls "$XDG_RUNTIME_DIR"/quellix/report-*/quellix-report.html 2>/dev/null | head -1)
  [ -n "$page" ] || { fail "$title: no page in a report folder"; return; }
  folder=$(dirname "$page")
  for s in "$@"; do grep -qF -- "$s" "$page" && ok "$title shows $s" || fail "$title lacks $s"; done
  grep -qF "<b>Bob</b>" "$page" && fail "$title holds the name unescaped" || ok "$title holds no raw markup"
  sleep 2
  import -window root "$tmp/$title.png" 2>/dev/null
  xdotool windowactivate --sync "$rep" 2>/dev/null
  key alt+F4
  gone "$title" || fail "$title did not close"
  for _ in $(seq 50); do [ -e "$folder" ] || break; sleep 0.1; done
  [ -e "$folder" ] && fail "$title left $folder" || ok "$title folder removed"
}

echo "# period report"
xdotool windowactivate --sync "$win" 2>/dev/null
key alt+b Return
check_report "Quellix report" "O&#39;Brien &quot;&lt;b&gt;Bob&lt;/b&gt;&quot; \\ end - 02.06.1975" \
  "Critical Days" "red diamond"

echo "# compatibility report against the same birth date"
xdotool windowactivate --sync "$win" 2>/dev/null
key alt+b Down Return
set_win=$(window "Compatibility Report Settings")
if [ -n "$set_win" ]; then
  ok "settings dialog open"
  xdotool windowactivate --sync "$set_win" 2>/dev/null
  key Return
  check_report "Quellix compatibility report" "<b>100 %</b>" "cos(&pi;" "(here 0)"
else
  fail "no Compatibility Report Settings dialog"
fi

close_program
[ -n "${QUELLIX_E2E_SHOTS:-}" ] && cp "$tmp"/*.png "$QUELLIX_E2E_SHOTS"/ 2>/dev/null

echo "# $failures failure(s)"
[ "$failures" = 0 ]
