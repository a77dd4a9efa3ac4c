#!/usr/bin/env bash
# quellix-chart end to end: pictures in every format, help, and bad input
# refused with exit status 2 before anything is drawn.
set -u
build=$1
tool=$build/tools/quellix-chart/quellix-chart
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail=0
check() {  # description, then a command that must succeed
  local what=$1
  shift
  if ! "$@"; then
    echo "FAIL: $what"
    fail=1
  fi
}
magic() {  # file, expected leading bytes as hex
  [ "$(head -c $((${#2} / 2)) "$1" | od -An -tx1 | tr -d ' \n')" = "$2" ]
}

export QT_QPA_PLATFORM=offscreen
args=(--born 1969-01-13 --start 2002-03-20 --period 15)
for f in chart.png chart.bmp chart.jpg chart.svg chart.pdf; do
  check "$f written" "$tool" "${args[@]}" -o "$out/$f"
done
check "PNG signature" magic "$out/chart.png" 89504e470d0a1a0a
check "BMP signature" magic "$out/chart.bmp" 424d
check "JPEG signature" magic "$out/chart.jpg" ffd8ff
check "PDF signature" magic "$out/chart.pdf" 25504446
check "SVG has the day labels" grep -q '>20</text>' "$out/chart.svg"
check "SVG has the caption" grep -q '>13.01.1969.</text>' "$out/chart.svg"
check "SVG has the legend" grep -q '>Intellectual</text>' "$out/chart.svg"
check "SVG has no label for the last column" test "$(grep -c '>27</text>' "$out/chart.svg")" -eq 0
check "month label across a month end" "$tool" --born 1969-01-13 --start 2002-03-20 --period 30 -o "$out/month.svg"
check "SVG has the month label" grep -q '>04.2002</text>' "$out/month.svg"
check "PNG size" test "$(od -An -tu1 -j16 -N8 "$out/chart.png" | tr -s ' ')" = " 0 0 2 128 0 0 1 184"

check "named, black and white, other size" "$tool" "${args[@]}" --name Ann --bw --cycles 0,6 --size 800x300 \
  -o "$out/bw.png"
check "BW size" test "$(od -An -tu1 -j16 -N8 "$out/bw.png" | tr -s ' ')" = " 0 0 3 32 0 0 1 44"

help=$("$tool" --help)
check "help exits 0" test $? -eq 0
check "help names the options" grep -q -- '--period N' <<<"$help"

refused() {  # expected message part, then arguments
  local want=$1
  shift
  local err status
  err=$("$tool" "$@" 2>&1 >/dev/null)
  status=$?
  if [ $status -ne 2 ] || ! grep -q -- "$want" <<<"$err"; then
    echo "FAIL: $* gave status $status and \"$err\""
    fail=1
  fi
}
refused "invalid date for --born" --born 0000-01-01 -o "$out/x.png"
refused "invalid date for --start" --born 1969-01-13 --start 2003-02-29 -o "$out/x.png"
refused "invalid period" --born 1969-01-13 --period 61 -o "$out/x.png"
refused "invalid period" --born 1969-01-13 --period 9 -o "$out/x.png"
refused "unknown option: --colour" --born 1969-01-13 --colour -o "$out/x.png"
refused "missing --born" -o "$out/x.png"
check "nothing written for refused input" test ! -e "$out/x.png"

# The today marker only when asked; the year planner as one landscape PDF page.
soon=$(date -d '+3 days' +%F)
check "chart without the marker" "$tool" --born 1969-01-13 --start "$soon" -o "$out/plain.svg"
check "chart with the marker" "$tool" --born 1969-01-13 --start "$soon" --mark-today -o "$out/today.svg"
check "no Today row unless asked" test "$(grep -c '>Today</text>' "$out/plain.svg")" -eq 0
check "Today row with --mark-today" grep -q '>Today</text>' "$out/today.svg"
check "year planner written" "$tool" --born 1969-01-13 --year 2027 --name Ann -o "$out/planner.pdf"
check "planner PDF signature" magic "$out/planner.pdf" 25504446
check "planner names its year" grep -q 'Year planner 2027' <(pdftotext "$out/planner.pdf" -)
check "planner is one page" test "$(pdfinfo "$out/planner.pdf" | awk '/^Pages:/ {print $2}')" = 1
check "planner page is landscape" awk '/^Page size:/ {exit !($3 > $5)}' <(pdfinfo "$out/planner.pdf")
check "planner renders" pdftoppm -r 30 -png -singlefile "$out/planner.pdf" "$out/planner"
check "planner refused as a picture" test "$("$tool" --born 1969-01-13 --year 2027 -o "$out/p.png" 2>&1 >/dev/null; echo $?)" = "quellix-chart: the year planner is written as PDF only: use a .pdf file or --format pdf
Try 'quellix-chart --help' for more information.
2"

"$tool" --born 1969-01-13 -o "$out/no/such/dir/x.png" 2>/dev/null
check "unwritable file gives status 1" test $? -eq 1

exit $fail
