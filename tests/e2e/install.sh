#!/usr/bin/env bash
# Installing: the desktop entry and the metainfo pass their validators, the
# install rules place every file under a scratch prefix (with DESTDIR, as a
# packager does), and the installed program starts from there under Xvfb
# and draws its first chart. Usage: install.sh BUILD_DIR SRC_DIR
set -u
build=$(cd "${1:?build folder}" && pwd)
src=$(cd "${2:?source folder}" && pwd)
id=org.brelvo.Quellix

# shellcheck source=tests/e2e/lib/xsession.sh
source "$(dirname "$0")/lib/xsession.sh"

echo "# validators"
if command -v desktop-file-validate >/dev/null; then
  out=$(desktop-file-validate "$src/resources/$id.desktop" 2>&1)
  [ -z "$out" ] && ok "desktop entry valid" || fail "desktop-file-validate: $out"
else
  fail "desktop-file-validate is not installed"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$build/install-files/$id.metainfo.xml" >"$tmp/as.log" 2>&1 \
    && ok "metainfo valid" || fail "appstreamcli: $(cat "$tmp/as.log")"
else
  fail "appstreamcli is not installed"
fi

echo "# install into a scratch prefix"
prefix=/opt/quellix-test
dest=$tmp/root
DESTDIR=$dest cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 \
  || { fail "cmake --install: $(tail -5 "$tmp/install.log")"; exit 1; }
root=$dest$prefix
for f in bin/quellix bin/quellix-pack bin/quellix-chart \
  share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
  share/icons/hicolor/scalable/apps/$id.svg \
  share/man/man1/quellix.1.gz share/man/man1/quellix-pack.1.gz share/man/man1/quellix-chart.1.gz \
  share/doc/quellix/copyright share/doc/quellix/changelog.gz; do
  [ -s "$root/$f" ] && ok "installed $f" || fail "missing $f"
done
for s in 16 32 48 64 128 256; do
  f=$root/share/icons/hicolor/${s}x$s/apps/$id.png
  if [ -s "$f" ] && [ "$(identify -format '%wx%h' "$f" 2>/dev/null)" = "${s}x$s" ]; then
    ok "icon ${s}x$s"
  else
    fail "icon ${s}x$s missing or of another size"
  fi
done
# The viewer module and the help file, where the build makes them.
for f in "$build"/app/*.so; do
  [ -e "$f" ] || continue
  n=$(basename "$f")
  # lib/ or, under /usr, Debian's lib/<multiarch>/
  [ -n "$(find "$root" -path "*/lib*/quellix/plugins/$n" -print -quit)" ] \
    && ok "installed module $n" || fail "module $n not installed"
done
if [ -e "$build/app/quellix.chm" ]; then
  [ -s "$root/share/quellix/quellix.chm" ] && ok "installed help file" || fail "help file not installed"
fi
for m in quellix quellix-pack quellix-chart; do
  man -l "$root/share/man/man1/$m.1.gz" 2>/dev/null | grep -q "^NAME" && ok "manual page of $m reads" \
    || fail "manual page of $m does not read"
done

echo "# the installed program starts"
start_x
private_session
mkdir -p "$XDG_CONFIG_HOME/Brelvo"
# No tip window in the way of the first frame.
printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Brelvo\\Quellix]\r\n"showtip"=dword:00000001\r\n' \
  >"$XDG_CONFIG_HOME/Brelvo/Quellix.reg"
state=$tmp/state
start_program -- "$root/bin/quellix" && ok "installed program shows its window"
grep -q '^Status=Welcome to Quellix$' "$state" 2>/dev/null && ok "first chart computed" \
  || fail "no first chart: $(cat "$state" 2>/dev/null)"
if [ -n "$win" ]; then
  cls=$(xprop -id "$win" WM_CLASS 2>/dev/null)
  want=$(sed -n 's/^StartupWMClass=//p' "$src/resources/$id.desktop")
  case "$cls" in *"\"$want\""*) ok "WM_CLASS matches StartupWMClass ($want)" ;;
    *) fail "WM_CLASS $cls does not match StartupWMClass $want" ;; esac
fi
for key in HelpFile Viewer; do
  v=$(sed -n "s/^$key=//p" "$state" 2>/dev/null)
  [ -z "$v" ] && continue
  case "$v" in "$root"/*) [ -e "$v" ] && ok "$key found in the install: $v" || fail "$key $v missing" ;;
    *) fail "$key is $v, not inside the install" ;; esac
done

[ "$failures" -eq 0 ] && echo "all install checks passed" || echo "$failures install checks failed"
[ "$failures" -eq 0 ]
