#!/usr/bin/env python3
"""Writes the Find in Files benchmark tree: 20,000 QuakeC sources, about
107 MB, in 40 x 5 folders of 100 files, most of a few kilobytes and a few
of megabytes; "dprint" occurs on about one line in five, "no_such_text"
nowhere. The same tree every time (fixed seed); a finished tree is reused.

Usage: make-tree.py FOLDER
"""
import os
import random
import sys

LINES = [
    b"void() player_pain =",
    b"{",
    b"}",
    b"\tlocal entity head;",
    b"\tself.health = self.health - 10;",
    b"\tif (self.health <= 0)",
    b"\t\treturn;",
    b'\tsound (self, CHAN_VOICE, "player/pain1.wav", 1, ATTN_NORM);',
    b"\tself.velocity = self.velocity + v_forward * 200;",
    b"// the monster is awake and hunting",
    b"\thead = findradius(self.origin, 1000);",
    b"\twhile (head)",
    b"\t\thead = head.chain;",
    b"float(entity targ, entity inflictor) CanDamage =",
    b"\tmakevectors (self.v_angle);",
    b"\tself.think = SUB_Remove;",
    b"\tself.nextthink = time + 0.1;",
    b"",
]
HITS = [
    b'\tdprint ("monster in wall at: ");',
    b"\tdprint (vtos(self.origin));",
    b'\tDPRINT ("\\n");',
]


def source(rng, size, crlf):
    end = b"\r\n" if crlf else b"\n"
    out = []
    total = 0
    while total < size:
        line = rng.choice(HITS) if rng.random() < 0.2 else rng.choice(LINES)
        out.append(line)
        total += len(line) + len(end)
    return end.join(out) + end


def main():
    root = sys.argv[1]
    stamp = os.path.join(root, ".complete")
    if os.path.exists(stamp):
        return
    rng = random.Random(20261213)
    number = 0
    total = 0
    for top in range(40):
        for sub in range(5):
            folder = os.path.join(root, "mod%02d" % top, "src%d" % sub)
            os.makedirs(folder, exist_ok=True)
            with open(os.path.join(folder, "notes.txt"), "wb") as f:
                f.write(b"dprint is not searched here\n")
            for i in range(100):
                large = number % 1000 == 7
                size = 1500000 if large else rng.randint(1500, 6200)
                data = source(rng, size, number % 4 != 0)
                with open(os.path.join(folder, "file%03d.qc" % i), "wb") as f:
                    f.write(data)
                total += len(data)
                number += 1
    with open(stamp, "w") as f:
        f.write("%d files, %d bytes\n" % (number, total))


main()
