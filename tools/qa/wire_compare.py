#!/usr/bin/env python3
"""Compare two runs of wire_run.py: the commands on the line (signal requests
"X\\r" counted apart, as their number depends on timing) and the varnel.ini
written at exit (clock-dependent lines dropped)."""
import difflib
import re
import sys
from collections import Counter

SIGNAL = "X\\x0D"
# lines of varnel.ini whose value follows the computer's clock
CLOCK_KEYS = re.compile(r"^(LAST\s*RUN|LAST\s*START|LAST\s*EXIT|DATE|TIME|.*TIMESTAMP)\s*=", re.I)


def load_commands(run):
    rows = []
    for line in open(run + "/commands.txt"):
        tag, _, cmd = line.rstrip("\n").partition("\t")
        rows.append((tag, cmd))
    return rows


def main():
    a, b = sys.argv[1], sys.argv[2]
    ca, cb = load_commands(a), load_commands(b)
    sa = [(t, c) for t, c in ca if c != SIGNAL]
    sb = [(t, c) for t, c in cb if c != SIGNAL]
    same = True
    print("commands other than signal requests: %d in %s, %d in %s" % (len(sa), a, len(sb), b))
    # the bytes decide; the action a command fell in is shown but may differ by
    # timing (a command sent just after the next action started)
    matcher = difflib.SequenceMatcher(None, [c for _, c in sa], [c for _, c in sb], autojunk=False)
    for op, i1, i2, j1, j2 in matcher.get_opcodes():
        if op == "equal":
            continue
        same = False
        print("%s: old commands %d-%d, new %d-%d" % (op, i1, i2, j1, j2))
        for t, c in sa[max(0, i1 - 2):i1]:
            print("    %-28s %s" % (t, c))
        for t, c in sa[i1:i2]:
            print("  - %-28s %s" % (t, c))
        for t, c in sb[j1:j2]:
            print("  + %-28s %s" % (t, c))
        for t, c in sa[i2:i2 + 2]:
            print("    %-28s %s" % (t, c))
    xa = Counter(t for t, c in ca if c == SIGNAL)
    xb = Counter(t for t, c in cb if c == SIGNAL)
    print("signal requests: %d in %s, %d in %s" % (sum(xa.values()), a, sum(xb.values()), b))
    for tag in sorted(set(xa) | set(xb), key=lambda t: int(t.split(":")[0]) if t[0].isdigit() else 10**9):
        if abs(xa[tag] - xb[tag]) > 2:
            print("  during %s: %d vs %d" % (tag, xa[tag], xb[tag]))

    def ini(run):
        try:
            lines = open(run + "/varnel.ini", encoding="latin-1").read().splitlines()
        except OSError:
            return ["<no varnel.ini>"]
        # the port is a new pseudo-terminal each run
        return [re.sub(r"^COMPORT=/dev/pts/\d+$", "COMPORT=<pty>", l) for l in lines
                if not CLOCK_KEYS.match(l.strip())]

    ia, ib = ini(a), ini(b)
    d = list(difflib.unified_diff(ia, ib, a + "/varnel.ini", b + "/varnel.ini", n=1, lineterm=""))
    if d:
        same = False
        print("\n".join(d))
    else:
        print("varnel.ini: the same (%d lines compared)" % len(ia))
    return 0 if same else 1


if __name__ == "__main__":
    sys.exit(main())
