#!/usr/bin/env python3
"""How soon lvx ends after Ctrl-C on one large unit, end to end.

Usage: lvx-stop.py BINDIR [--mb=N] [--delays=S,S,...] [--plugin]

Writes a unit of routines of about 14 MB (the shape bench/StopBench.cpp
writes) and a program using it into a temporary folder, then for each delay
starts BINDIR/lvx over it (with --engine-direct, or with --plugin through the
plug-in and the runner, for which BINDIR must also hold Lvx12.so,
LvxRunner64 and Valdrin.Korvane64.so), sends it SIGINT after the delay and
reports the seconds from the signal to lvx's exit, its exit status and the
last progress line lvx had shown before the signal.
"""
import os
import signal
import subprocess
import sys
import tempfile
import time


def routine(i):
    return (f"function R{i}(A: Integer; const S: string): Integer;\n"
            "var\n  I, J: Integer;\nbegin\n  Result := 0;\n"
            "  for I := 0 to A do\n    if Odd(I) then\n      Inc(Result, I)\n"
            "    else\n      Result := Result + Length(S);\n"
            f"  J := Result * {i % 7 + 1};\n"
            "  if J > 100 then\n    Result := J div 2;\nend;\n\n")


def write_project(folder, size):
    body, heads, n, total = [], [], 0, 0
    while total < size:
        r = routine(n)
        h = f"function R{n}(A: Integer; const S: string): Integer;\n"
        body.append(r)
        heads.append(h)
        total += len(r) + len(h)
        n += 1
    with open(os.path.join(folder, "UBig.pas"), "w") as f:
        f.write("unit UBig;\n\ninterface\n\n" + "".join(heads) + "\nimplementation\n\n" +
                "".join(body) + "end.\n")
    with open(os.path.join(folder, "Big.dpr"), "w") as f:
        f.write("program Big;\n\nuses\n  UBig;\n\nbegin\n  WriteLn(R0(1, 'a'));\nend.\n")
    return os.path.join(folder, "Big.dpr")


def last_line(path):
    with open(path, "rb") as f:
        lines = [l for l in f.read().replace(b"\r", b"\n").split(b"\n") if l.strip()]
    return lines[-1].decode(errors="replace")[:60] if lines else ""


def main():
    args = sys.argv[1:]
    if not args or args[0].startswith("-"):
        print(__doc__, file=sys.stderr)
        return 1
    bindir, mb, delays, plugin = args[0], 14.0, [1, 3, 5, 8, 11], False
    for a in args[1:]:
        if a.startswith("--mb="):
            mb = float(a[5:])
        elif a.startswith("--delays="):
            delays = [float(d) for d in a[9:].split(",")]
        elif a == "--plugin":
            plugin = True
        else:
            print(__doc__, file=sys.stderr)
            return 1
    with tempfile.TemporaryDirectory(prefix="lvx-stop-") as folder:
        project = write_project(folder, int(mb * 1024 * 1024))
        env = dict(os.environ)
        if plugin:
            config = os.path.join(folder, "config")
            os.makedirs(os.path.join(config, "Valdrin", "Lintrove"))
            with open(os.path.join(config, "Valdrin", "Lintrove", "Lvx12.ini"), "w") as f:
                f.write("[General]\nRunningMode=4\n")
            env.update(XDG_CONFIG_HOME=config, LINTROVE_VERSION_PAGE="")
        command = [os.path.join(bindir, "lvx")] + ([] if plugin else ["--engine-direct"])
        size = os.path.getsize(os.path.join(folder, "UBig.pas")) / (1024 * 1024)
        print(f"unit of {size:.1f} MB, {'through the plug-in' if plugin else 'engine-direct'}")
        print(f"{'delay s':>8} {'stop s':>8} {'exit':>5}  last line before the signal")
        err = os.path.join(folder, "err.txt")
        for delay in delays:
            with open(err, "wb") as e, open(os.devnull, "wb") as out:
                p = subprocess.Popen(command + [project], stdout=out, stderr=e, env=env)
                time.sleep(delay)
                where = last_line(err)
                asked = time.monotonic()
                if p.poll() is None:
                    p.send_signal(signal.SIGINT)
                status = p.wait()
                ended = time.monotonic()
            print(f"{delay:8.1f} {ended - asked:8.3f} {status:5d}  {where}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
