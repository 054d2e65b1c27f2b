#!/usr/bin/env python3
"""Differential check against the Free Pascal compiler: every unit under
tests/fixtures/differential/ is compiled with fpc (Delphi mode, warnings,
hints and notes on; output written to a temporary folder and thrown away)
and analysed with lvx --raw. The unused-identifier, uninitialised-variable,
unused-parameter and set-but-unread findings of both are mapped onto
(kind, identifier, line) and printed side by side; each row is marked
"agree" when both name the identifier under the same kind, and "fpc only" or
"lvx only" otherwise, with the reason where it is a known difference of the
checks ("unexplained" where it is not). The exit status is 1 when a run failed, 0 otherwise
(disagreements are listed, not failures: several are differences of the
checks themselves).

    tests/acceptance/fpc_differential.py [--lvx build/normal/lvx]
        [--fpc fpc] [--markdown] [FIXTURE...]
"""
import argparse
import glob
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
FIXTURES = os.path.join(ROOT, "tests", "fixtures", "differential")

# fpc: file(line,col) Level: text
FPC_LINE = re.compile(r"^(?P<file>[^(]+)\((?P<line>\d+),(?P<col>\d+)\) "
                      r"(?P<level>Warning|Note|Hint): (?:\((?P<num>\d+)\) )?(?P<text>.*)$")
# Each entry: a pattern on fpc's text and the kind it maps to.
FPC_KINDS = [
    (re.compile(r'^Local variable "(\w+)" not used$'), "unused"),            # 5025
    (re.compile(r'^Private (?:field|method|type|const) "?[\w.]*?(\w+)"? '
                r'(?:is )?never used'), "unused"),                            # 5071...
    (re.compile(r'^(?:Local )?(?:type|const|procedure|function|label) "(\w+)" '
                r'(?:is )?not used$', re.I), "unused"),                       # 5026...
    (re.compile(r'^Parameter "(\w+)" not used$'), "unused-param"),           # 5024
    (re.compile(r'^(?:Local|Function result) variable "(\w+)" (?:of a managed type )?'
                r'does not seem to be initialized$'), "read-unset"),          # 5036/5037/5057/5058/5091...
    (re.compile(r'^Variable "(\w+)" (?:of a managed type )?'
                r'does not seem to be initialized$'), "read-unset"),          # 5037/5058
    (re.compile(r'^(?:Local variable|Value parameter) "(\w+)" is assigned but never used$'),
     "set-unread"),                                                           # 5027/5028
]

# lvx: the engine's checks that answer the same questions.
LVX_KINDS = {
    "REDU1": "unused",
    "REDU24": "unused",
    "WARN3": "read-unset",
    "WARN4": "read-unset",
    "WARN7": "read-unset",
    "WARN8": "read-unset",
    "WARN5": "set-unread",
    "WARN6": "set-unread",
    "WARN46": "set-unread",
}


# Disagreements that are differences of the checks themselves, by
# (fixture, kind, identifier).
KNOWN = {
    ("EventHandler.pas", "unused-param", "sender"):
        "event handler: its parameter list is bound by the event type; fpc reports every routine",
    ("ManagedString.pas", "read-unset", "name"):
        "a managed local starts as the empty string: the engine leaves it out, fpc warns",
    ("OneBranch.pas", "read-unset", "value"):
        "unset on the path where the if is false: the engine follows paths, fpc does not",
    ("Overrides.pas", "unused-param", "scale"):
        "override: its parameter list is bound by the ancestor; fpc reports every routine",
    ("Overrides.pas", "unused", "a"):
        "a field of an unused local type: the engine reports the members too, fpc the type only",
    ("Overrides.pas", "unused", "b"):
        "a field of an unused local type: the engine reports the members too, fpc the type only",
    ("RecordLocal.pas", "read-unset", "p"):
        "P.Y is read and only P.X set: fpc does not follow the fields of a record local",
}


def interface_end(path):
    """The line of the implementation keyword (0 when there is none)."""
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            if line.strip().lower() == "implementation":
                return n
    return 0


def explain(fixture, kind, ident, fpc_rows, lvx_rows):
    known = KNOWN.get((os.path.basename(fixture), kind, ident.lower()))
    if known:
        return known
    if fpc_rows and lvx_rows:
        if kind == "read-unset" and {r["line"] for r in fpc_rows} != {r["line"] for r in lvx_rows}:
            return "fpc names the line of the read, the engine the declaration"
        return ""
    end = interface_end(fixture)
    if not fpc_rows and kind == "unused" and all(r["line"] < end for r in lvx_rows):
        return ("interfaced: nothing in the whole-project run uses it; "
                "fpc never reports what a unit exports")
    return "unexplained"


def fpc_findings(fpc, path):
    out = []
    with tempfile.TemporaryDirectory() as tmp:
        proc = subprocess.run([fpc, "-Mdelphi", "-vwhn", "-Fu" + tmp, "-FE" + tmp, path],
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, cwd=tmp)
    for raw in proc.stdout.decode("utf-8", "replace").splitlines():
        m = FPC_LINE.match(raw.strip())
        if not m:
            continue
        for pattern, kind in FPC_KINDS:
            t = pattern.match(m.group("text"))
            if t:
                out.append({"kind": kind, "id": t.group(1), "line": int(m.group("line")),
                            "check": m.group("level") + (" " + m.group("num")
                                                         if m.group("num") else "")})
                break
    return proc.returncode, out


def element_identifier(shown):
    """The identifier of an element as lvx shows it: "Spare : Integer",
    "TPanel.ButtonClick", "TDot = Class" give Spare, ButtonClick, TDot."""
    name = shown.split(" : ", 1)[0].split(" = ", 1)[0].split("(", 1)[0].strip()
    return name.rsplit(".", 1)[-1]


def lvx_findings(lvx, path):
    proc = subprocess.run([lvx, "--raw", path], stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE)
    out = []
    ended = False
    for raw in proc.stdout.decode("utf-8", "replace").splitlines():
        if raw.startswith("#"):
            ended = True
        if not raw.startswith("@"):
            continue
        parts = raw[1:].split(";")
        if len(parts) < 7:
            continue
        check = parts[3]
        kind = LVX_KINDS.get(check)
        if kind is None:
            continue
        ident = element_identifier(parts[1])
        out.append({"kind": kind, "id": ident, "line": int(parts[-2]), "check": check,
                    "shown": parts[1]})
    return proc.returncode, ended, out


def param_names(path):
    """Names declared as parameters in the fixture (to tell an unused
    parameter from another unused identifier in the engine's findings)."""
    text = open(path, encoding="utf-8").read()
    names = set()
    for m in re.finditer(r"(?:procedure|function|constructor)\s+[\w.]+\s*\(([^)]*)\)", text, re.I):
        for group in m.group(1).split(";"):
            group = re.sub(r"^\s*(const|var|out)\s+", "", group.strip(), flags=re.I)
            for n in group.split(":", 1)[0].split(","):
                if n.strip():
                    names.add(n.strip().lower())
    return names


def compare(fixture, fpc_rows, lvx_rows):
    # An unused parameter is a REDU1 like any other unused identifier.
    params = param_names(fixture)
    for r in lvx_rows:
        if r["kind"] == "unused" and r["id"].lower() in params:
            r["kind"] = "unused-param"
    rows = []
    keys = []
    for r in fpc_rows + lvx_rows:
        k = (r["kind"], r["id"].lower())
        if k not in keys:
            keys.append(k)
    for k in keys:
        f = [r for r in fpc_rows if (r["kind"], r["id"].lower()) == k]
        lv = [r for r in lvx_rows if (r["kind"], r["id"].lower()) == k]
        ident = (f or lv)[0]["id"]
        mark = "agree" if f and lv else ("fpc only" if f else "lvx only")
        rows.append((os.path.basename(fixture), k[0], ident,
                     ",".join("%s@%d" % (r["check"], r["line"]) for r in f) or "-",
                     ",".join("%s@%d" % (r["check"], r["line"]) for r in lv) or "-", mark,
                     explain(fixture, k[0], ident, f, lv)))
    return rows


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--lvx", default=os.path.join(ROOT, "build", "normal", "lvx"))
    ap.add_argument("--fpc", default="fpc")
    ap.add_argument("--markdown", action="store_true")
    ap.add_argument("fixtures", nargs="*")
    args = ap.parse_args()
    fixtures = args.fixtures or sorted(glob.glob(os.path.join(FIXTURES, "*.pas")))
    failed = False
    table = []
    for fx in fixtures:
        fx = os.path.abspath(fx)
        frc, frows = fpc_findings(args.fpc, fx)
        lrc, ended, lrows = lvx_findings(args.lvx, fx)
        if frc != 0:
            print("fpc failed on %s (exit %d)" % (fx, frc), file=sys.stderr)
            failed = True
        if lrc != 0 or not ended:
            print("lvx failed on %s (exit %d%s)" % (fx, lrc, "" if ended else ", no end line"),
                  file=sys.stderr)
            failed = True
        rows = compare(fx, frows, lrows)
        if not rows:
            rows = [(os.path.basename(fx), "-", "-", "-", "-", "agree (none)", "")]
        table.extend(rows)
    head = ("fixture", "kind", "identifier", "fpc (message@line)", "lvx (check@line)", "",
            "why")
    if args.markdown:
        print("| " + " | ".join(head) + " |")
        print("|" + "---|" * len(head))
        for r in table:
            print("| " + " | ".join(r) + " |")
    else:
        widths = [max(len(str(r[i])) for r in table + [head]) for i in range(len(head))]
        for r in [head] + table:
            print("  ".join(str(c).ljust(w) for c, w in zip(r, widths)).rstrip())
    agree = sum(1 for r in table if r[5].startswith("agree"))
    unexplained = sum(1 for r in table if r[6] == "unexplained")
    print("\n%d rows: %d agree, %d disagree (%d unexplained)"
          % (len(table), agree, len(table) - agree, unexplained))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
