#!/usr/bin/env python3
"""Acceptance run over real projects: analyses every project (.dpr, .dpk,
.dproj) below a folder with lvx and prints one row per project: units
parsed, lines, syntax errors, units not found, findings per check, time and
peak memory. A run that crashes, hangs (past the time limit) or ends without
its end line counts as a failure; the exit status is 1 when any run failed
or ended in a syntax error.

    tests/acceptance/corpus_acceptance.py [--lvx build/normal/lvx]
        [--compiler D12Win32] [--timeout 300] [--markdown] FOLDER...
"""
import argparse
import collections
import os
import re
import signal
import subprocess
import sys
import threading
import time

PARSED = re.compile(r"^===Parsed (\d+) lines")
UNIT_CAPTION = re.compile(r"^Parsing (unit interface|main module): ")
NOT_FOUND = re.compile(r"not found", re.IGNORECASE)
SYNTAX = "Syntax error"


def find_projects(folders):
    projects = []
    for folder in folders:
        for root, _dirs, files in os.walk(folder):
            for name in files:
                if name.lower().endswith((".dpr", ".dpk", ".dproj")):
                    projects.append(os.path.join(root, name))
    # A .dproj and its .dpr describe one project: keep the .dproj.
    chosen = {}
    for path in sorted(projects):
        stem = os.path.splitext(path)[0].lower()
        if stem not in chosen or path.lower().endswith(".dproj"):
            chosen[stem] = path
    return sorted(chosen.values())


def run_one(lvx, compiler, project, timeout):
    """Runs lvx on one project; the child's own resource use comes from
    wait4, so every row has its own peak memory."""
    start = time.monotonic()
    # A group of its own, so that a hung run is stopped with whatever it started.
    proc = subprocess.Popen([lvx, "--raw", "-c", compiler, project],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            start_new_session=True)
    output = {}

    def drain(name, stream):
        output[name] = stream.read()

    readers = [threading.Thread(target=drain, args=("out", proc.stdout)),
               threading.Thread(target=drain, args=("err", proc.stderr))]
    for reader in readers:
        reader.start()
    hung = threading.Event()

    def stop():
        hung.set()
        try:
            os.killpg(proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass

    timer = threading.Timer(timeout, stop)
    timer.start()
    _pid, status, usage = os.wait4(proc.pid, 0)
    timer.cancel()
    proc.returncode = os.waitstatus_to_exitcode(status)
    for reader in readers:
        reader.join()
    out, err = output.get("out", b""), output.get("err", b"")
    elapsed = time.monotonic() - start
    lines = out.decode("utf-8", "replace").splitlines()
    row = {
        "project": project, "units": 0, "lines": 0, "syntax": [], "notfound": 0,
        "checks": collections.Counter(), "seconds": elapsed, "status": proc.returncode,
        "hung": hung.is_set(), "ended": False, "peak_mb": usage.ru_maxrss / 1024.0, "stderr": err.decode("utf-8", "replace")[-400:],
    }
    for line in lines:
        if UNIT_CAPTION.match(line):
            row["units"] += 1
        m = PARSED.match(line)
        if m:
            row["lines"] = int(m.group(1))
        if line.startswith("#"):
            row["ended"] = True
        if line.startswith("@"):
            fields = line.split(";")
            text = ";".join(fields[1:])
            if SYNTAX in text:
                row["syntax"].append(text)
            elif NOT_FOUND.search(text):
                row["notfound"] += 1
            elif len(fields) >= 7 and fields[3]:
                row["checks"][fields[3]] += 1
    return row


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__,
                                 formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--lvx", default=os.path.join(here, "..", "..", "build", "normal", "lvx"))
    ap.add_argument("--compiler", default="D12Win32")
    ap.add_argument("--timeout", type=float, default=300)
    ap.add_argument("--markdown", action="store_true", help="print the table as Markdown")
    ap.add_argument("folders", nargs="+")
    args = ap.parse_args()

    projects = find_projects(args.folders)
    if not projects:
        print("no projects found", file=sys.stderr)
        return 1
    rows = [run_one(args.lvx, args.compiler, project, args.timeout) for project in projects]

    sep = " | " if args.markdown else "  "
    header = ["project", "units", "lines", "syntax errors", "not found", "findings",
              "seconds", "peak MB", "result"]
    if args.markdown:
        print("| " + sep.join(header) + " |")
        print("|" + "---|" * len(header))
    else:
        print(sep.join(header))
    failures = 0
    totals = collections.Counter()
    total_lines = 0
    total_seconds = 0.0
    for row in rows:
        if row["hung"]:
            result = "HUNG"
        elif row["status"] is None or row["status"] < 0:
            result = "CRASH (signal %s)" % (-row["status"] if row["status"] else "?")
        elif not row["ended"]:
            result = "NO END LINE"
        elif row["syntax"]:
            result = "syntax error"
        else:
            result = "ok"
        if result != "ok":
            failures += 1
        totals.update(row["checks"])
        total_lines += row["lines"]
        total_seconds += row["seconds"]
        findings = ", ".join("%s %d" % kv for kv in sorted(row["checks"].items())) or "-"
        cells = [os.path.relpath(row["project"], os.path.commonpath(args.folders)),
                 str(row["units"]), str(row["lines"]), str(len(row["syntax"])),
                 str(row["notfound"]), findings, "%.2f" % row["seconds"],
                 "%.0f" % row["peak_mb"], result]
        print(("| " + sep.join(cells) + " |") if args.markdown else sep.join(cells))
        for text in row["syntax"]:
            print("    " + text)
        if result.startswith(("CRASH", "NO END")):
            print("    " + row["stderr"].replace("\n", "\n    "))
    peak = max(row["peak_mb"] for row in rows)
    print()
    print("projects: %d, not ok: %d, lines: %d, seconds: %.1f (%.0f lines/s), largest peak: %.0f MB"
          % (len(rows), failures, total_lines, total_seconds,
             total_lines / total_seconds if total_seconds else 0, peak))
    print("findings per check: " +
          (", ".join("%s %d" % kv for kv in sorted(totals.items())) or "none"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
