#!/usr/bin/env bash
# Save As through the desktop's own file dialog: with the GTK platform theme
# the real program opens GTK's file chooser (not Qt's), in the Pictures
# folder at first, with the proposed name, and the path rules hold there as with Qt's
# dialog: the proposed name as it stands, the format of the menu item for a
# name without a picture suffix, a typed picture suffix's own format, and
# nothing written on Cancel. Usage: native_save_dialog.sh BUILD_DIR SRC_DIR
set -u
build=$(cd "${1:?build folder}" && pwd)
bin=$build/app/quellix
[ -x "$bin" ] || { echo "FAIL: $bin not built"; exit 1; }
theme=$(find /usr/lib/*/qt6/plugins/platformthemes -name 'libqgtk3.so' 2>/dev/null | head -1)
[ -n "$theme" ] || { echo "SKIP: no GTK platform theme (qt6-gtk-platformtheme)"; exit 0; }

# shellcheck source=tests/e2e/lib/xsession.sh
source "$(dirname "$0")/lib/xsession.sh"
start_x
private_session
# GTK keeps its recent files under the home folder: a scratch one.
export HOME=$tmp/home QT_QPA_PLATFORMTHEME=gtk3
reg=$XDG_CONFIG_HOME/Brelvo/Quellix.reg
state=$tmp/state
# A first save starts in the Pictures folder, never the working folder.
work=$HOME/Pictures
mkdir -p "$HOME" "$work" "$(dirname "$reg")"
printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Brelvo\\Quellix]\n"showtip"=dword:00000001\n"LZName"="Ann"\n' >"$reg"

start_dir=$tmp
start_program || exit 1
today=$(date +%Y-%m-%d)

# $1: Downs from PNG in File > Save As (PNG BMP JPG SVG PDF); $2: the name
# typed, empty to keep the proposed one, "-" to cancel; $3: the file
# expected; $4: its first bytes (a printf format).
while IFS='|' read -r downs typed file magic; do
  xdotool windowactivate --sync "$win" 2>/dev/null
  key alt+f Return
  for _ in $(seq "$downs"); do key Down; done
  key Return
  dlg=$(timeout 20 xdotool search --sync --onlyvisible --name '^Save As$' 2>/dev/null | head -1)
  [ -n "$dlg" ] || { fail "no Save As dialog"; continue; }
  sleep 1
  role=$(xprop -id "$dlg" WM_WINDOW_ROLE 2>/dev/null)
  [[ $role == *GtkFileChooserDialog* ]] && ok "GTK's file chooser opened" || fail "not GTK's dialog: $role"
  before=$(ls -A "$work" | tr '\n' ' ')
  case "$typed" in
    -) key Escape ;;
    "") key Return ;;
    *) key ctrl+a; xdotool type --delay 30 "$typed"; key Return ;;
  esac
  for _ in $(seq 50); do xdotool search --onlyvisible --name '^Save As$' >/dev/null 2>&1 || break; sleep 0.1; done
  if [ "$typed" = - ]; then
    sleep 0.5
    [ "$(ls -A "$work" | tr '\n' ' ')" = "$before" ] && ok "Cancel writes nothing" || fail "Cancel wrote $(ls -A "$work")"
    continue
  fi
  file=${file//TODAY/$today}
  for _ in $(seq 50); do [ -s "$work/$file" ] && break; sleep 0.1; done
  want=$(printf "$magic")
  [ "$(head -c ${#want} "$work/$file" 2>/dev/null)" = "$want" ] && ok "saved $file" ||
    fail "no $file as expected in the Pictures folder: $(ls -A "$work")"
done <<'EOF'
0||Ann TODAY.png|\x89PNG
3|drawing|drawing.svg|<?xml
0|photo.jpg|photo.jpg|\xff\xd8\xff
4|-||
EOF

close_program
echo "# $failures failure(s)"
[ "$failures" = 0 ]
