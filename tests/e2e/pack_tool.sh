#!/usr/bin/env bash
# quellix-pack end to end: create, list, verify, extract, damaged packs, usage.
set -u
build=$1
tool="$build/tools/quellix-pack/quellix-pack"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cd "$work" || exit 1
mkdir -p site/img/deep site/empty
printf '<html>index</html>\r\n' > site/index.html
head -c 70000 /dev/urandom > site/img/back.jpg
seq 1 20000 > site/img/deep/numbers.txt
: > site/zero.txt

"$tool" create site.pwh site > out.txt 2> err.txt || fail "create: $(cat err.txt)"
grep -q "Done, saved into: site.pwh" out.txt || fail "create message: $(cat out.txt)"
"$tool" list site.pwh > list.txt || fail "list"
grep -q 'site\\img\\deep\\numbers.txt *108894 ' list.txt || fail "list content: $(cat list.txt)"
grep -q '^4 entries' list.txt || fail "list count: $(cat list.txt)"
"$tool" verify site.pwh > verify.txt || fail "verify"
grep -q "OK, 4 entries" verify.txt || fail "verify output: $(cat verify.txt)"
"$tool" extract site.pwh out || fail "extract"
diff -r site out/site > diff.txt
# Empty folders are not recorded; everything else comes back the same.
[ "$(cat diff.txt)" = "Only in site: empty" ] || fail "extracted tree differs: $(cat diff.txt)"

# One flipped byte in the compressed data of the first entry.
cp site.pwh bad.pwh
printf '\x55' | dd of=bad.pwh bs=1 seek=$((84 + 144 + 8 + 1000)) conv=notrunc status=none
if "$tool" verify bad.pwh > /dev/null 2> err.txt; then fail "verify accepted a damaged pack"; fi
grep -Eq "LZRW1KH : (CRC Error!|Wrong format)" err.txt || fail "damage message: $(cat err.txt)"
if "$tool" extract bad.pwh out2 2> err.txt; then fail "extract accepted a damaged pack"; fi
grep -qF "extract bad.pwh: damaged entry data (checksum mismatch) (LZRW1KH : CRC Error!)" err.txt ||
  fail "extract message: $(cat err.txt)"
[ -e out2 ] && fail "a failed extract left its folder"
printf 'WMSTjunk' > junk.pwh
# A wrong signature, flag or sub-header marker is refused by list as by the loader.
for at in 4 8 84; do
  cp site.pwh hdr.pwh
  printf '\x07' | dd of=hdr.pwh bs=1 seek=$at conv=notrunc status=none
  if "$tool" list hdr.pwh > /dev/null 2> err.txt; then fail "list accepted a damaged header at $at"; fi
  grep -q "EMultiStream: Error in" err.txt || fail "list message at $at: $(cat err.txt)"
done
if "$tool" verify junk.pwh 2> err.txt; then fail "verify accepted junk"; fi
if "$tool" list junk.pwh 2> /dev/null; then fail "list accepted junk"; fi
if "$tool" extract missing.pwh out 2> err.txt; then fail "extract of a missing pack"; fi
grep -q "Failed to read from missing.pwh" err.txt || fail "missing message: $(cat err.txt)"
if "$tool" create x.pwh no-such-folder 2> err.txt; then fail "create from a missing folder"; fi
grep -q "Some error accoured!" err.txt || fail "create message: $(cat err.txt)"

# Trailing bytes after the last entry are reported by verify.
cp site.pwh long.pwh && printf 'x' >> long.pwh
if "$tool" verify long.pwh 2> err.txt; then fail "verify accepted trailing bytes"; fi

"$tool" --help | grep -q "^Usage: quellix-pack" || fail "--help"
if "$tool" 2> /dev/null; then fail "no arguments"; fi
if "$tool" frobnicate x 2> /dev/null; then fail "unknown command"; fi
if "$tool" create only-one 2> /dev/null; then fail "missing argument"; fi
echo "pack tool: all checks passed"
