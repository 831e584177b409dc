#!/usr/bin/python3
# The web panel's audio measured end to end, in headless Chromium: varnel-headless on its
# built-in virtual receiver takes its sound input from an ALSA file device whose input is
# a named pipe this script feeds at the pace of a sound card (48 kHz mono, one 20 ms
# period every 20 ms), so the program hears the audio when a card would give it.
#   latency_ms: from the period holding a tone's first sample going into the sound input
#     to the page's first decoded frame at the tone's level (median and worst of the
#     onsets), on the loopback; add up to one period (20 ms) for a card filling it.
#   cpu_percent_<n>_pages: varnel-headless's share of one core while n logged-in pages
#     listen (0: the web panel served, nobody listening).
# Run from the build folder (or with VARNEL_BUILD_DIR): python3 bench/audio/web_audio_measure.py
# Every process started here is ended by its id, whatever happens.
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import traceback

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "e2e"))
from web_panel_browser_test import BUILD, PASSWORD, WAIT, Reader, check, eventually, free_port  # noqa: E402

from selenium import webdriver  # noqa: E402
from selenium.webdriver.chrome.service import Service  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

RATE = 48000
# Written a whole 20 ms period at a time: ALSA's file plugin hands the program what the
# pipe holds at each read, so smaller pieces would become periods of their own. A card
# gives a period when its last sample is in: a sample waits up to 20 ms more than
# measured here, for the rest of its period.
CHUNK = RATE // 50
ONSETS = 8
CPU_SECONDS = 10


class Feeder(threading.Thread):
    """Writes silence, or a 1 kHz tone at half scale while asked, at real-time pace."""

    def __init__(self, fifo):
        super().__init__(daemon=True)
        self.fifo = fifo
        self.tone_from = None  # wall-clock time of the tone's first sample, once asked
        self.want_tone = False
        self.stop = False
        import array
        import math
        tone = array.array("h", (int(16384 * math.sin(2 * math.pi * 1000 * i / RATE))
                                 for i in range(CHUNK)))
        self.tone = tone.tobytes()  # 1000 Hz: whole cycles in 20 ms
        self.silence = bytes(2 * CHUNK)

    def run(self):
        with open(self.fifo, "wb", buffering=0) as f:
            next_at = time.monotonic()
            while not self.stop:
                if self.want_tone and self.tone_from is None:
                    self.tone_from = time.time()
                try:
                    f.write(self.tone if self.want_tone else self.silence)
                except BrokenPipeError:
                    return
                next_at += CHUNK / RATE
                delay = next_at - time.monotonic()
                if delay > 0:
                    time.sleep(delay)


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def cpu_percent(pid):
    start, t0 = cpu_seconds(pid), time.monotonic()
    time.sleep(CPU_SECONDS)
    return 100.0 * (cpu_seconds(pid) - start) / (time.monotonic() - t0)


# Notes the wall-clock time the page's level first reaches the tone once armed.
WATCH = """
const s = window.varnelAudio; let v = s.level;
window.onsetAt = null; window.armed = false;
Object.defineProperty(s, 'level', {get() { return v; }, set(x) { v = x;
  if (window.armed && window.onsetAt === null && x > -20)
    window.onsetAt = Date.now(); }});
"""


def open_page(driver, web_port):
    wait = WebDriverWait(driver, WAIT)
    driver.get("http://127.0.0.1:%d/" % web_port)
    # The pages after the first share its session.
    labels = driver.find_elements(By.XPATH, "//label[normalize-space()='Password']")
    if labels:
        driver.find_element(By.ID, labels[0].get_attribute("for")).send_keys(PASSWORD)
        driver.find_element(By.XPATH, "//button[normalize-space()='Log in']").click()
    button = wait.until(lambda d: d.find_elements(By.ID, "listen"))[0]
    label = wait.until(lambda d: d.find_elements(By.XPATH, "//label[normalize-space()='Frequency']"))
    freq = driver.find_element(By.ID, label[0].get_attribute("for"))
    wait.until(lambda d: freq.get_attribute("value"))
    button.click()
    eventually(lambda: driver.execute_script("return window.varnelAudio")["frames"] >= 25,
               "the page decodes frames")


def run(work, started, results):
    hashed = subprocess.run(
        [os.path.join(BUILD, "varnel"), "--hash-password"], input=PASSWORD + "\n",
        capture_output=True, text=True, timeout=60,
        env=dict(os.environ, QT_QPA_PLATFORM="offscreen")).stdout.strip()
    check(hashed.startswith("$varnel-pbkdf2-sha256$"), "a salted hash: " + hashed)
    fifo = os.path.join(work, "input.fifo")
    os.mkfifo(fifo)
    conf = os.path.join(work, "asound.conf")
    with open(conf, "w") as f:
        f.write('pcm.silent { type null }\npcm.paced { type file slave.pcm "silent" '
                'file "/dev/null" infile "%s" format "raw" }\n' % fifo)
    web_port = free_port()
    with open(os.path.join(work, "varnel.ini"), "w", newline="") as f:
        f.write("[INTERFACE]\r\nCOMPORT=SIM\r\n"
                "[WEB PANEL]\r\nENABLED=1\r\nADDRESS=127.0.0.1\r\nPORT=%d\r\nPASSWORD=%s\r\n"
                "[AUDIO]\r\nDEVICE=paced\r\nSAMPLE RATE=%d\r\n" % (web_port, hashed, RATE))
    feeder = Feeder(fifo)
    feeder.start()
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env["ALSA_CONFIG_PATH"] = conf
    headless = subprocess.Popen([os.path.join(BUILD, "varnel-headless")], cwd=work, env=env,
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE, text=True)
    started.append(headless)
    log = Reader(headless.stderr)
    eventually(lambda: "web panel: serving http://127.0.0.1:%d/" % web_port in log.get(),
               "the web panel is served")
    results["cpu_percent_0_pages"] = cpu_percent(headless.pid)

    service = Service("/usr/bin/chromedriver", log_path=os.path.join(work, "chromedriver.log"))
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for arg in ("--headless=new", "--no-sandbox", "--disable-gpu",
                "--user-data-dir=" + os.path.join(work, "chromium"), "--no-first-run",
                "--disable-dev-shm-usage", "--autoplay-policy=no-user-gesture-required",
                "--disable-background-timer-throttling", "--disable-renderer-backgrounding"):
        options.add_argument(arg)
    driver = webdriver.Chrome(service=service, options=options)
    started.append(service.process)
    try:
        open_page(driver, web_port)
        first = driver.current_window_handle
        driver.execute_script(WATCH)
        latencies = []
        for _ in range(ONSETS):
            driver.execute_script("window.onsetAt = null; window.armed = true;")
            feeder.tone_from = None
            feeder.want_tone = True
            onset = eventually(lambda: driver.execute_script("return window.onsetAt"),
                               "the tone reaches the page")
            latencies.append((onset / 1000.0 - feeder.tone_from) * 1000.0)
            feeder.want_tone = False
            driver.execute_script("window.armed = false;")
            time.sleep(2.0)
        results["latency_ms_median"] = statistics.median(latencies)
        results["latency_ms_worst"] = max(latencies)
        print("latencies (ms):", " ".join("%.0f" % x for x in latencies))
        results["cpu_percent_1_pages"] = cpu_percent(headless.pid)
        for _ in range(4):
            driver.switch_to.new_window("tab")
            open_page(driver, web_port)
        driver.switch_to.window(first)
        results["cpu_percent_5_pages"] = cpu_percent(headless.pid)
    except Exception:
        print("The program's log:\n%s" % log.get(), file=sys.stderr)
        raise
    finally:
        driver.quit()
        feeder.stop = True
    headless.send_signal(signal.SIGTERM)
    headless.wait(WAIT)


def main():
    work = tempfile.mkdtemp(prefix="varnel-web-audio-bench-")
    started = []
    results = {}
    try:
        run(work, started, results)
        for k, v in results.items():
            print("%-22s %8.1f" % (k, v))
        return 0
    except Exception as e:
        print("FAILED:", e or type(e).__name__, file=sys.stderr)
        traceback.print_exc()
        return 1
    finally:
        for p in reversed(started):
            if p.poll() is None:
                os.kill(p.pid, signal.SIGKILL)
                p.wait(WAIT)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
