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
echo "pack limits: all checks passed"
