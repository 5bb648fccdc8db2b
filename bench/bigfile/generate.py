#!/usr/bin/env python3
"""Writes a QuakeC file of about 20 MB in 500,000 lines (CR LF breaks)."""
import sys

LINES = 500_000
TARGET = 20_000_000

templates = [
    b"void() think%d =",
    b"{",
    b"    local float f = %d.5;",
    b"    if (self.health < %d)",
    b"        sprint(self, \"a \\\"%d\\\"\\n\");",
    b"    f = f + %d; // step",
    b"$frame walk%d walk2",
    b"/* a block comment that",
    b"   ends here %d */",
    b"};",
]

def main(path):
    body = bytearray()
    for i in range(LINES):
        line = templates[i % len(templates)]
        if b"%d" in line:
            line = line % tuple([i] * line.count(b"%d"))
        body += line
        # Pad so the file reaches its size with its number of lines.
        want = TARGET * (i + 1) // LINES - len(body) - 2
        if want >= 3:
            body += b" //" + b"x" * (want - 3)
        elif want > 0:
            body += b" " * want
        body += b"\r\n"
    with open(path, "wb") as out:
        out.write(body)

if __name__ == "__main__":
    main(sys.argv[1])
