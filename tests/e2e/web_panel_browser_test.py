#!/usr/bin/python3
# The web panel in a real browser: varnel-headless drives varnel-sim on its
# pseudo-terminal, serves the panel with a password and network control, and
# headless Chromium (through chromedriver) uses the page at a phone's size while a
# network client and the virtual receiver's own status check what reached the wire.
# Then the windowed program (offscreen) serves its own memory list and reception log.
# Every process started here is ended by its id, whatever happens.
import base64
import os
import re
import shutil
import signal
import socket
import sqlite3
import struct
import subprocess
import sys
import tempfile
import threading
import time
import traceback

try:
    from selenium import webdriver
    from selenium.common.exceptions import StaleElementReferenceException, TimeoutException
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    from selenium.webdriver.support.ui import WebDriverWait
except ImportError:
    sys.exit("python3-selenium is missing: run scripts/deps")

BUILD = os.path.abspath(os.environ.get("VARNEL_BUILD_DIR", "."))
PASSWORD = "dial at dawn 41"
WAIT = 15  # seconds for anything to happen; generous for a loaded machine


class Failure(Exception):
    pass


def check(condition, what):
    if not condition:
        raise Failure(what)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def eventually(probe, what, seconds=WAIT):
    """Waits until probe() gives something true and returns it."""
    deadline = time.monotonic() + seconds
    last = None
    while time.monotonic() < deadline:
        try:
            last = probe()
            if last:
                return last
        except (OSError, ValueError):
            pass
        time.sleep(0.1)
    raise Failure("%s (last seen: %r)" % (what, last))


class Reader:
    """Collects a stream of a child process as it comes."""

    def __init__(self, stream):
        self.text = ""
        self.lock = threading.Lock()
        self.thread = threading.Thread(target=self._run, args=(stream,), daemon=True)
        self.thread.start()

    def _run(self, stream):
        for line in iter(stream.readline, ""):
            with self.lock:
                self.text += line

    def get(self):
        with self.lock:
            return self.text


class NetworkClient:
    """One connection to network control, a line asked and its answer read."""

    def __init__(self, port):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=WAIT)
        self.buffer = b""

    def ask(self, line, lines=1):
        self.sock.sendall(line.encode() + b"\n")
        while self.buffer.count(b"\n") < lines:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise OSError("network control closed the connection")
            self.buffer += chunk
        parts = self.buffer.split(b"\n")
        answer, self.buffer = parts[:lines], b"\n".join(parts[lines:])
        return [p.decode() for p in answer]

    def frequency(self):
        return int(self.ask("f")[0])

    def mode(self):
        return self.ask("m", 2)[0]

    def close(self):
        self.sock.close()


def upgrade_status(port, origin, cookie=None):
    """Asks for the panel's WebSocket as a browser would and returns the HTTP status."""
    key = base64.b64encode(os.urandom(16)).decode()
    request = (
        "GET /socket HTTP/1.1\r\nHost: 127.0.0.1:%d\r\nUpgrade: websocket\r\n"
        "Connection: Upgrade\r\nSec-WebSocket-Key: %s\r\nSec-WebSocket-Version: 13\r\n"
        "Origin: %s\r\n" % (port, key, origin)
    )
    if cookie:
        request += "Cookie: %s\r\n" % cookie
    with socket.create_connection(("127.0.0.1", port), timeout=WAIT) as s:
        s.sendall((request + "\r\n").encode())
        head = b""
        while b"\r\n" not in head:
            chunk = s.recv(4096)
            if not chunk:
                break
            head += chunk
    m = re.match(rb"HTTP/1\.1 (\d{3})", head)
    return int(m.group(1)) if m else None


def sim_status(sim, sim_err):
    """The virtual receiver's own account of what it has been told."""
    before = len(sim_err.get())
    sim.stdin.write("status\n")
    sim.stdin.flush()
    return eventually(lambda: " MHz" in sim_err.get()[before:] and sim_err.get()[before:],
                      "varnel-sim answers status")


# The memory list the program loads: Radio Alpha on the air all day, two that are not.
STATIONS = [
    ("Radio Alpha", 9.58, "AM", "0000-2400 UTC; daily; Europe"),
    ("Beacon Bravo", 7.0395, "CW", ""),
    ("Voice Charlie", 11.735, "USB", ""),
]


def memory_file(stations):
    """A memory file (.rmf) as the program writes one: an MFC object stream of a CObList
    of CStation objects, little-endian, texts with a one-byte length."""
    def word(w):
        return struct.pack("<H", w)

    def text(t):
        b = t.encode("latin-1")
        return bytes([len(b)]) + b

    out = word(0xFFFF) + word(0) + word(7) + b"CObList" + word(len(stations))
    for i, (name, mhz, mode, notes) in enumerate(stations):
        out += (word(0xFFFF) + word(2) + word(8) + b"CStation") if i == 0 else word(0x8003)
        out += text(name) + word(0) + text(notes) + text("Nowhere") + text("English")
        out += text(mode) + struct.pack("<d", mhz) + text("")
    return out


def browser(work, started):
    """Headless Chromium at a phone's size, through chromedriver."""
    service = Service("/usr/bin/chromedriver", log_path=os.path.join(work, "chromedriver.log"))
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for arg in ("--headless=new", "--no-sandbox", "--disable-gpu", "--window-size=390,844",
                "--user-data-dir=" + os.path.join(work, "chromium"), "--no-first-run",
                "--disable-dev-shm-usage"):
        options.add_argument(arg)
    # The browser's own password manager would fill the field it saw a password typed in
    # (the wrong one, at the first attempt) whenever it gets round to it: off, so that what
    # the test types is what is sent.
    options.add_experimental_option("prefs", {"credentials_enable_service": False,
                                              "profile.password_manager_enabled": False})
    driver = webdriver.Chrome(service=service, options=options)
    started.append(service.process)
    return driver


def start_sim(started):
    sim = subprocess.Popen([os.path.join(BUILD, "varnel-sim")], stdin=subprocess.PIPE,
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                           bufsize=1)
    started.append(sim)
    device = sim.stdout.readline().strip()
    check(device.startswith("/dev/"), "varnel-sim names its device: %r" % device)
    return sim, device, Reader(sim.stderr)


def run_windowed(work, started):
    """The windowed program serves its own memory list and reception log to the page."""
    sim, device, sim_err = start_sim(started)
    with open(os.path.join(work, "stations.rmf"), "wb") as f:
        f.write(memory_file(STATIONS))
    net_port, web_port = free_port(), free_port()
    with open(os.path.join(work, "varnel.ini"), "w", newline="") as f:
        f.write("[INTERFACE]\r\nCOMPORT=%s\r\n"
                "[OPERATING STATUS]\r\nMEMORY FILE=stations.rmf\r\n"
                "[NETWORK CONTROL]\r\nENABLED=1\r\nPORT=%d\r\n"
                "[WEB PANEL]\r\nENABLED=1\r\nPORT=%d\r\n" % (device, net_port, web_port))
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    window = subprocess.Popen([os.path.join(BUILD, "varnel")], cwd=work, env=env,
                              stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                              stderr=subprocess.PIPE, text=True)
    started.append(window)
    log = Reader(window.stderr)
    eventually(lambda: "web panel: serving http://127.0.0.1:%d/" % web_port in log.get(),
               "the windowed program serves the web panel")
    client = NetworkClient(net_port)
    eventually(lambda: client.frequency(), "a frequency from network control")

    driver = browser(work, started)
    try:
        wait = WebDriverWait(driver, WAIT, ignored_exceptions=(StaleElementReferenceException,))
        driver.get("http://127.0.0.1:%d/" % web_port)
        buttons = wait.until(lambda d: len(d.find_elements(By.CSS_SELECTOR, "#memories button"))
                             == len(STATIONS) and d.find_elements(By.CSS_SELECTOR,
                                                                  "#memories button"))
        charlie = [b for b in buttons if "Voice Charlie" in b.text]
        check(len(charlie) == 1, "Voice Charlie in the window's memory list")
        charlie[0].click()
        eventually(lambda: client.frequency() == 11735000, "network control reads 11735000 Hz")
        eventually(lambda: client.mode() == "USB", "network control reads mode USB")
        eventually(lambda: "mode 1," in sim_status(sim, sim_err), "varnel-sim in USB")

        driver.find_element(By.ID, "notes").send_keys("from the windowed program")
        driver.find_element(By.XPATH, "//button[normalize-space()='Log now']").click()
        wait.until(lambda d: d.find_element(By.ID, "logged").text.startswith("Logged"))
        first = wait.until(lambda d: d.find_elements(By.CSS_SELECTOR, "#log-lines tr"))[0]
        check("11735.000" in first.text, "the logged reception: %r" % first.text)
    except Exception:
        print("The page at the failure:\n%s\nThe program's log:\n%s"
              % (driver.page_source, log.get()), file=sys.stderr)
        raise
    finally:
        driver.quit()
    client.close()
    window.send_signal(signal.SIGTERM)
    check(window.wait(WAIT) == 0, "varnel ends with 0:\n" + log.get())
    # Into the window's own log, the one file beside its settings.
    db = sqlite3.connect("file:%s?mode=ro" % os.path.join(work, "receptions.db"), uri=True)
    notes = [row[0] for row in db.execute("SELECT notes FROM receptions")]
    db.close()
    check(notes == ["from the windowed program"], "the log holds the reception: %r" % notes)


def run(work, started):
    hashed = subprocess.run(
        [os.path.join(BUILD, "varnel"), "--hash-password"], input=PASSWORD + "\n",
        capture_output=True, text=True, timeout=60,
        env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    check(hashed.returncode == 0, "varnel --hash-password: " + hashed.stderr)
    hashed = hashed.stdout.strip()
    check(hashed.startswith("$varnel-pbkdf2-sha256$"), "a salted hash: " + hashed)

    sim, device, sim_err = start_sim(started)

    with open(os.path.join(work, "stations.rmf"), "wb") as f:
        f.write(memory_file(STATIONS))
    net_port, web_port = free_port(), free_port()
    with open(os.path.join(work, "varnel.ini"), "w", newline="") as f:
        f.write("[INTERFACE]\r\nCOMPORT=%s\r\n"
                "[OPERATING STATUS]\r\nMEMORY FILE=stations.rmf\r\n"
                "[NETWORK CONTROL]\r\nENABLED=1\r\nPORT=%d\r\n"
                "[WEB PANEL]\r\nENABLED=1\r\nADDRESS=127.0.0.1\r\nPORT=%d\r\nPASSWORD=%s\r\n"
                % (device, net_port, web_port, hashed))
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    headless = subprocess.Popen([os.path.join(BUILD, "varnel-headless")], cwd=work, env=env,
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE, text=True)
    started.append(headless)
    log = Reader(headless.stderr)
    eventually(lambda: "web panel: serving http://127.0.0.1:%d/" % web_port in log.get(),
               "the web panel is served")
    eventually(lambda: "network control listening" in log.get(), "network control listens")

    client = NetworkClient(net_port)
    # Initialised: the virtual receiver has been tuned to what the program says.
    start_hz = eventually(lambda: client.frequency(), "a frequency from network control")
    eventually(lambda: "%.6f MHz" % (start_hz / 1e6) in sim_status(sim, sim_err),
               "varnel-sim tuned to %d Hz" % start_hz)

    driver = browser(work, started)
    try:
        browse(driver, client, sim, sim_err, web_port, start_hz)
        lists(driver, client, sim, sim_err)
        named_and_reachable(driver)
        if os.environ.get("VARNEL_WEB_PICTURES"):
            pictures(driver, os.environ["VARNEL_WEB_PICTURES"])
        switched_off(driver, client, sim)
    except Exception:
        print("The page at the failure (%s):\n%s\nThe program's log:\n%s"
              % (driver.current_url, driver.page_source, log.get()), file=sys.stderr)
        raise
    finally:
        driver.quit()  # ends Chromium and chromedriver
    client.close()

    # Ended the accepted way, and it says it saved.
    headless.send_signal(signal.SIGTERM)
    check(headless.wait(WAIT) == 0, "varnel-headless ends with 0:\n" + log.get())
    with open(os.path.join(work, "varnel.ini")) as f:
        check("VFO-A FREQUENCY=07.100000" in f.read(), "the last frequency saved")


def browse(driver, client, sim, sim_err, web_port, start_hz):
    # A page being replaced by the next one leaves stale elements behind: asked again.
    wait = WebDriverWait(driver, WAIT, ignored_exceptions=(StaleElementReferenceException,))
    url = "http://127.0.0.1:%d/" % web_port
    driver.get(url)

    def log_in(password):
        label = driver.find_element(By.XPATH, "//label[normalize-space()='Password']")
        field = driver.find_element(By.ID, label.get_attribute("for"))
        field.clear()
        field.send_keys(password)
        check(field.get_attribute("value") == password, "the password field holds what was typed")
        driver.find_element(By.XPATH, "//button[normalize-space()='Log in']").click()

    # A wrong password: the page says so and shows nothing of the receiver.
    log_in("dial at dusk 41")
    wait.until(lambda d: "Wrong password." in d.find_element(By.TAG_NAME, "body").text)
    check(not driver.find_elements(By.ID, "freq"), "no readout before logging in")
    check("%.6f" % (start_hz / 1e6) not in driver.page_source, "no frequency before logging in")

    log_in(PASSWORD)
    label = wait.until(lambda d: d.find_elements(By.XPATH, "//label[normalize-space()='Frequency']"))
    freq = driver.find_element(By.ID, label[0].get_attribute("for"))
    wait.until(lambda d: freq.get_attribute("value") == "%.6f" % (start_hz / 1e6))

    # Typed in kHz and Enter: the receiver tunes, and the entry (still focused) shows it.
    freq.click()
    freq.send_keys(Keys.CONTROL, "a")
    freq.send_keys("9410", Keys.ENTER)
    eventually(lambda: client.frequency() == 9410000, "network control reads 9410000 Hz")
    eventually(lambda: "9.410000 MHz" in sim_status(sim, sim_err), "varnel-sim at 9.41 MHz")
    wait.until(lambda d: freq.get_attribute("value") == "9.410000")

    # Not a frequency: said on the page, nothing sent.
    freq.send_keys(Keys.CONTROL, "a")
    freq.send_keys("9.4x", Keys.ENTER)
    wait.until(lambda d: d.find_element(By.ID, "freq-error").text == "That is not a frequency.")
    check(client.frequency() == 9410000, "a bad entry tunes nothing")

    # A network client's change shows on the page, the entry still focused.
    check(client.ask("F 7100000") == ["RPRT 0"], "network control takes F 7100000")
    wait.until(lambda d: freq.get_attribute("value") == "7.100000")
    check(driver.switch_to.active_element == freq, "the entry kept the focus")

    # A mode button other than the current one.
    current = client.mode()
    wanted = "LSB" if current == "USB" else "USB"
    button = driver.find_element(By.XPATH,
                                 "//div[@id='modes']/button[normalize-space()='%s']" % wanted)
    button.click()
    wait.until(lambda d: button.get_attribute("aria-pressed") == "true")
    eventually(lambda: client.mode() == wanted, "network control reads mode " + wanted)
    pressed = driver.find_elements(By.XPATH, "//div[@id='modes']/button[@aria-pressed='true']")
    check(len(pressed) == 1, "one mode button pressed")

    # A band button tunes into its band.
    band = driver.find_element(By.XPATH, "//button[normalize-space()='49 m broadcast']")
    band.click()
    eventually(lambda: 5900000 <= client.frequency() <= 6200000, "tuned into the 49 m band")
    wait.until(lambda d: band.get_attribute("aria-pressed") == "true")
    hz = client.frequency()
    wait.until(lambda d: freq.get_attribute("value") == "%.6f" % (hz / 1e6))

    # The meter: an S reading from the receiver, not the page's own starting text.
    meter_text = driver.find_element(By.ID, "meter-text")
    wait.until(lambda d: re.fullmatch(r"S\d(\+\d+)?", meter_text.text)
               and driver.find_element(By.ID, "meter").get_attribute("aria-valuenow") != "0")

    # Back where the program saves it at the end.
    check(client.ask("F 7100000") == ["RPRT 0"], "network control takes F 7100000")
    wait.until(lambda d: freq.get_attribute("value") == "7.100000")

    # The socket is admitted with the session and the page's own origin only.
    session = "; ".join("%s=%s" % (c["name"], c["value"]) for c in driver.get_cookies())
    check(session, "a session cookie")
    origin = "http://127.0.0.1:%d" % web_port
    check(upgrade_status(web_port, origin, session) == 101, "the session's own socket opens")
    check(upgrade_status(web_port, "http://evil.example", session) == 403,
          "a foreign origin is refused")
    check(upgrade_status(web_port, origin) == 403, "no cookie is refused")

    # And from a page that has no session: the browser's socket never opens.
    driver.delete_all_cookies()
    outcome = driver.execute_async_script("""
        const done = arguments[arguments.length - 1];
        const s = new WebSocket("ws://" + location.host + "/socket");
        s.onopen = () => { s.close(); done("opened"); };
        s.onclose = () => done("refused");""")
    check(outcome == "refused", "a socket without the cookie: " + str(outcome))


def lists(driver, client, sim, sim_err):
    wait = WebDriverWait(driver, WAIT, ignored_exceptions=(StaleElementReferenceException,))

    def memory_buttons():
        return [b.text for b in driver.find_elements(By.CSS_SELECTOR, "#memories button")]

    # The memory list the program loaded, and its Find field by its label.
    wait.until(lambda d: len(memory_buttons()) == len(STATIONS))
    label = driver.find_element(By.XPATH, "//label[normalize-space()='Find']")
    find = driver.find_element(By.ID, label.get_attribute("for"))
    find.send_keys("bravo")
    wait.until(lambda d: len(memory_buttons()) == 1 and "Beacon Bravo" in memory_buttons()[0])

    # A click recalls it as the desktop's memory list does: frequency and mode.
    driver.find_element(By.CSS_SELECTOR, "#memories button").click()
    eventually(lambda: client.frequency() == 7039500, "network control reads 7039500 Hz")
    eventually(lambda: client.mode() == "CW", "network control reads mode CW")
    eventually(lambda: "mode 3," in sim_status(sim, sim_err), "varnel-sim in CW")
    cw = driver.find_element(By.XPATH, "//div[@id='modes']/button[normalize-space()='CW']")
    wait.until(lambda d: cw.get_attribute("aria-pressed") == "true")
    find.send_keys(Keys.CONTROL, "a")
    find.send_keys(Keys.BACKSPACE)
    wait.until(lambda d: len(memory_buttons()) == len(STATIONS))

    # On the Air now has the one station its schedule puts on the air; a click tunes it,
    # by the keyboard here.
    on_air = wait.until(lambda d: d.find_elements(By.CSS_SELECTOR, "#onair button"))
    check(len(on_air) == 1 and "Radio Alpha" in on_air[0].text, "Radio Alpha on the air")
    on_air[0].send_keys(Keys.ENTER)
    eventually(lambda: client.frequency() == 9580000, "network control reads 9580000 Hz")
    eventually(lambda: client.mode() == "AM", "network control reads mode AM")
    eventually(lambda: "9.580000 MHz" in sim_status(sim, sim_err), "varnel-sim at 9.58 MHz")

    # Log now with notes: said on the page, and the reception heads the latest.
    label = driver.find_element(By.XPATH, "//label[normalize-space()='Notes']")
    notes = driver.find_element(By.ID, label.get_attribute("for"))
    notes.send_keys("fair, fading <b>")
    driver.find_element(By.XPATH, "//button[normalize-space()='Log now']").click()
    wait.until(lambda d: d.find_element(By.ID, "logged").text.startswith("Logged"))
    first = wait.until(lambda d: d.find_elements(By.CSS_SELECTOR, "#log-lines tr"))[0]
    cells = [c.get_attribute("textContent") for c in first.find_elements(By.TAG_NAME, "td")]
    check(cells[1:4] == ["9580.000", "AM", "Radio Alpha"], "the logged reception: %r" % cells)
    check(cells[5] == "fair, fading <b>", "its notes, as typed: %r" % cells)
    check(notes.get_attribute("value") == "", "the notes emptied for the next")

    # Anything the page sends is checked: a recall of a place the list does not have.
    outcome = driver.execute_async_script("""
        const done = arguments[arguments.length - 1];
        const s = new WebSocket("ws://" + location.host + "/socket");
        s.onmessage = (e) => { const m = JSON.parse(e.data);
          if (m.type === "error") { s.close(); done(m.text); } };
        s.onopen = () => s.send(JSON.stringify({ recall: { at: 99, freq: 9.58 } }));
        s.onclose = () => done("closed");""")
    check(outcome == "closed" or "memory list" in outcome, "a recall of no memory: " + outcome)
    check(client.frequency() == 9580000, "nothing tuned by it")

    # Back where the program saves it at the end.
    check(client.ask("F 7100000") == ["RPRT 0"], "network control takes F 7100000")
    freq = driver.find_element(By.ID, "freq")
    wait.until(lambda d: freq.get_attribute("value") == "7.100000")


def named_and_reachable(driver):
    """Every control has a name a screen reader speaks, and Tab reaches each in turn."""
    controls = [c for c in driver.find_elements(
        By.CSS_SELECTOR, "button, input, select, textarea, [role=meter]") if c.is_displayed()]
    check(len(controls) > 40, "the page's controls: %d" % len(controls))
    for c in controls:
        check(c.accessible_name.strip(), "a name for <%s id=%r>%s" % (
            c.tag_name, c.get_attribute("id"), c.text))
    wanted = {c.id for c in controls if c.get_attribute("role") != "meter" and c.is_enabled()}
    driver.execute_script("document.activeElement.blur(); window.scrollTo(0, 0);")
    body = driver.find_element(By.TAG_NAME, "body")
    body.send_keys(Keys.TAB)  # wherever the focus was, it starts again at the top
    driver.execute_script("document.body.focus && document.body.focus();")
    reached = set()
    for _ in range(len(wanted) * 2 + 5):
        ActionChains(driver).send_keys(Keys.TAB).perform()
        active = driver.switch_to.active_element
        if active.id in reached:
            break
        reached.add(active.id)
    missed = [driver.execute_script("return arguments[0].outerHTML.slice(0, 80)", c)
              for c in controls if c.id in wanted - reached]
    check(not missed, "reached by Tab: missing %r" % missed)


def pictures(driver, folder):
    """The page at a phone's width and at a desktop's, whole, for the documentation."""
    os.makedirs(folder, exist_ok=True)
    # As a listener leaves it: a frequency typed, nothing in focus.
    freq = driver.find_element(By.ID, "freq")
    freq.send_keys(Keys.CONTROL, "a")
    freq.send_keys("7100", Keys.ENTER)
    driver.execute_script("document.activeElement.blur()")
    for name, width in (("web-panel-phone.png", 390), ("web-panel-desktop.png", 1280)):
        driver.set_window_size(width, 900)
        size = driver.execute_cdp_cmd("Page.getLayoutMetrics", {})["cssContentSize"]
        shot = driver.execute_cdp_cmd("Page.captureScreenshot", {
            "format": "png", "captureBeyondViewport": True,
            "clip": {"x": 0, "y": 0, "width": width, "height": size["height"], "scale": 1}})
        with open(os.path.join(folder, name), "wb") as f:
            f.write(base64.b64decode(shot["data"]))
    driver.set_window_size(390, 844)


def switched_off(driver, client, sim):
    """The receiver stops answering, then its line goes: the page says so as the desktop."""
    wait = WebDriverWait(driver, WAIT, ignored_exceptions=(StaleElementReferenceException,))
    meter = driver.find_element(By.ID, "meter")
    status = driver.find_element(By.ID, "link")
    os.kill(sim.pid, signal.SIGSTOP)
    wait.until(lambda d: status.text == "no reply")
    check(meter.get_attribute("aria-valuetext") == "no reply", "the meter reads no reply")
    os.kill(sim.pid, signal.SIGCONT)
    wait.until(lambda d: status.text == "")
    wait.until(lambda d: re.fullmatch(r"S\d.*", meter.get_attribute("aria-valuetext")))
    sim.kill()
    sim.wait(WAIT)
    wait.until(lambda d: status.text == "disconnected")
    check(meter.get_attribute("aria-valuetext") == "disconnected", "the meter reads disconnected")


def main():
    work = tempfile.mkdtemp(prefix="varnel-web-")
    started = []
    try:
        for folder in ("headless", "windowed"):
            os.mkdir(os.path.join(work, folder))
        run(os.path.join(work, "headless"), started)
        run_windowed(os.path.join(work, "windowed"), started)
        print("web panel in the browser: all checks passed")
        return 0
    except (Failure, TimeoutException) as e:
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
