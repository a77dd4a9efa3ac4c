#!/usr/bin/env python3
"""Checks a translation file against the sources: lupdate finds no text that
the file lacks, and every text is translated with the same placeholders,
accelerator marks and line breaks as its source.

usage: check_translation.py FILE.ts LUPDATE SOURCE_TOP
"""
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET


def problems_of(path):
    found = []
    for context in ET.parse(path).getroot().iter("context"):
        name = context.findtext("name")
        for m in context.iter("message"):
            src = m.findtext("source") or ""
            tr = m.find("translation")
            text = tr.text if tr is not None else None
            where = f"{name}: {src!r}"
            if tr is None or tr.get("type") in ("unfinished", "obsolete", "vanished") or not text:
                found.append(f"{where} is not translated")
                continue
            if sorted(re.findall(r"%\d", src)) != sorted(re.findall(r"%\d", text)):
                found.append(f"{where}: the placeholders differ in {text!r}")
            marks = lambda s: len(re.findall(r"(?<!&)&(?!&)", s))
            if marks(src) != marks(text):
                found.append(f"{where}: the accelerator marks differ in {text!r}")
            if src.count("\n") != text.count("\n"):
                found.append(f"{where}: the line breaks differ in {text!r}")
    return found


def main():
    ts, lupdate, top = sys.argv[1:4]
    with tempfile.TemporaryDirectory() as tmp:
        copy = f"{tmp}/check.ts"
        shutil.copy(ts, copy)
        # The file as the sources make it now: new texts come in unfinished.
        run = subprocess.run([lupdate, "-I", top, "-no-obsolete", "-locations", "none", f"{top}/app", f"{top}/platform", "-ts", copy],
                             capture_output=True, text=True)
        if run.returncode != 0:
            print(f"lupdate failed: {run.stderr.strip()}", file=sys.stderr)
            return 1
        found = problems_of(copy)
    for p in found:
        print(f"{ts}: {p}", file=sys.stderr)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
