#!/usr/bin/python3
# The receiver's audio in the web panel, in a real browser: varnel-headless on its
# built-in virtual receiver takes its sound input from a capture device this test
# controls (an ALSA configuration of its own playing a tone sox made), and headless
# Chromium logs in, presses Listen and decodes the Opus frames with WebCodecs; the page's
# count of decoded frames grows and their level is the tone's. Stop ends the frames.
# Every process started here is ended by its id, whatever happens.
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from web_panel_browser_test import BUILD, PASSWORD, WAIT, Failure, Reader, check, eventually, free_port  # noqa: E402

from selenium import webdriver  # noqa: E402
from selenium.common.exceptions import TimeoutException  # noqa: E402
from selenium.webdriver.chrome.service import Service  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402


def run(work, started):
    hashed = subprocess.run(
        [os.path.join(BUILD, "varnel"), "--hash-password"], input=PASSWORD + "\n",
        capture_output=True, text=True, timeout=60,
        env=dict(os.environ, QT_QPA_PLATFORM="offscreen")).stdout.strip()
    check(hashed.startswith("$varnel-pbkdf2-sha256$"), "a salted hash: " + hashed)
    # Fifteen minutes of a 1234 Hz tone at half scale: the device keeps no time, so it
    # gives its audio faster than a card would.
    tone = os.path.join(work, "tone.raw")
    subprocess.run(["sox", "-n", "-r", "48000", "-c", "1", "-b", "16", "-e", "signed-integer",
                    "-t", "raw", tone, "synth", "900", "sine", "1234", "vol", "0.5"],
                   check=True, timeout=120)
    conf = os.path.join(work, "asound.conf")
    with open(conf, "w") as f:
        f.write('pcm.silent { type null }\npcm.tone { type file slave.pcm "silent" '
                'file "/dev/null" infile "%s" format "raw" }\n' % tone)
    web_port = free_port()
    with open(os.path.join(work, "varnel.ini"), "w", newline="") as f:
        f.write("[INTERFACE]\r\nCOMPORT=SIM\r\n"
                "[WEB PANEL]\r\nENABLED=1\r\nADDRESS=127.0.0.1\r\nPORT=%d\r\nPASSWORD=%s\r\n"
                "[AUDIO]\r\nDEVICE=tone\r\nSAMPLE RATE=48000\r\n" % (web_port, hashed))
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env["ALSA_CONFIG_PATH"] = conf
    headless = subprocess.Popen([os.path.join(BUILD, "varnel-headless")], cwd=work, env=env,
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE, text=True)
    started.append(headless)
    log = Reader(headless.stderr)
    eventually(lambda: "web panel: serving http://127.0.0.1:%d/" % web_port in log.get(),
               "the web panel is served")

    service = Service("/usr/bin/chromedriver", log_path=os.path.join(work, "chromedriver.log"))
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for arg in ("--headless=new", "--no-sandbox", "--disable-gpu",
                "--user-data-dir=" + os.path.join(work, "chromium"), "--no-first-run",
                "--disable-dev-shm-usage", "--autoplay-policy=no-user-gesture-required"):
        options.add_argument(arg)
    # What the test types is what is sent: the browser's password manager stays out.
    options.add_experimental_option("prefs", {"credentials_enable_service": False,
                                              "profile.password_manager_enabled": False})
    driver = webdriver.Chrome(service=service, options=options)
    started.append(service.process)
    try:
        listen(driver, web_port)
    except Exception:
        print("The page at the failure (%s):\n%s\nThe program's log:\n%s"
              % (driver.current_url, driver.page_source, log.get()), file=sys.stderr)
        raise
    finally:
        driver.quit()
    headless.send_signal(signal.SIGTERM)
    check(headless.wait(WAIT) == 0, "varnel-headless ends with 0:\n" + log.get())


def listen(driver, web_port):
    wait = WebDriverWait(driver, WAIT)
    driver.get("http://127.0.0.1:%d/" % web_port)
    # Before logging in there is no audio to be had.
    check(not driver.find_elements(By.ID, "listen"), "no Listen before logging in")
    label = driver.find_element(By.XPATH, "//label[normalize-space()='Password']")
    driver.find_element(By.ID, label.get_attribute("for")).send_keys(PASSWORD)
    driver.find_element(By.XPATH, "//button[normalize-space()='Log in']").click()
    button = wait.until(lambda d: d.find_elements(By.ID, "listen"))[0]
    # The page's WebSocket is open once the receiver's frequency is shown.
    label = wait.until(lambda d: d.find_elements(By.XPATH, "//label[normalize-space()='Frequency']"))
    freq = driver.find_element(By.ID, label[0].get_attribute("for"))
    wait.until(lambda d: freq.get_attribute("value"))
    button.click()
    stats = lambda: driver.execute_script("return window.varnelAudio")  # noqa: E731
    eventually(lambda: stats()["frames"] >= 100,
               "the page decodes the program's frames: %r, %s"
               % (stats(), driver.find_element(By.ID, "audio-status").text))
    level = stats()["level"]
    check(-8.0 < level < -4.0, "the tone's level, about -6 dB: %r" % level)
    check(button.text == "Stop listening", "the button says Stop listening: %r" % button.text)
    button.click()
    wait.until(lambda d: not stats()["playing"])
    stopped = stats()["frames"]
    time.sleep(0.5)
    check(stats()["frames"] - stopped < 60, "no frames after Stop: %r" % stats())


def main():
    work = tempfile.mkdtemp(prefix="varnel-web-audio-")
    started = []
    try:
        run(work, started)
        print("audio in the browser: all checks passed")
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
