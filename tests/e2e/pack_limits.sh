#!/usr/bin/env bash
# quellix-pack against hostile and oversized input: names with control
# characters are shown escaped, a pack above 2 GiB - 1 is refused up front,
# verify and extract run in bounded memory.
set -u
build=$1
tool="$build/tools/quellix-pack/quellix-pack"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
cd "$work" || exit 1

mkdir site
printf 'x' > "site/$(printf 'red\033[31m\001')"
"$tool" create evil.pwh site > /dev/null || fail "create"
"$tool" list evil.pwh > list.txt || fail "list"
grep -q "$(printf '\033')" list.txt && fail "list printed a raw escape character"
grep -qF 'site\red\x1b[31m\x01' list.txt || fail "list does not show the name escaped: $(cat list.txt)"
if "$tool" verify "$(printf 'no\033]0;such\a')" 2> err.txt; then fail "verify of a missing pack"; fi
grep -q "$(printf '\033')" err.txt && fail "a message carried a raw escape character"
grep -qF 'no\x1b]0;such\x07' err.txt || fail "message does not show the name escaped: $(cat err.txt)"

# 4 GiB + 898 bytes (sparse): refused before anything is read, never "OK".
cp evil.pwh huge.pwh
truncate -s $((4 * 1024 * 1024 * 1024 + 898)) huge.pwh
if "$tool" verify huge.pwh > out.txt 2> err.txt; then fail "verify accepted a pack of 4 GiB: $(cat out.txt)"; fi
grep -q "more than 2 GiB - 1" err.txt || fail "oversize message: $(cat err.txt)"
if "$tool" extract huge.pwh out 2> err.txt; then fail "extract accepted a pack of 4 GiB"; fi
grep -q "more than 2 GiB - 1" err.txt || fail "oversize extract message: $(cat err.txt)"
# A folder holding a 3 GB file (sparse) is refused before any pack is written.
mkdir big
truncate -s 3000000000 big/huge.bin
if "$tool" create big.pwh big 2> err.txt; then fail "create packed a 3 GB file"; fi
grep -q 'huge.bin" is 3000000000 bytes; a pack holds files of at most 2 GiB - 1 bytes' err.txt ||
  fail "oversize create message: $(cat err.txt)"
[ -e big.pwh ] && fail "create left a pack behind"
# A pack of 1.4 MB that expands to 1.08 GB verifies and extracts with the
# address space limited to 400 MB.
le32() { printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255)); }
blocks=33024  # 32768 + 256 blocks of 32768 zero bytes each
# One block as the coder writes 32768 zeros: 8 runs of 4095, a literal, a copy of 8.
printf "$(le32 38)\x40\xff\x40" > rec
for _ in 1 2 3 4 5 6 7 8; do printf '\x00\x0f\xef\x00' >> rec; done
printf '\x00\x00\x14' >> rec
for _ in $(seq 8); do cat rec rec > rec2 && mv rec2 rec; done
cp rec part256
for _ in $(seq 7); do cat rec rec > rec2 && mv rec2 rec; done
name='bomb\zeros.bin'
{
  printf "WMST$(le32 180150000)$(le32 1)$(le32 1)$(le32 $((blocks * 32768)))"
  head -c 64 /dev/zero
  printf "$(le32 252702735)$(le32 $((blocks * 38)))$(le32 $((blocks * 32768)))\x0e%s" "$name"
  head -c $((144 - 13 - 14)) /dev/zero
  printf 'LZRW'
  cat rec part256
  head -c 8 /dev/zero
} > bomb.pwh
[ "$(stat -c %s bomb.pwh)" -lt 1500000 ] || fail "bomb pack too big"
(ulimit -v 400000 && "$tool" verify bomb.pwh > out.txt 2> err.txt) || fail "verify of the bomb: $(cat err.txt)"
grep -q "OK, 1 entries, $((blocks * 32768)) bytes" out.txt || fail "bomb verify output: $(cat out.txt)"
(ulimit -v 400000 && "$tool" extract bomb.pwh bomb-out 2> err.txt) || fail "extract of the bomb: $(cat err.txt)"
[ "$(stat -c %s bomb-out/bomb/zeros.bin)" -eq $((blocks * 32768)) ] || fail "bomb extracted to the wrong size"
echo "pack limits: all checks passed"
