#!/usr/bin/env python3
"""Seeds for the unit-graph fuzz target: each program of a folder with its
units, in the target's input form (fuzz/UnitSet.h).

    fuzz-graph-seeds.py OUT_FOLDER PROGRAM...

For each PROGRAM (.dpr), the Pascal units of its folder (at most seven, in
the order of their names) become A.pas to G.pas: every whole-word mention
of a unit's name (any letter case) in the program and the units is written
as its letter, so that the uses clauses reach the files the target writes.
The program and the units follow each other, each ended by a NUL byte.
Writes OUT_FOLDER/graph-<n> for each program, numbered on from the files
already there (xargs may run it more than once); into an empty folder
also one seed of its own whose units use each other in a cycle through
their implementation sections. Prints the number of seeds written.
"""
import os
import re
import sys

LETTERS = "ABCDEFG"
MAX_BYTES = 16 * 1024

OWN_SEED = [
    "program Main;\nuses A, B;\nbegin\n  A.Run;\n  B.Step(1);\nend.\n",
    "unit A;\ninterface\nuses C;\nprocedure Run;\nimplementation\nuses B;\n"
    "procedure Run;\nbegin\n  Step(Twice(2));\nend;\nend.\n",
    "unit B;\ninterface\nprocedure Step(N: Integer);\nimplementation\nuses A, C;\n"
    "procedure Step(N: Integer);\nbegin\n  if N > 0 then Run;\nend;\nend.\n",
    "unit C;\ninterface\nfunction Twice(N: Integer): Integer;\nimplementation\n"
    "function Twice(N: Integer): Integer;\nbegin\n  Result := N * 2;\nend;\nend.\n",
]


def read(path):
    with open(path, "rb") as f:
        return f.read()


def seed_of(program):
    folder = os.path.dirname(program) or "."
    units = sorted(p for p in os.listdir(folder)
                   if p.lower().endswith(".pas")
                   and os.path.getsize(os.path.join(folder, p)) <= MAX_BYTES)[:len(LETTERS)]
    texts = [read(program)] + [read(os.path.join(folder, u)) for u in units]
    for letter, unit in zip(LETTERS, units):
        name = re.escape(os.path.splitext(unit)[0].encode())
        word = re.compile(rb"(?<![\w.])" + name + rb"(?![\w])", re.I)
        texts = [word.sub(letter.encode(), t) for t in texts]
    return b"\0".join(texts)


def main():
    out, programs = sys.argv[1], sys.argv[2:]
    first = len(os.listdir(out))
    seeds = [b"\0".join(t.encode() for t in OWN_SEED)] if first == 0 else []
    seeds += [seed_of(p) for p in programs if os.path.getsize(p) <= MAX_BYTES]
    for n, seed in enumerate(seeds, first):
        with open(os.path.join(out, "graph-%d" % n), "wb") as f:
            f.write(seed)
    print(len(seeds))


if __name__ == "__main__":
    main()
