#!/usr/bin/env python3
"""Seeds for the form-file fuzz target: the binary form ("TPF0" stream) of
text form files, as older IDEs save them.

    fuzz-form-seeds.py OUT_FOLDER PREFIX_BYTE FORM...

Writes OUT_FOLDER/bin-<n> for each form that converts: PREFIX_BYTE (the
target's option byte, 0 to 255), then the binary form; a form this writer
does not understand is left out. Understands what the IDE writes: object,
inherited and inline headers (with an optional [n] position), integers,
floats, strings (quoted parts, #n characters, parts joined with "+"),
identifiers (True, False and nil as such), sets, binary data in braces,
lists in parentheses and collections in angle brackets.
"""
import re
import struct
import sys

TOKEN = re.compile(r"\s*(?:(?P<num>[-+]?\d[\d.]*(?:[eE][-+]?\d+)?)|(?P<id>[A-Za-z_][\w.]*)|"
                   r"(?P<str>(?:'(?:[^']|'')*'|#\d+)+)|(?P<p>\S))", re.S)


class Form:
    def __init__(self, text):
        self.text, self.pos, self.out = text, 0, bytearray()

    def next(self):
        m = TOKEN.match(self.text, self.pos)
        if not m or m.end() == m.start():
            return ("eof", "")
        self.pos = m.end()
        kind = m.lastgroup
        return (kind, m.group(kind))

    def peek(self):
        save = self.pos
        tok = self.next()
        self.pos = save
        return tok

    def string(self, first):
        parts = [first]
        while self.peek() == ("p", "+"):
            save = self.pos
            self.next()
            kind, text = self.next()
            if kind != "str":
                self.pos = save
                break
            parts.append(text)
        value = ""
        for part in parts:
            for q, c in re.findall(r"'((?:[^']|'')*)'|#(\d+)", part):
                value += chr(int(c)) if c else q.replace("''", "'")
        return value

    def short(self, s):
        b = s.encode("utf-8")
        if len(b) > 255:
            raise ValueError("name too long")
        self.out += bytes([len(b)]) + b

    def int_(self, v):
        for code, fmt, lo, hi in ((2, "<b", -128, 127), (3, "<h", -32768, 32767),
                                  (4, "<i", -2**31, 2**31 - 1)):
            if lo <= v <= hi:
                self.out += bytes([code]) + struct.pack(fmt, v)
                return
        self.out += bytes([19]) + struct.pack("<q", v)

    def value(self):
        kind, text = self.next()
        if kind == "num":
            if re.search(r"[.eE]", text):
                self.out += bytes([21]) + struct.pack("<d", float(text))
            else:
                self.int_(int(text))
        elif kind == "str":
            s = self.string(text)
            if all(ord(c) < 128 for c in s) and len(s) < 256:
                self.out += bytes([6, len(s)]) + s.encode("ascii")
            else:
                u = s.encode("utf-16-le")
                self.out += bytes([18]) + struct.pack("<i", len(u) // 2) + u
        elif kind == "id":
            low = text.lower()
            if low in ("true", "false", "nil"):
                self.out += bytes([{"true": 9, "false": 8, "nil": 13}[low]])
            else:
                self.out += bytes([7])
                self.short(text)
        elif text == "[":
            self.out += bytes([11])
            while True:
                k, t = self.next()
                if t == "]":
                    break
                if t != ",":
                    self.short(t)
            self.out += bytes([0])
        elif text == "{":
            end = self.text.index("}", self.pos)
            data = bytes.fromhex(re.sub(r"\s", "", self.text[self.pos:end]))
            self.pos = end + 1
            self.out += bytes([10]) + struct.pack("<i", len(data)) + data
        elif text == "(":
            self.out += bytes([1])
            while self.peek() != ("p", ")"):
                self.value()
            self.next()
            self.out += bytes([0])
        elif text == "<":
            self.out += bytes([14])
            while True:
                k, t = self.next()
                if t == ">":
                    break
                if t.lower() != "item":
                    raise ValueError("item expected")
                if self.peek() == ("p", "["):
                    self.next()
                    self.int_(int(self.next()[1]))
                    self.next()
                self.out += bytes([1])
                while self.peek()[1].lower() != "end":
                    self.prop()
                self.next()
                self.out += bytes([0])
            self.out += bytes([0])
        else:
            raise ValueError("value expected, not " + text)

    def prop(self):
        self.short(self.next()[1])
        if self.next() != ("p", "="):
            raise ValueError("= expected")
        self.value()

    def obj(self):
        flags = {"object": 0, "inherited": 1, "inline": 4}.get(self.next()[1].lower())
        if flags is None:
            raise ValueError("object expected")
        name, typ = "", self.next()[1]
        if self.peek() == ("p", ":"):
            self.next()
            name, typ = typ, self.next()[1]
        position = None
        if self.peek() == ("p", "["):
            self.next()
            position = int(self.next()[1])
            self.next()
            flags |= 2
        if flags:
            self.out += bytes([0xF0 | flags])
        if position is not None:
            self.int_(position)
        self.short(typ)
        self.short(name)
        children = bytearray()
        while True:
            kind, text = self.peek()
            if kind != "id":
                raise ValueError("property or end expected")
            if text.lower() == "end":
                self.next()
                break
            if text.lower() in ("object", "inherited", "inline"):
                saved, self.out = self.out, bytearray()
                self.obj()
                children += self.out
                self.out = saved
                continue
            self.prop()
        self.out += bytes([0]) + children + bytes([0])

    def convert(self):
        self.out = bytearray(b"TPF0")
        self.obj()
        return bytes(self.out)


def main():
    out, prefix, forms = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
    n = 0
    for path in forms:
        try:
            with open(path, encoding="latin-1") as f:
                data = Form(f.read()).convert()
        except (ValueError, IndexError, KeyError):
            continue
        with open(f"{out}/bin-{n}", "wb") as f:
            f.write(bytes([prefix]) + data)
        n += 1
    print(n)


if __name__ == "__main__":
    main()
