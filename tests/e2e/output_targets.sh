#!/usr/bin/env bash
# Both tools against every kind of output target, one table: what is left at
# the target and the exit status. Every target lives in this script's own
# scratch folder; the device nodes are made there with mknod (rows skipped
# with a message where that is not permitted), never the system's own.
# Usage: output_targets.sh BUILD_DIR SRC_DIR
set -u
build=$(cd "${1:?build folder}" && pwd)
chart=$build/tools/quellix-chart/quellix-chart
pack=$build/tools/quellix-pack/quellix-pack
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
cd "$work" || exit 1
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work/run
mkdir -m 700 run
umask 022
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

mkdir -p site/img
printf '<html>index</html>' >site/index.html
seq 1 3000 >site/img/numbers.txt

# write TOOL TARGET: the tool writes its file to TARGET; output in out.txt/err.txt.
write() {
  case $1 in
    pack) "$pack" -q -f create "$2" site >out.txt 2>err.txt ;;
    chart) "$chart" --born 1969-01-13 --start 2002-03-20 --format png -o "$2" >out.txt 2>err.txt ;;
  esac
}
# good TOOL FILE: FILE holds what the tool writes.
good() {
  case $1 in
    pack) "$pack" verify -q "$2" 2>/dev/null ;;
    chart) [ "$(head -c 4 "$2" | od -An -c | tr -d ' ')" = '211PNG' ] ;;
  esac
}
mode() { stat -c %a "$1"; }

for tool in pack chart; do
  echo "# $tool"
  t=$tool

  # A regular file of mode 0640 (and 0600) is replaced with its mode kept.
  for m in 640 600; do
    printf old >"$t.$m" && chmod "$m" "$t.$m"
    write "$tool" "$t.$m" || fail "$tool 0$m: status $?: $(cat err.txt)"
    good "$tool" "$t.$m" || fail "$tool 0$m: content"
    [ "$(mode "$t.$m")" = "$m" ] || fail "$tool 0$m: mode became $(mode "$t.$m")"
  done

  # A link is written through to its target and stays a link.
  printf old >"$t.real" && chmod 640 "$t.real" && ln -s "$t.real" "$t.link"
  write "$tool" "$t.link" || fail "$tool link: status $?: $(cat err.txt)"
  [ -L "$t.link" ] || fail "$tool link: the link was replaced"
  good "$tool" "$t.real" || fail "$tool link: the link's target was not written"
  [ "$(mode "$t.real")" = 640 ] || fail "$tool link: target mode became $(mode "$t.real")"

  # A hard link keeps both names on one file.
  printf old >"$t.hard1" && ln "$t.hard1" "$t.hard2"
  write "$tool" "$t.hard1" || fail "$tool hard link: status $?: $(cat err.txt)"
  good "$tool" "$t.hard2" || fail "$tool hard link: the other name kept the old data"
  [ "$(stat -c %h "$t.hard1")" = 2 ] || fail "$tool hard link: broken"

  # A FIFO stays a FIFO and its reader gets the whole file.
  mkfifo "$t.fifo"
  cat "$t.fifo" >"$t.fromfifo" &
  reader=$!
  write "$tool" "$t.fifo" || fail "$tool FIFO: status $?: $(cat err.txt)"
  wait $reader
  [ -p "$t.fifo" ] || fail "$tool FIFO: replaced by a file"
  good "$tool" "$t.fromfifo" || fail "$tool FIFO: the reader did not get the file"

  # Standard output through a pipe, by name.
  case $tool in
    pack) "$pack" -q create /dev/stdout site 2>err.txt | cat >"$t.piped" ;;
    chart) "$chart" --born 1969-01-13 -o /dev/stdout 2>err.txt | cat >"$t.piped" ;;
  esac
  [ "${PIPESTATUS[0]}" = 0 ] || fail "$tool /dev/stdout: status ${PIPESTATUS[0]}: $(cat err.txt)"
  good "$tool" "$t.piped" || fail "$tool /dev/stdout: nothing came through the pipe"

  # Device nodes of our own: the full one fails with its reason, the null one
  # takes everything; both stay devices.
  if mknod "$t.full" c 1 7 2>/dev/null && mknod "$t.null" c 1 3 2>/dev/null; then
    write "$tool" "$t.full" && fail "$tool full device: status 0"
    grep -q "No space left on device" err.txt || fail "$tool full device: message: $(cat err.txt)"
    [ -c "$t.full" ] || fail "$tool full device: replaced by a file"
    write "$tool" "$t.null" || fail "$tool null device: status $?: $(cat err.txt)"
    [ -c "$t.null" ] || fail "$tool null device: replaced by a file"
  else
    echo "skipped: device nodes (mknod is not permitted here)"
  fi

  # A read-only folder: no new file in it, an existing file written in place.
  mkdir "$t.ro" && printf old >"$t.ro/old" && chmod 555 "$t.ro"
  if [ "$(id -u)" = 0 ]; then
    echo "skipped: read-only folder (root may write any folder)"
  else
    write "$tool" "$t.ro/new" && fail "$tool read-only folder: status 0"
    grep -q "Permission denied" err.txt || fail "$tool read-only folder: message: $(cat err.txt)"
    [ -e "$t.ro/new" ] && fail "$tool read-only folder: a file appeared"
    write "$tool" "$t.ro/old" || fail "$tool read-only folder, existing file: status $?: $(cat err.txt)"
    good "$tool" "$t.ro/old" || fail "$tool read-only folder, existing file: not written"
  fi
  [ "$(find "$t.ro" -mindepth 1 ! -name old | wc -l)" = 0 ] || fail "$tool read-only folder: left $(ls -A "$t.ro")"
done

# No temporary file stayed anywhere.
left=$(find . -name '.*.??????' -o -name '*.part' | head -3)
[ -z "$left" ] || fail "temporaries left: $left"

echo "# $failures failure(s)"
[ "$failures" = 0 ]
