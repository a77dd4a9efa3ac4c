#!/bin/bash
# plot-demo under Xvfb, driven with xdotool: a rubber-band drag zooms the
# picture, a right click undoes the zoom and brings back the same picture.
set -euo pipefail
build=$1
demo=$build/tools/plot-demo/plot-demo
work=$(mktemp -d)

display=
for n in $(seq 90 119); do
  if [ ! -e /tmp/.X$n-lock ] && [ ! -e /tmp/.X11-unix/X$n ]; then display=:$n; break; fi
done
[ -n "$display" ] || { echo "no free display"; exit 1; }

xvfb_pid=
demo_pid=
cleanup() {
  [ -n "$demo_pid" ] && kill "$demo_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb "$display" -screen 0 800x600x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

"$demo" >"$work/demo.log" 2>&1 &
demo_pid=$!
timeout 30 xdotool search --sync --name "Quellix plot demo" >/dev/null

# The plot area and its labels, below the coordinate text at the top left.
# Waits until two shots in a row agree, so a slow repaint is not caught halfway.
shot() {
  xdotool mousemove 600 470
  local last="" now
  for _ in $(seq 40); do
    sleep 0.25
    import -display "$display" -window root "$work/$1.png"
    now=$(convert "$work/$1.png" -crop 560x340+40+80 rgb:- | md5sum | cut -d' ' -f1)
    [ "$now" = "$last" ] && break
    last=$now
  done
  echo "$now"
}

before=$(shot before)
xdotool mousemove 160 150 mousedown 1
for p in "200 190" "260 240" "330 300"; do xdotool mousemove $p; sleep 0.05; done
xdotool mouseup 1
zoomed=$(shot zoomed)
xdotool mousemove 400 250 click 3
undone=$(shot undone)

kill -0 "$demo_pid"  # still running
[ "$zoomed" != "$before" ] || { echo "the drag did not zoom"; exit 1; }
[ "$undone" = "$before" ] || { echo "the right click did not restore the picture"; exit 1; }
echo "zoom and undo ok"
