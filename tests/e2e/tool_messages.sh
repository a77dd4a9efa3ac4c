#!/usr/bin/env bash
# Exit status and messages of both command-line tools, as one table:
# 0 done, 1 the work failed, 2 the command line is wrong (one line naming the
# fault, then "Try '... --help'"). Usage: tool_messages.sh BUILD_DIR SRC_DIR
set -u
build=$(cd "${1:?build folder}" && pwd)
chart=$build/tools/quellix-chart/quellix-chart
program=$build/app/quellix
pack=$build/tools/quellix-pack/quellix-pack
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work/run
mkdir -m 700 run
failures=0

# row STATUS STDERR STDOUT -- COMMAND...: STDERR and STDOUT are fixed strings
# that must occur ("" for anything, "-" for nothing at all).
row() {
  local want=$1 err=$2 out=$3
  shift 4
  "$@" >out.txt 2>err.txt
  local rc=$? bad=
  [ "$rc" = "$want" ] || bad="status $rc, expected $want"
  case $err in
    -) [ -s err.txt ] && bad+=" stderr not empty" ;;
    "") ;;
    *) grep -qF -- "$err" err.txt || bad+=" stderr lacks '$err'" ;;
  esac
  case $out in
    -) [ -s out.txt ] && bad+=" stdout not empty" ;;
    "") ;;
    *) grep -qaF -- "$out" out.txt || bad+=" stdout lacks '$out'" ;;
  esac
  # A usage error is one line and the hint, nothing else.
  if [ "$want" = 2 ]; then
    [ "$(wc -l <err.txt)" = 2 ] && [ "$(tail -1 err.txt)" = "Try '$(basename "$1") --help' for more information." ] ||
      bad+=" usage message is not one line and the hint"
  fi
  if [ -n "$bad" ]; then
    echo "FAIL: ${*#"$build"/}: $bad"
    sed 's/^/  stderr: /' err.txt | head -5
    failures=$((failures + 1))
  fi
}

mkdir -p site/img dir.png full
printf '<html>index</html>' >site/index.html
seq 1 2000 >site/img/numbers.txt
: >full/keep
B=(--born 1969-01-13 --start 2002-03-20)

echo "# quellix-chart"
row 0 - "quellix-chart (Quellix) 1." -- "$chart" --version
row 0 - "Usage: quellix-chart" -- "$chart" --help
row 2 'invalid date for --born: "2003-02-29" (no such day: February 2003 has 28 days)' - -- \
  "$chart" --born 2003-02-29 -o x.png
row 2 'invalid date for --start: "31.04.2001" (no such day: April 2001 has 30 days)' - -- \
  "$chart" --born 1969-01-13 --start 31.04.2001 -o x.png
row 2 '(use YYYY-MM-DD or DD.MM.YYYY, years 1 to 9999)' - -- "$chart" --born 13/01/1969 -o x.png
row 2 'invalid cycle list: ""' - -- "$chart" "${B[@]}" --cycles "" -o x.png
row 2 "invalid period" - -- "$chart" "${B[@]}" --period=61 -o x.png
row 2 "unknown option: --colour" - -- "$chart" "${B[@]}" --colour -o x.png
row 2 "missing -o FILE" - -- "$chart" "${B[@]}"
row 0 "drawing 17 days anyway" - -- "$chart" "${B[@]}" --period 17 -o p17.png
row 0 "quellix-chart: Warning: You were not born in 10.05.1960. !!" - -- \
  "$chart" --born 1969-01-13 --start 1960-05-10 -o early.png
row 0 "" - -- "$chart" "${B[@]}" --cycles none -ojoined.svg
[ -s joined.svg ] || { echo "FAIL: -oFILE wrote nothing"; failures=$((failures + 1)); }
row 0 "" $'\x89PNG' -- "$chart" "${B[@]}" -o -
row 0 "" "%PDF-" -- "$chart" "${B[@]}" --format=pdf -o-
row 1 'quellix-chart: Cannot create "no/such/dir/x.png": No such file or directory' - -- \
  "$chart" "${B[@]}" -o no/such/dir/x.png
row 1 'quellix-chart: Cannot write "dir.png": Is a directory' - -- "$chart" "${B[@]}" -o dir.png
ls no 2>/dev/null && { echo "FAIL: a failed write left files"; failures=$((failures + 1)); }
# "--" ends the options; long names may be shortened while unambiguous.
row 0 - - -- "$chart" "${B[@]}" -o dashes.png --
row 2 "quellix-chart: unexpected argument: extra" - -- "$chart" "${B[@]}" -o x.png -- extra
row 2 "quellix-chart: unexpected argument: --born" - -- "$chart" -- --born 1969-01-13 -o x.png
row 0 - - -- "$chart" --bo=1969-01-13 --sta 2002-03-20 --out short.svg
row 2 "quellix-chart: option -o needs a value" - -- "$chart" "${B[@]}" -o
# Standard output that cannot take the text is an error, as in GNU tools.
for args in --help --version; do
  row 1 "quellix-chart: write error: No space left on device" - -- bash -c '"$0" "$1" >/dev/full' "$chart" $args
done
# Without a runtime folder the tool says nothing and leaves nothing behind.
mkdir tmp
row 0 - - -- env -u XDG_RUNTIME_DIR TMPDIR="$work/tmp" "$chart" "${B[@]}" -o noruntime.png
[ -z "$(ls -A tmp)" ] || { echo "FAIL: a runtime folder stayed: $(ls tmp)"; failures=$((failures + 1)); }

echo "# quellix-pack"
row 0 - "quellix-pack (Quellix) 1." -- "$pack" --version
row 0 - "Usage: quellix-pack" -- "$pack" --help
row 2 "quellix-pack: no command given" - -- "$pack"
row 2 'quellix-pack: unknown command "frobnicate"' - -- "$pack" frobnicate x
row 2 "quellix-pack: create takes PACK FOLDER, not 1 argument" - -- "$pack" create only-one
row 2 "quellix-pack: list takes no -o" - -- "$pack" list x.pwh -o y
row 2 "quellix-pack: unknown option: --bogus" - -- "$pack" --bogus list x.pwh
row 2 "quellix-pack: option --quiet takes no value" - -- "$pack" --quiet=yes list x.pwh
row 2 "quellix-pack: extract writes a folder, not standard output" - -- "$pack" extract x.pwh -
row 0 - "Done, saved into: site.pwh (2 files, " -- "$pack" create site.pwh site
row 1 "quellix-pack: create site.pwh: site.pwh exists; use -f to overwrite it" - -- "$pack" create site.pwh site
row 0 - "Done, saved into: site.pwh (2 files, " -- "$pack" -f create site.pwh site
row 0 - - -- "$pack" create -qf site.pwh site
row 0 - "Done, saved into: other.pwh" -- "$pack" create site --output=other.pwh
row 0 - "Done, extracted into: out (2 files, " -- "$pack" extract site.pwh out
row 1 "quellix-pack: extract site.pwh: out is not empty; use -f to extract into it" - -- "$pack" extract site.pwh out
row 1 "quellix-pack: extract site.pwh: full is not empty" - -- "$pack" extract site.pwh -ofull
row 0 - - -- "$pack" extract -q -f site.pwh full
[ -f full/site/index.html ] && [ -f full/keep ] || { echo "FAIL: -f extract"; failures=$((failures + 1)); }
row 1 "quellix-pack: extract missing.pwh: Failed to read from missing.pwh" - -- "$pack" extract missing.pwh new
printf 'WMSTjunk' >junk.pwh
row 1 "quellix-pack: extract junk.pwh: the pack ends too early (Stream read error)" - -- "$pack" extract junk.pwh new
[ -e new ] && { echo "FAIL: a failed extract left its folder"; failures=$((failures + 1)); }
row 1 "quellix-pack: list junk.pwh: " - -- "$pack" list junk.pwh
cp site.pwh long.pwh && printf 'x' >>long.pwh
row 1 "quellix-pack: verify long.pwh: 1 bytes after the last entry" - -- "$pack" verify long.pwh
# An absolute folder and one with .. keep only their last name in the pack.
row 0 "entries are stored as site\\... (relative to $work)" "Done, saved into: abs.pwh" -- \
  "$pack" create abs.pwh "$work/site/"
row 0 - "site\\img\\numbers.txt" -- "$pack" list abs.pwh
grep -qF "$work" out.txt && { echo "FAIL: absolute path stored"; failures=$((failures + 1)); }
cd run && row 0 "entries are stored as site\\... (relative to ..)" "" -- "$pack" create ../dots.pwh ../site
cd "$work" || exit 1
row 0 - "site\\index.html" -- "$pack" list dots.pwh
row 1 'has no name to store the entries under' - -- "$pack" create root.pwh /
# "--" ends the options; flags go together; -q silences every summary.
cp site.pwh ./-x.pwh
row 0 - "site\\index.html" -- "$pack" list -- -x.pwh
row 2 "quellix-pack: unknown option: -x" - -- "$pack" list -x.pwh
row 0 - - -- "$pack" verify -q site.pwh
row 0 - "OK, 2 entries" -- "$pack" verify site.pwh
# Columns of list line up whatever the names' characters take in bytes:
# each line is as many characters wide.
mkdir -p cyr && printf 'x' >cyr/plain.txt && printf 'y' >cyr/файл.txt
"$pack" create -q cyr.pwh cyr
for locale in C.UTF-8 C; do
  cols=$(LC_ALL=$locale "$pack" list cyr.pwh | sed -n '2,3p' | while IFS= read -r l; do
    printf '%s' "$l" | LC_ALL=C.UTF-8 wc -m
  done | sort -u | wc -l)
  [ "$cols" = 1 ] || { echo "FAIL: list columns out of line ($locale)"; failures=$((failures + 1)); }
done
# Packs from standard input and from a pipe.
row 0 - "2 entries, " -- bash -c '"$0" list - <site.pwh' "$pack"
row 0 - "OK, 2 entries" -- bash -c 'cat site.pwh | "$0" verify /dev/stdin' "$pack"
row 0 - "Done, extracted into: piped (2 files, " -- bash -c 'cat site.pwh | "$0" extract - piped' "$pack"
# A failed extract with -f leaves the file it would have replaced as it was.
mkdir -p keep/site && printf 'mine' >keep/site/index.html
cp site.pwh cut.pwh && truncate -s -6 cut.pwh
row 1 "extract cut.pwh: the pack ends too early" - -- "$pack" -f extract cut.pwh keep
[ "$(cat keep/site/index.html)" = mine ] && [ ! -e keep/site/img ] ||
  { echo "FAIL: a failed extract changed the target"; failures=$((failures + 1)); }
# A pack written without compression: list shows stored sizes, extract writes it.
le32() { printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255)); }
{
  printf "WMST$(le32 180150000)$(le32 0)$(le32 1)$(le32 3)"
  head -c 64 /dev/zero
  printf "$(le32 252702735)$(le32 3)$(le32 0)\\x07raw\\\\a.t"
  head -c $((144 - 13 - 7)) /dev/zero
  printf 'abc'
} >raw.pwh
row 0 - "1 entries, 3 bytes, raw" -- "$pack" list raw.pwh
row 0 - 'raw\a.t' -- "$pack" list raw.pwh
row 0 - "OK, 1 entries, 3 bytes" -- "$pack" verify raw.pwh
row 0 - "Done, extracted into: rawout (1 file, 3 bytes)" -- "$pack" extract raw.pwh rawout
[ "$(cat rawout/raw/a.t)" = abc ] || { echo "FAIL: raw entry extracted wrong"; failures=$((failures + 1)); }
# Empty folders are named; names a pack cannot hold are refused before anything is written.
mkdir -p withempty/void && : >withempty/f
row 0 - "empty folders not packed (a pack holds files only): withempty/void" -- "$pack" create we.pwh withempty
mkdir longname && : >"longname/$(printf 'n%.0s' $(seq 130))"
row 1 "entry name is 139 bytes, a pack holds names of at most 128" - -- "$pack" create toolong.pwh longname
mkdir slash && : >'slash/back\slash.txt'
row 1 "packs use the backslash to separate folders" - -- "$pack" create backslash.pwh slash
[ -e toolong.pwh ] || [ -e backslash.pwh ] && { echo "FAIL: a refused create wrote a pack"; failures=$((failures + 1)); }
for args in --help --version "list site.pwh" "verify site.pwh"; do
  # shellcheck disable=SC2086
  row 1 "quellix-pack: write error: No space left on device" - -- bash -c '"$0" "$@" >/dev/full' "$pack" $args
done
# The pack on standard output, the summary on standard error.
row 0 "Done, saved into: - (2 files, " "WMST" -- "$pack" create -o - site
row 0 - "WMST" -- "$pack" create -q site -o-

echo "# quellix"
row 2 "quellix: unknown option: --bogus" - -- "$program" --bogus
row 2 "quellix: unexpected argument: -platform" - -- "$program" -- -platform offscreen
row 0 - "Usage: quellix" -- "$program" -platform offscreen --help
row 1 "quellix: write error: No space left on device" - -- bash -c '"$0" --version >/dev/full' "$program"
row 1 "quellix: no display to open a window on: DISPLAY is not set" - -- \
  env -u DISPLAY -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY "$program"
[ "$(wc -l <err.txt)" = 1 ] || { echo "FAIL: no display: not one line"; failures=$((failures + 1)); }

echo "# $failures failure(s)"
[ "$failures" = 0 ]
