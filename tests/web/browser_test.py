#!/usr/bin/python3
"""The page (web/) in a real browser, headless Chromium driven by Selenium.

    tests/web/browser_test.py PAGE_FOLDER RECOGNIZE [unittest arguments]

Loads PAGE_FOLDER/index.html from its folder (file://) and checks, against
the program RECOGNIZE run in a fresh folder and the expected output of every
case of tests/cases/: what the page offers as output.txt, byte for byte, for
each case opened as a file and, where the text area can hold it, typed in;
the verdicts as a line is typed key by key; a line of a million nested
groups; a 50 MB input, during which the page keeps running its timers,
whose progress reaches the end and whose work a cancel stops; a file that
stops being readable, and a line too long for the page's memory; that the
page shows the program's version; and that
it logs no error to the console.

Chromium and chromedriver are found on PATH, or given by CHROMIUM and
CHROMEDRIVER. Debian's python3-selenium is seen by Debian's /usr/bin/python3.
"""
import hashlib
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

TOP = pathlib.Path(__file__).resolve().parents[2]
CASES = TOP / "tests" / "cases"
PAGE = None
RECOGNIZE = None
# How long one result may take, as long as a run of the program in the
# other tests: the 50 MB input takes a few seconds.
WAIT_SECONDS = 30


def native_output(content):
    """What RECOGNIZE writes to standard output for an input.txt of content."""
    with tempfile.TemporaryDirectory() as folder:
        pathlib.Path(folder, "input.txt").write_bytes(content)
        run = subprocess.run([str(RECOGNIZE)], cwd=folder, stdin=subprocess.DEVNULL,
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, check=False)
        if run.returncode != 0:
            raise AssertionError(f"recognize exited with {run.returncode}")
        return run.stdout


def shown_text(output):
    """The output as the page shows it: U+FFFD for bytes that are not UTF-8,
    control bytes but the line feed in caret notation."""
    text = output.decode("utf-8", errors="replace")
    return "".join(f"^{chr(ord(c) ^ 0x40)}" if (ord(c) < 0x20 and c != "\n") or c == "\x7f"
                   else c for c in text)


def start_browser(profile, downloads):
    """Headless Chromium with a fresh profile in the folder profile, which
    saves downloads into the folder downloads, and keeps the console's log."""
    options = webdriver.ChromeOptions()
    options.binary_location = os.environ.get("CHROMIUM") or shutil.which("chromium") \
        or shutil.which("chromium-browser") or "chromium"
    arguments = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", f"--user-data-dir={profile}", "--window-size=1280,900"]
    if os.geteuid() == 0:
        arguments.append("--no-sandbox")  # Chromium's sandbox refuses to run as root
    for argument in arguments:
        options.add_argument(argument)
    options.add_experimental_option("prefs", {
        "download.default_directory": str(downloads),
        "download.prompt_for_download": False,
    })
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    driver_path = os.environ.get("CHROMEDRIVER") or shutil.which("chromedriver") or "chromedriver"
    browser = webdriver.Chrome(service=Service(driver_path), options=options)
    browser.execute_cdp_cmd("Browser.setDownloadBehavior",
                            {"behavior": "allow", "downloadPath": str(downloads)})
    return browser


def regular_cases():
    """The cases whose input.txt is a file: the page has no missing file
    and no folder to open."""
    return sorted(case for case in CASES.iterdir() if (case / "input.txt").is_file())


class Page(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = pathlib.Path(tempfile.mkdtemp(prefix="recognize-web-"))
        cls.downloads = cls.scratch / "downloads"
        cls.downloads.mkdir()
        cls.browser = start_browser(cls.scratch / "profile", cls.downloads)
        cls.browser.get((PAGE / "index.html").resolve().as_uri())
        cls.results = 0
        cls.wait_for_result(cls)
        cls.errors = []

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def tearDown(self):
        # Every test ends with no error in the browser's console.
        errors = [entry for entry in self.browser.get_log("browser") if entry["level"] == "SEVERE"]
        self.assertEqual(errors, [], "the page logged errors to the console")

    def element(self, name):
        return self.browser.find_element(By.ID, name)

    def state(self):
        return self.browser.execute_script("return document.body.dataset.state")

    def wait_for_result(self, seconds=WAIT_SECONDS):
        """Waits until the page has shown a result since the last wait, with
        no job still under way, and returns its state."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            results, state = self.browser.execute_script(
                "return [Number(document.body.dataset.results || 0), document.body.dataset.state]")
            if results > self.results and state != "busy":
                self.results = results
                return state
            time.sleep(0.02)
        raise AssertionError(f"no result within {seconds} s")

    def open_file(self, path):
        self.element("file").send_keys(str(path))

    def put_text(self, text):
        """Puts text into the text area as a paste does: one input event."""
        self.browser.execute_script(
            "const area = document.getElementById('input'); area.value = arguments[0];"
            "area.dispatchEvent(new Event('input'));", text)

    def download(self):
        """Clicks the download button and returns the bytes of output.txt."""
        for old in self.downloads.iterdir():
            old.unlink()
        self.element("download").click()
        target = self.downloads / "output.txt"
        deadline = time.monotonic() + WAIT_SECONDS
        while time.monotonic() < deadline:
            if target.exists() and not any(p.suffix == ".crdownload" for p in self.downloads.iterdir()):
                return target.read_bytes()
            time.sleep(0.05)
        raise AssertionError("output.txt was not downloaded")

    def shown(self):
        return self.browser.execute_script(
            "return [...document.querySelectorAll('#output .text')].map(e => e.textContent).join('\\n')")

    def last_verdict(self):
        return self.browser.execute_script(
            "const all = document.querySelectorAll('#output .verdict');"
            "const last = all[all.length - 1];"
            "return [last.querySelector('.mark').textContent, last.querySelector('.text').textContent]")

    def test_cases_byte_for_byte(self):
        for case in regular_cases():
            with self.subTest(case=case.name):
                content = (case / "input.txt").read_bytes()
                expected = (case / "expected_stdout").read_bytes()
                self.assertEqual(native_output(content), expected, "recognize itself")
                self.open_file(case / "input.txt")
                self.assertEqual(self.wait_for_result(), "done")
                self.assertEqual(self.download(), expected, "opened as a file")
                self.assertEqual(self.shown(), shown_text(expected).removesuffix("\n"))
                text = content.decode("utf-8", errors="ignore")
                # A text area holds no carriage return (its value turns them
                # into line feeds), no NUL, and only text.
                if text.encode() == content and "\r" not in text and "\0" not in text:
                    self.put_text(text)
                    self.assertEqual(self.wait_for_result(), "done")
                    self.assertEqual(self.download(), expected, "typed into the text area")

    def test_the_version_of_the_program(self):
        version = re.search(rb"recognize [0-9][^\0]*", RECOGNIZE.read_bytes()).group().decode()
        self.assertEqual(self.element("version").text, version)

    def test_verdict_follows_each_key(self):
        area = self.element("input")
        area.click()
        area.send_keys(Keys.CONTROL, "a")
        area.send_keys(Keys.DELETE)
        self.wait_for_result()
        typed = ""
        for key, verdict in [("a", "✓ in"), ("=", "✗ not"), ("b", "✓ in"), ("+", "✗ not"),
                             ("1", "✓ in"), ("+", "✗ not"), ("+", "✓ in"), ("B", "✗ not")]:
            typed += key
            area.send_keys(key)
            deadline = time.monotonic() + WAIT_SECONDS
            while self.last_verdict()[1] != f'The string "{typed}" is {"" if verdict == "✓ in" else "not "}in the language.':
                self.assertLess(time.monotonic(), deadline, f"no verdict for {typed}")
                time.sleep(0.02)
            self.assertEqual(self.last_verdict()[0], verdict, typed)
        self.wait_for_result()

    def test_surprising_lines_one_click_away(self):
        self.element("surprises").click()
        self.element("try-surprises").click()
        self.assertEqual(self.wait_for_result(), "done")
        self.assertEqual(self.download(), native_output(b"Total=1\na+\na++\n+\n"))

    def test_a_million_nested_groups(self):
        for line in ["(" * 10**6 + "a" + ")" * 10**6, "(" * 10**6 + "a" + ")" * (10**6 - 1)]:
            self.put_text(line)
            self.assertEqual(self.wait_for_result(), "done")
            self.assertEqual(self.download(), native_output(line.encode()))

    def test_long_input_keeps_the_page_running_and_can_be_cancelled(self):
        lines = b"a=b+1\nx=(y=2)*z^3\nTotal=1\n((((a))))\n" + b"c" * 200 + b"\n"
        content = lines * (50_000_000 // len(lines))
        path = self.scratch / "input.txt"
        path.write_bytes(content)
        expected = native_output(content)
        self.browser.execute_script(
            "window.ticks = 0; setInterval(() => { window.ticks += 1; }, 20);"
            "window.progressSeen = 0;"
            "new MutationObserver(() => { window.progressSeen = Math.max(window.progressSeen,"
            "  document.getElementById('progress').value); })"
            ".observe(document.getElementById('progress'), { attributes: true });")
        started = time.monotonic()
        self.open_file(path)
        self.assertEqual(self.wait_for_result(), "done")
        seconds = time.monotonic() - started
        ticks, progress = self.browser.execute_script("return [window.ticks, window.progressSeen]")
        # A timer every 20 ms: at least half of them fired while it worked.
        self.assertGreater(ticks, seconds / 0.02 / 2, f"{ticks} ticks in {seconds:.1f} s")
        self.assertEqual(progress, 1)
        lines_in = expected.count(b'" is in the language.\n')
        lines_not_in = expected.count(b'" is not in the language.\n')
        self.assertEqual(self.element("status").text,
                         f"{lines_in + lines_not_in:,} lines: {lines_in:,} in the language, "
                         f"{lines_not_in:,} not in the language.")
        self.assertFalse(self.element("more").get_attribute("hidden"))
        self.assertEqual(hashlib.sha256(self.download()).hexdigest(),
                         hashlib.sha256(expected).hexdigest(), "the whole output")

        # Again, cancelled once it is under way.
        self.browser.execute_script("window.progressSeen = 0;")
        self.open_file(path)
        deadline = time.monotonic() + WAIT_SECONDS
        while self.browser.execute_script("return window.progressSeen") < 0.05:
            self.assertLess(time.monotonic(), deadline, "no progress")
            time.sleep(0.01)
        self.element("cancel").click()
        self.assertEqual(self.wait_for_result(), "cancelled")
        time.sleep(1)
        self.assertEqual(self.state(), "cancelled", "a result came after the cancel")
        self.assertEqual(self.shown(), "")
        self.assertFalse(self.element("download").is_enabled())
        self.put_text("a=b")
        self.assertEqual(self.wait_for_result(), "done", "the page works after a cancel")

    def test_a_file_that_stops_being_readable(self):
        path = self.scratch / "changing.txt"
        path.write_bytes(b"a=b\n" * 10_000_000)
        self.open_file(path)
        # A file changed after it was chosen can no longer be read.
        path.write_bytes(b"a\n")
        self.assertEqual(self.wait_for_result(), "failed")
        problem = self.element("problem")
        self.assertTrue(problem.is_displayed())
        self.assertIn("The file could not be read at line", problem.text)
        self.assertIn("The output is not complete", problem.text)
        self.assertFalse(self.element("download").is_enabled())
        self.assertFalse(self.element("copy").is_enabled())

    def test_a_line_too_long_for_the_memory_of_the_page(self):
        # More than half of the 2 GiB the page may have: the line cannot be
        # joined from the pieces it was read in.
        path = self.scratch / "long.txt"
        path.write_bytes(b"a" * 1_100_000_000)
        self.open_file(path)
        self.assertEqual(self.wait_for_result(), "failed")
        path.unlink()
        self.assertRegex(self.element("problem").text,
                         r"^The browser has not the memory to hold line 1\. "
                         r"The output is not complete")
        # Nothing of a line that was not held is shown.
        self.assertEqual(self.shown(), "")
        self.put_text("a=b")
        self.assertEqual(self.wait_for_result(), "done", "the page works after it")
        self.assertEqual(self.last_verdict()[0], "✓ in")

if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    PAGE = pathlib.Path(sys.argv[1])
    RECOGNIZE = pathlib.Path(sys.argv[2]).resolve()
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=2)
