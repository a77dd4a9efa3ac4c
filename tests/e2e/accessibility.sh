#!/usr/bin/env bash
# The real program as a screen reader sees it: its accessibility tree read
# through AT-SPI (a private D-Bus session with its accessibility bus, under
# its own Xvfb and openbox). Every input carries a name, the chart panel is a
# chart named and described as the status line's readout reads it (and so is
# every input of its dialogs), the hidden
# menus are not in the tree, and a step of the start date changes the chart's
# description and value as clients hear it. Usage: accessibility.sh BUILD_DIR SRC_DIR
set -u
build=$(cd "${1:?build folder}" && pwd)
bin=$build/app/quellix
[ -x "$bin" ] || { echo "FAIL: $bin not built"; exit 1; }
here=$(cd "$(dirname "$0")" && pwd)
atspi=$here/lib/atspi.py
python=/usr/bin/python3

for need in dbus-run-session /usr/libexec/at-spi-bus-launcher; do
  command -v "$need" >/dev/null || { echo "SKIP: $need is not installed (at-spi2-core, dbus)"; exit 0; }
done
"$python" -c 'import pyatspi' 2>/dev/null || { echo "SKIP: pyatspi is not installed (python3-pyatspi)"; exit 0; }
# A session bus of our own, gone with the script.
[ -n "${QUELLIX_A11Y_SESSION:-}" ] || exec env QUELLIX_A11Y_SESSION=1 dbus-run-session -- bash "$0" "$@"

# shellcheck source=tests/e2e/lib/xsession.sh
source "$here/lib/xsession.sh"
start_x
private_session
reg=$XDG_CONFIG_HOME/Brelvo/Quellix.reg
state=$tmp/state
mkdir -p "$(dirname "$reg")"
printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Brelvo\\Quellix]\n"showtip"=dword:00000001\n"LZName"="Ann"\n' >"$reg"

# The accessibility bus comes up on demand; Qt looks for it once, at start.
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>"$tmp/a11y.log" ||
  { fail "no accessibility bus: $(cat "$tmp/a11y.log")"; exit 1; }
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
start_program || exit 1

# Dumps the tree into $1 (depth, role, name, description, states a line),
# waiting until the program has registered on the bus.
dump() {
  for _ in $(seq 50); do "$python" "$atspi" dump "$qpid" >"$1" 2>"$tmp/dump.err" && return 0; sleep 0.2; done
  fail "no tree: $(cat "$tmp/dump.err")"
  return 1
}
field() { awk -F'\t' -v r="$2" -v c="$3" '$2 == r { print $c; exit }' "$1"; }

echo "# names"
dump "$tmp/tree" || exit 1
# Roles a user types into, picks from or steps: each one needs a name.
inputs='spin button|text|entry|password text|combo box|check box|radio button|slider|list|list box|table|date editor|toggle button'
unnamed=$(awk -F'\t' -v roles="^($inputs)\$" '$2 ~ roles && $3 == "" && $5 ~ /showing/' "$tmp/tree")
[ -z "$unnamed" ] && ok "every input shown has a name" || fail "inputs without a name: $unnamed"
while IFS='|' read -r role name; do
  awk -F'\t' -v r="$role" -v n="$name" '$2 == r && $3 == n' "$tmp/tree" | grep -q . && ok "$role '$name'" ||
    fail "no $role named '$name'"
done <<'EOF'
spin button|Birth Date
spin button|Start Date
text|Period in days, 10 to 60, stepped by its spinner in steps of 5
chart|Biorhythm chart
EOF
for hidden in Maintenance Debug "Create Help" "Test Run" "Date Tester"; do
  awk -F'\t' -v n="$hidden" '$3 == n' "$tmp/tree" | grep -q . && fail "hidden '$hidden' in the tree" ||
    ok "no '$hidden' in the tree"
done

# The chart's description: the caption, the window and the status readout.
describes() {
  local tree=$1 what=$2 d want
  d=$(field "$tree" chart 4)
  want="$(st Caption) Window $(st WindowStart) to "
  [ "${d#"$want"}" != "$d" ] && ok "$what: description starts with '$want'" || fail "$what: description '$d', not '$want...'"
  want=" days. Selected day $(st Readout)"
  [ "${d%"$want"}" != "$d" ] && ok "$what: description ends in the readout" || fail "$what: description '$d' lacks '$want'"
}
describes "$tmp/tree" "at start"

echo "# a step of the start date"
"$python" "$atspi" watch "$qpid" 5 >"$tmp/events" 2>&1 &
watcher=$!
pids+=("$watcher")
for _ in $(seq 50); do grep -q listening "$tmp/events" && break; sleep 0.1; done
sleep 0.5
before=$(st DateStart)
IFS=, read -r x y w h <<<"$(st Rect.OnePlus)"
xdotool mousemove --window "$win" $((x + w / 2)) $((y + h / 2)) click 1
for _ in $(seq 50); do [ "$(st DateStart)" != "$before" ] && break; sleep 0.1; done
wait "$watcher"
for ev in object:property-change:accessible-description object:property-change:accessible-value; do
  grep -qP "^$ev\tchart\tBiorhythm chart$" "$tmp/events" && ok "heard $ev" || fail "no $ev from the chart: $(cat "$tmp/events")"
done
dump "$tmp/tree2" && describes "$tmp/tree2" "after +1 Day"
[ "$(field "$tmp/tree" chart 4)" != "$(field "$tmp/tree2" chart 4)" ] && ok "description changed" ||
  fail "description stayed the same"

echo "# the dialogs' inputs"
# Waits for the window titled $1, checks the names in the tree, then closes
# the windows opened with Escape ($2 of them, 1 unless told).
named_in() {
  local title=$1 n=${2:-1} dlg
  dlg=$(timeout 20 xdotool search --sync --onlyvisible --name "^$title\$" 2>/dev/null | head -1)
  [ -n "$dlg" ] || { fail "no window '$title'"; return; }
  sleep 0.5
  if dump "$tmp/dialog"; then
    # the inputs of the dialog: the nodes below its line, up to the next window
    awk -F'\t' -v t="$title" '$1 == 1 { inside = $3 == t } inside' "$tmp/dialog" >"$tmp/inside"
    shown=$(awk -F'\t' -v roles="^($inputs)\$" '$2 ~ roles && $5 ~ /showing/' "$tmp/inside")
    unnamed=$(awk -F'\t' '$3 == ""' <<<"$shown")
    [ -n "$shown" ] && [ -z "$unnamed" ] && ok "$title: its $(wc -l <<<"$shown") inputs have names" ||
      fail "$title: inputs without a name: ${unnamed:-none found}"
  fi
  for _ in $(seq "$n"); do xdotool key --clearmodifiers Escape; sleep 0.5; done
}
click_at() { xdotool windowactivate --sync "$win" 2>/dev/null; xdotool mousemove --window "$win" "$1" "$2" click 1; }
IFS=, read -r x y w h <<<"$(st Rect.CustBut)"
click_at $((x + w / 2)) $((y + h / 2))
named_in "Choose visible biorhythms"
IFS=, read -r x y w h <<<"$(st Rect.Button1)"
click_at $((x + 100)) $((y + 28))  # Set Name, right of Calculate under the birth date label
named_in "Please Enter Name:"
IFS=, read -r x y w h <<<"$(st Rect.DateBorn)"
click_at $((x + w / 2)) $((y + h + 10))  # Manager... under the birth date
named_in "Birth Date Manager" 0
xdotool key --clearmodifiers Tab space  # Add
named_in "Add new person" 2
xdotool windowactivate --sync "$win" 2>/dev/null
xdotool key --clearmodifiers alt+b Down Return
named_in "Compatibility Report Settings"

close_program
echo "# $failures failure(s)"
[ "$failures" = 0 ]
