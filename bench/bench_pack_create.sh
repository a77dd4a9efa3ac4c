#!/usr/bin/env bash
# `quellix-pack create` beside `tar | lz4 -1` on generated folders of two
# sizes (default 128 MiB and 1 GiB): wall time and peak memory (maximum
# resident set, of the whole pipeline for tar | lz4), runs interleaved,
# medians printed with the ratios. The folders are built from this machine's
# files (shared libraries, documentation, already compressed files) copied
# under new names in name order, so every run sees the same bytes.
#
#   bench/bench_pack_create.sh [build folder] [runs] [sizes in MiB...]
#
# QUELLIX_PACK_THREADS limits the compressing threads; `taskset -c 0-3
# bench/bench_pack_create.sh` pins both tools to the same cores.
set -euo pipefail

build=${1:-build}
runs=${2:-3}
shift $(($# > 2 ? 2 : $#)) || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(128 1024)
tool=$(realpath "$build/tools/quellix-pack/quellix-pack")
[ -x "$tool" ] || { echo "no $tool: build it first" >&2; exit 1; }
command -v lz4 >/dev/null || { echo "lz4 is needed as the peer" >&2; exit 1; }

work=$(mktemp -d /tmp/bench_pack_create.XXXXXX)
trap 'rm -rf "$work"' EXIT

# Source files in name order: libraries, docs, compressed files.
mapfile -t sources < <(
  { find /usr/lib/x86_64-linux-gnu -maxdepth 1 -name '*.so*' -type f -size +16k;
    find /usr/share/doc -type f -size +2k;
    find /usr/share -type f \( -name '*.gz' -o -name '*.png' -o -name '*.jpg' \) -size +8k; } 2>/dev/null | sort)
[ ${#sources[@]} -gt 0 ] || { echo "no source files found" >&2; exit 1; }

# Fills $1 with copies of the sources until $2 MiB are there.
make_folder() {
  local dir=$1 limit=$(($2 << 20)) total=0 i=0 n=0
  mkdir -p "$dir"
  while [ $total -lt $limit ]; do
    local f=${sources[$((i % ${#sources[@]}))]}
    local size
    size=$(stat -c %s "$f")
    if [ $((total + size)) -gt $limit ]; then size=$((limit - total)); fi
    mkdir -p "$dir/d$((n / 200))"
    head -c "$size" "$f" >"$dir/d$((n / 200))/f$n-$(basename "$f")"
    total=$((total + size))
    i=$((i + 7))
    n=$((n + 1))
  done
}

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }

printf '%-8s %-22s %10s %12s %12s\n' folder tool "time s" "peak MiB" "output MiB"
for mib in "${sizes[@]}"; do
  folder="$work/f$mib"
  make_folder "$folder" "$mib"
  cat "$folder"/*/* >/dev/null  # into the page cache for both tools
  : >"$work/qp.$mib"
  : >"$work/tl.$mib"
  for ((r = 0; r < runs; r++)); do
    (cd "$work" && /usr/bin/time -f '%e %M' -o "$work/t" "$tool" create "$work/out.pwh" "f$mib" >/dev/null 2>&1)
    echo "$(cat "$work/t") $(stat -c %s "$work/out.pwh")" >>"$work/qp.$mib"
    rm -f "$work/out.pwh"
    (cd "$work" && /usr/bin/time -f '%e %M' -o "$work/t" bash -c "tar cf - f$mib | lz4 -1 -q > '$work/out.tar.lz4'")
    echo "$(cat "$work/t") $(stat -c %s "$work/out.tar.lz4")" >>"$work/tl.$mib"
    rm -f "$work/out.tar.lz4"
  done
  for t in qp tl; do
    name=$([ $t = qp ] && echo "quellix-pack create" || echo "tar | lz4 -1")
    tm=$(awk '{print $1}' "$work/$t.$mib" | median)
    mem=$(awk '{print $2 / 1024}' "$work/$t.$mib" | median)
    out=$(awk '{print $3 / 1048576}' "$work/$t.$mib" | median)
    printf '%-8s %-22s %10.2f %12.1f %12.1f\n' "${mib}M" "$name" "$tm" "$mem" "$out"
    eval "${t}_time=$tm ${t}_mem=$mem"
  done
  # shellcheck disable=SC2154
  awk -v a="$qp_time" -v b="$tl_time" -v c="$qp_mem" -v d="$tl_mem" -v m="$mib" \
    'BEGIN {printf "%-8s ratio quellix-pack / tar|lz4: time %.2f x, peak memory %.2f x\n", m "M", a / b, c / d}'
  rm -rf "$folder"
done
echo "medians of $runs interleaved runs; threads: ${QUELLIX_PACK_THREADS:-all allowed processors}"
