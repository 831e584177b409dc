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


PARAMS = {ord("N"): 6, ord("V"): 2, ord("A"): 2, ord("W"): 1, ord("M"): 1, ord("G"): 1,
          ord("X"): 0, ord("?"): 0}


def timed_commands(run):
    """(action, action start, time the command's last byte was written, bytes) for
    every command but the signal requests, from wire.log."""
    out = []
    action, start = "start", 0.0
    cur, cur_action, cur_start, need = bytearray(), None, 0.0, None
    for line in open(run + "/wire.log"):
        if line.startswith("#"):
            continue
        t, kind, rest = line.rstrip("\n").split(" ", 2)
        t = float(t)
        if kind == "A":
            action, start = rest, t
            continue
        if kind != "W":
            continue
        for b in bytes.fromhex(rest):
            if not cur:
                if b == 0x0D:
                    continue
                cur_action, cur_start, need = action, start, PARAMS.get(b)
            cur.append(b)
            done = (len(cur) == need + 2) if need is not None else b == 0x0D
            if done:
                if bytes(cur) != b"X\r":
                    out.append((cur_action, cur_start, t, bytes(cur)))
                cur = bytearray()
    return out


def crossing_times(run):
    """The line-crossing time of each command but the signal requests, from the
    receiver's trace, in wire.log's time; None without a trace."""
    t0 = None
    with open(run + "/wire.log") as f:
        first = f.readline()
        if first.startswith("# t0 "):
            t0 = float(first.split()[2])
    out = []
    try:
        for line in open(run + "/sim-trace.txt"):
            parts = line.split()
            if len(parts) > 2 and parts[0] == "command":
                cmd = bytes(int(h, 16) for h in parts[2:])
                if cmd != b"X\r":
                    out.append((float(parts[1]) - t0, cmd))
    except (OSError, ValueError, TypeError):
        return None
    return out if t0 is not None and out else None


def timing(a, b):
    """How long after each action its last command had crossed the line (or, without
    a receiver trace, had been written), old against new."""
    def per_action(run):
        d = {}
        cmds = timed_commands(run)
        crossed = crossing_times(run)
        if crossed is not None:
            j = 0
            for action, start, _, cmd in cmds:
                while j < len(crossed) and crossed[j][1] != cmd:
                    j += 1  # the receiver did not take this one
                if j == len(crossed):
                    break
                d[action] = max(d.get(action, 0.0), crossed[j][0] - start)
                j += 1
            return d, "crossed the line"
        for action, start, t, _ in cmds:
            d[action] = max(d.get(action, 0.0), t - start)
        return d, "was written"
    (da, how_a), (db, how_b) = per_action(a), per_action(b)
    if how_a != how_b:
        print("timing not compared: one run has a receiver trace, the other not")
        return
    common = [k for k in da if k in db and not k.split(":", 1)[-1].startswith(("wait", "drag", "press"))]
    if not common:
        return
    diffs = sorted(db[k] - da[k] for k in common)
    print("time from an action until its last command %s (%d actions with commands in both):"
          % (how_a, len(common)))
    print("  old median %.0f ms, new median %.0f ms; new minus old: median %+.0f ms, "
          "min %+.0f ms, max %+.0f ms" % (
              1000 * sorted(da[k] for k in common)[len(common) // 2],
              1000 * sorted(db[k] for k in common)[len(common) // 2],
              1000 * diffs[len(diffs) // 2], 1000 * diffs[0], 1000 * diffs[-1]))
    for k in common:
        if abs(db[k] - da[k]) > 0.15:
            print("  %-36s old %4.0f ms  new %4.0f ms" % (k, 1000 * da[k], 1000 * db[k]))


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
    # the same, action by action: a command that crossed into the pause after its
    # action counts for the action; a drag or a held button may differ in number when
    # the transmit scheduler merges a pile-up, so there only the last command must agree
    def per_action(rows):
        g, order, last = {}, [], "start"
        for tag, cmd in rows:
            if not tag.split(":", 1)[-1].startswith("wait"):
                last = tag
            if last not in g:
                g[last] = []
                order.append(last)
            g[last].append(cmd)
        return g, order
    ga, oa = per_action(sa)
    gb, ob = per_action(sb)
    differing = 0
    for tag in oa + [t for t in ob if t not in ga]:
        ca_, cb_ = ga.get(tag, []), gb.get(tag, [])
        if ca_ == cb_:
            continue
        differing += 1
        merged = tag.split(":", 1)[-1].startswith(("drag", "press"))
        final = "the last the same" if ca_ and cb_ and ca_[-1] == cb_[-1] else "THE LAST DIFFERS"
        print("action %s: %d commands old, %d new, %s%s" % (
            tag, len(ca_), len(cb_), final, " (drag or hold: merging allowed)" if merged else ""))
        if not merged or final != "the last the same":
            print("    old: " + " ".join(ca_))
            print("    new: " + " ".join(cb_))
    print("actions whose commands differ: %d of %d" % (differing, len(set(oa) | set(ob))))

    xa = Counter(t for t, c in ca if c == SIGNAL)
    xb = Counter(t for t, c in cb if c == SIGNAL)
    print("signal requests: %d in %s, %d in %s" % (sum(xa.values()), a, sum(xb.values()), b))
    for tag in sorted(set(xa) | set(xb), key=lambda t: int(t.split(":")[0]) if t[0].isdigit() else 10**9):
        if abs(xa[tag] - xb[tag]) > 2:
            print("  during %s: %d vs %d" % (tag, xa[tag], xb[tag]))

    timing(a, b)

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
