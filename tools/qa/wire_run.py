#!/usr/bin/env python3
"""Drive one build of the control panel under Xvfb and record its serial line.

The program's COMPORT is a pseudo-terminal held by this script. Every byte the
program writes is logged and passed on to a varnel-sim of the same build (which
answers like the receiver, at the real 1200-baud pace); every byte the receiver
sends back is logged and passed to the program. The front panel is driven with
xdotool from an action file (see README.md). At the end the varnel.ini the
program wrote at exit is copied next to the logs.

Output directory:
  wire.log     one line per chunk: "SECONDS W|R HEX"  (W = program to receiver)
  commands.txt the program's bytes split into commands at each CR, one per line,
               each tagged with the action that preceded it
  varnel.ini   the settings file after exit
  shots/       screenshots taken by "shot" actions
"""
import argparse
import os
import pty
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import termios
import threading
import time
import tty


def raw_fd(path):
    fd = os.open(path, os.O_RDWR | os.O_NOCTTY)
    tty.setraw(fd)
    return fd


class Relay(threading.Thread):
    def __init__(self, prog_master, sim_fd, log):
        super().__init__(daemon=True)
        self.prog = prog_master
        self.sim = sim_fd
        self.log = log
        self.stop = False
        self.lock = threading.Lock()
        self.action = "start"
        self.written = bytearray()   # program -> receiver, with action tags
        self.tagged = []             # (action, byte chunk)
        self.t0 = time.monotonic()
        self.log.write("# t0 %.6f (monotonic clock)\n" % self.t0)

    def set_action(self, name):
        with self.lock:
            self.action = name
            self.log.write("%.6f A %s\n" % (time.monotonic() - self.t0, name))
            self.log.flush()

    def run(self):
        while not self.stop:
            try:
                r, _, _ = select.select([self.prog, self.sim], [], [], 0.1)
            except OSError:
                break
            for fd in r:
                try:
                    data = os.read(fd, 4096)
                except OSError:
                    data = b""
                if not data:
                    # the program closed its end (EIO on the master); keep polling
                    # the receiver side only briefly
                    if fd == self.prog:
                        time.sleep(0.05)
                    continue
                now = time.monotonic() - self.t0
                if fd == self.prog:
                    with self.lock:
                        self.tagged.append((self.action, data))
                        self.log.write("%.6f W %s\n" % (now, data.hex(" ")))
                    os.write(self.sim, data)
                else:
                    with self.lock:
                        self.log.write("%.6f R %s\n" % (now, data.hex(" ")))
                    try:
                        os.write(self.prog, data)
                    except OSError:
                        pass
                with self.lock:
                    self.log.flush()


def xdo(display, *args):
    env = dict(os.environ, DISPLAY=display)
    return subprocess.run(["xdotool", *args], env=env, check=False,
                          capture_output=True, text=True)


def shot(display, path):
    env = dict(os.environ, DISPLAY=display)
    subprocess.run(["import", "-window", "root", path], env=env, check=False)


# Parameter bytes of each command letter; the parameters are binary and may be
# 0x0D themselves, so a command's end comes from its letter, as the receiver reads it.
PARAMS = {ord("N"): 6, ord("V"): 2, ord("A"): 2, ord("W"): 1, ord("M"): 1, ord("G"): 1,
          ord("X"): 0, ord("?"): 0}


def split_commands(tagged):
    """Split the program's byte stream into commands; tag each command with the
    action during which its first byte was written. Bytes the receiver would not
    take as a command run up to the next CR and are kept as one entry."""
    out = []
    cur = bytearray()
    cur_tag = None
    need = None
    for tag, chunk in tagged:
        for b in chunk:
            if not cur:
                if b == 0x0D:
                    out.append((tag, b"\r"))
                    continue
                cur_tag = tag
                need = PARAMS.get(b)
                cur.append(b)
                continue
            cur.append(b)
            if need is not None:
                if len(cur) == need + 2:
                    out.append((cur_tag, bytes(cur)))
                    cur = bytearray()
            elif b == 0x0D:
                out.append((cur_tag, bytes(cur)))
                cur = bytearray()
    if cur:
        out.append((cur_tag, bytes(cur)))
    return out


def printable(cmd):
    s = ""
    for b in cmd:
        if 0x21 <= b <= 0x7E and b != 0x5C:
            s += chr(b)
        else:
            s += "\\x%02X" % b
    return s


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", required=True, help="build dir holding varnel and varnel-sim")
    ap.add_argument("--display", required=True, help="X display to start Xvfb on, e.g. :21")
    ap.add_argument("--actions", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--ini", help="varnel.ini to start from (COMPORT is set by this script)")
    ap.add_argument("--seed", default="1")
    ap.add_argument("--sim", help="varnel-sim to answer (default: the one in --build); use the "
                    "same one for both runs of a comparison so that the replies are alike")
    args = ap.parse_args()

    out = os.path.abspath(args.out)
    args.build = os.path.abspath(args.build)  # the program runs in its own directory
    if args.sim:
        args.sim = os.path.abspath(args.sim)
    os.makedirs(os.path.join(out, "shots"), exist_ok=True)
    work = tempfile.mkdtemp(prefix="varnel-qa-")

    xvfb = subprocess.Popen(["Xvfb", args.display, "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1.0)

    sim_bin = args.sim or os.path.join(args.build, "varnel-sim")
    sim_args = [sim_bin, "--seed", args.seed]
    # a varnel-sim that can trace says when each command had crossed the line
    if "--trace" in subprocess.run([sim_bin, "--help"], capture_output=True, text=True).stdout:
        sim_args.append("--trace")
    sim = subprocess.Popen(sim_args,
                           stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                           stderr=open(os.path.join(out, "sim-trace.txt"), "w"), text=True)
    sim_path = sim.stdout.readline().strip()
    if not sim_path:
        xvfb.terminate()
        sys.exit("varnel-sim did not start; see sim-trace.txt")
    sim_fd = raw_fd(sim_path)

    master, slave = pty.openpty()
    tty.setraw(slave)
    slave_path = os.ttyname(slave)

    ini_text = ""
    if args.ini:
        ini_text = open(args.ini).read()
    lines = ini_text.splitlines()
    port = [i for i, l in enumerate(lines) if l.strip().upper().startswith("COMPORT=")]
    if port:
        lines[port[0]] = "COMPORT=%s" % slave_path
    else:
        lines += ["[INTERFACE]", "COMPORT=%s" % slave_path]
    with open(os.path.join(work, "varnel.ini"), "w") as f:
        f.write("\n".join(lines) + "\n")

    log = open(os.path.join(out, "wire.log"), "w")
    relay = Relay(master, sim_fd, log)
    relay.start()

    env = dict(os.environ, DISPLAY=args.display, QT_QPA_PLATFORM="xcb", TZ="UTC",
               LC_ALL="C.UTF-8", LANG="C.UTF-8")
    env.pop("WAYLAND_DISPLAY", None)
    prog = subprocess.Popen([os.path.join(args.build, "varnel")], cwd=work, env=env,
                            stdout=open(os.path.join(out, "varnel-stdout.txt"), "w"),
                            stderr=subprocess.STDOUT)

    status = 0
    try:
        for lineno, line in enumerate(open(args.actions), 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            parts = line.split()
            op, rest = parts[0], parts[1:]
            if prog.poll() is not None and op not in ("wait", "shot"):
                print("program exited before line %d (%s)" % (lineno, line), file=sys.stderr)
                break
            relay.set_action("%d:%s" % (lineno, line))
            if op == "wait":
                time.sleep(float(rest[0]))
            elif op == "click":       # click X Y [button]
                btn = rest[2] if len(rest) > 2 else "1"
                xdo(args.display, "mousemove", "--sync", rest[0], rest[1])
                xdo(args.display, "click", btn)
            elif op == "dclick":
                xdo(args.display, "mousemove", "--sync", rest[0], rest[1])
                xdo(args.display, "click", "--repeat", "2", "1")
            elif op == "press":       # press X Y SECONDS  (hold the left button)
                xdo(args.display, "mousemove", "--sync", rest[0], rest[1])
                xdo(args.display, "mousedown", "1")
                time.sleep(float(rest[2]))
                xdo(args.display, "mouseup", "1")
            elif op == "drag":        # drag X1 Y1 X2 Y2
                xdo(args.display, "mousemove", "--sync", rest[0], rest[1])
                xdo(args.display, "mousedown", "1")
                time.sleep(0.1)
                x1, y1, x2, y2 = map(int, rest[:4])
                for i in range(1, 11):
                    xdo(args.display, "mousemove", str(x1 + (x2 - x1) * i // 10),
                        str(y1 + (y2 - y1) * i // 10))
                    time.sleep(0.03)
                xdo(args.display, "mouseup", "1")
            elif op == "wheel":       # wheel X Y up|down N
                xdo(args.display, "mousemove", "--sync", rest[0], rest[1])
                xdo(args.display, "click", "--repeat", rest[3], "--delay", "150",
                    "4" if rest[2] == "up" else "5")
            elif op == "key":         # key KEYSYM...
                for k in rest:
                    xdo(args.display, "key", "--clearmodifiers", k)
                    time.sleep(0.05)
            elif op == "type":        # type TEXT
                xdo(args.display, "type", "--delay", "80", " ".join(rest))
            elif op == "shot":
                shot(args.display, os.path.join(out, "shots", rest[0] + ".png"))
            else:
                print("unknown action %r at line %d" % (op, lineno), file=sys.stderr)
                status = 2
        relay.set_action("exit")
        try:
            prog.wait(timeout=15)
        except subprocess.TimeoutExpired:
            print("program still running after the actions; stopping it", file=sys.stderr)
            shot(args.display, os.path.join(out, "shots", "not-exited.png"))
            prog.terminate()
            prog.wait(timeout=5)
            status = 1
        time.sleep(0.5)
    finally:
        relay.stop = True
        relay.join(timeout=2)
        if prog.poll() is None:
            prog.kill()
        try:
            sim.stdin.write("quit\n")
            sim.stdin.flush()
            sim.wait(timeout=3)
        except Exception:
            sim.kill()
        xvfb.terminate()
        xvfb.wait()

    if os.path.exists(os.path.join(work, "varnel.ini")):
        shutil.copy(os.path.join(work, "varnel.ini"), os.path.join(out, "varnel.ini"))
    with open(os.path.join(out, "files-in-workdir.txt"), "w") as f:
        for name in sorted(os.listdir(work)):
            f.write(name + "\n")
    with open(os.path.join(out, "commands.txt"), "w") as f:
        for tag, cmd in split_commands(relay.tagged):
            f.write("%s\t%s\n" % (tag, printable(cmd)))
    print("exit code of the program:", prog.returncode)
    print("work dir:", work)
    return status


if __name__ == "__main__":
    sys.exit(main())
