#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The designer's page in a real browser: headless Chromium driven by Selenium,
against velqua-server on a loopback port of its own, with axe-core injected
for the accessibility check. Each case starts its own service and browser and
stops both; every wait is bounded.

Run from CTest, which sets VELQUA_SERVER, VELQUA_SIGN, VELQUA_AXE and
VELQUA_TRANSLATION; one case alone: PageTest.py -k test_name."""

import json
import os
import re
import signal
import subprocess
import tempfile
import time
import unittest
import urllib.error
import urllib.parse
import urllib.request
import xml.etree.ElementTree as ElementTree
from pathlib import Path

from selenium import webdriver
from selenium.webdriver.chrome.service import Service as DriverService
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

SERVER = os.environ.get("VELQUA_SERVER", "")
SIGN = os.environ.get("VELQUA_SIGN", "")
AXE = os.environ.get("VELQUA_AXE", "")
TRANSLATION = os.environ.get("VELQUA_TRANSLATION", "")
TEXTS = Path(__file__).resolve().parents[2] / "web" / "texts.js"

# Every wait for the page, the service or a file ends after this long.
WAIT_SECONDS = 30
NAME = "王玥"


class Service:
    """velqua-server on a free loopback port, which it keeps across restarts."""

    def __init__(self, folder, options=()):
        self.folder = Path(folder)
        self.port = 0
        self.process = None
        self.runs = 0
        self.start(options)

    def start(self, options=()):
        self.runs += 1
        log = self.folder / f"server-{self.runs}.log"
        self.log = log
        with open(log, "wb") as stream:
            self.process = subprocess.Popen(
                [SERVER, "--listen", f"127.0.0.1:{self.port}", "--workers", "2", *options],
                stdout=subprocess.DEVNULL, stderr=stream)
        deadline = time.monotonic() + WAIT_SECONDS
        while time.monotonic() < deadline and self.process.poll() is None:
            found = re.search(r"listening on http://127\.0\.0\.1:(\d+)/", log.read_text("utf-8", "replace"))
            if found:
                self.port = int(found.group(1))
                return
            time.sleep(0.02)
        raise AssertionError(f"velqua-server did not start: {log.read_text('utf-8', 'replace')}")

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.send_signal(signal.SIGINT)
            try:
                self.process.wait(WAIT_SECONDS)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()

    def url(self, path="/"):
        return f"http://127.0.0.1:{self.port}{path}"

    def requests(self):
        """Every target the service logged, decoded."""
        targets = []
        for run in range(1, self.runs + 1):
            for line in (self.folder / f"server-{run}.log").read_text("utf-8", "replace").splitlines():
                parts = line.split(" ")
                if len(parts) > 3 and parts[1] in ("GET", "HEAD"):
                    targets.append(urllib.parse.unquote_plus(parts[2]))
        return targets


def browser(downloads, language="zh-CN", width=1280, height=900):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for argument in ("--headless=new", "--no-sandbox", "--disable-dev-shm-usage", "--disable-gpu",
                     "--no-first-run", "--disable-extensions", f"--lang={language}",
                     f"--window-size={width},{height}"):
        options.add_argument(argument)
    options.add_experimental_option("prefs", {
        "intl.accept_languages": language,
        "download.default_directory": str(downloads),
        "download.prompt_for_download": False,
    })
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    driver = webdriver.Chrome(service=DriverService("/usr/bin/chromedriver"), options=options)
    driver.set_page_load_timeout(WAIT_SECONDS)
    driver.set_script_timeout(WAIT_SECONDS)
    driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                           {"behavior": "allow", "downloadPath": str(downloads)})
    return driver


def percent(text):
    return urllib.parse.quote(text, safe="")


class BrowserCase(unittest.TestCase):
    """A service and a browser for one case, and what the page shows."""

    language = "zh-CN"
    # Cases that stop the service expect the browser to report the failed requests.
    network_faults = False

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory(prefix="velqua-page-")
        self.addCleanup(self.folder.cleanup)
        self.downloads = Path(self.folder.name) / "downloads"
        self.downloads.mkdir()
        self.service = Service(self.folder.name)
        self.addCleanup(self.service.stop)
        self.driver = browser(self.downloads, self.language)
        self.addCleanup(self.driver.quit)
        self.addCleanup(self.check_console)

    def check_console(self):
        errors = [entry["message"] for entry in self.driver.get_log("browser")
                  if entry["level"] == "SEVERE"]
        if self.network_faults:
            errors = [e for e in errors if "Failed to load resource" not in e]
        self.assertEqual(errors, [], "the browser's console reported errors")

    # What the page shows

    def wait(self, condition, message):
        return WebDriverWait(self.driver, WAIT_SECONDS, poll_frequency=0.05).until(
            lambda driver: condition(), message)

    def open(self, query=""):
        self.driver.get(self.service.url("/" + query))
        self.wait(lambda: self.cards_drawn(), "the style cards were not drawn")

    def element(self, selector):
        return self.driver.find_element(By.CSS_SELECTOR, selector)

    def text_of(self, selector):
        return self.element(selector).get_attribute("textContent")

    def type_name(self, name):
        box = self.element("#name")
        box.send_keys(Keys.CONTROL, "a")
        box.send_keys(Keys.DELETE)
        box.send_keys(name)

    def preview_query(self):
        """The query of the picture the preview shows, once it is loaded whole."""
        source = self.driver.execute_script(
            "const p = document.getElementById('preview');"
            "return p.complete && p.naturalWidth > 0 ? p.getAttribute('src') : null;")
        return urllib.parse.parse_qs(urllib.parse.urlsplit(source).query) if source else {}

    def previews(self, text, **parameters):
        query = self.preview_query()
        return bool(query) and query.get("text", [""]) == [text] and all(
            query.get(name) == [str(value)] for name, value in parameters.items())

    def cards_drawn(self, text=None):
        """Whether the six cards show the name (text, when given) in loaded pictures."""
        return self.driver.execute_script(
            "const images = [...document.querySelectorAll('.card img')];"
            "return images.length === 6 && images.every(i => i.complete && i.naturalWidth > 0"
            " && (arguments[0] === null || i.alt === arguments[0]));", text)

    def inked_pixels(self, selector):
        """How many pixels of each picture matched are not clear: the name is drawn."""
        return self.driver.execute_script("""
            return [...document.querySelectorAll(arguments[0])].map(image => {
              const canvas = document.createElement('canvas');
              canvas.width = image.naturalWidth;
              canvas.height = image.naturalHeight;
              const context = canvas.getContext('2d');
              context.drawImage(image, 0, 0);
              const pixels = context.getImageData(0, 0, canvas.width, canvas.height).data;
              let inked = 0;
              for (let i = 3; i < pixels.length; i += 4) if (pixels[i] > 128) ++inked;
              return inked;
            });""", selector)

    def lacking(self, text):
        """The styles velqua-sign says cannot draw text, by name."""
        listing = subprocess.run([SIGN, "--list-styles", "--text", text], capture_output=True,
                                 text=True, check=True, timeout=WAIT_SECONDS).stdout
        return {re.split(r"\s+", line.strip())[1] for line in listing.splitlines()
                if "cannot draw" in line}

    def axe_violations(self):
        self.driver.execute_script(Path(AXE).read_text("utf-8"))
        result = self.driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            axe.run(document, {runOnly: {type: 'tag',
                                         values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa']}})
              .then(r => done(r.violations.map(v => v.id + ': ' + v.nodes.map(n => n.target).join(' '))),
                    e => done(['axe failed: ' + e]));""")
        return result



class PageTest(BrowserCase):
    """The page in Chinese, as the browser's language is here."""

    def test_name_draws_the_preview_and_six_cards_marked_where_characters_lack(self):
        self.open()
        self.type_name(NAME)
        self.wait(lambda: self.previews(NAME) and self.cards_drawn(NAME), "王玥 was not drawn")
        self.assertTrue(all(count > 100 for count in self.inked_pixels(".card img")))
        self.assertGreater(self.inked_pixels("#preview")[0], 1000)

        lacking = self.lacking(NAME)
        self.assertTrue(lacking and len(lacking) < 6)
        cards = self.driver.find_elements(By.CSS_SELECTOR, ".card")
        for card in cards:
            name = card.find_element(By.CSS_SELECTOR, ".style-name").text
            badge = card.find_element(By.CSS_SELECTOR, ".badge")
            marks = card.find_element(By.CSS_SELECTOR, ".visually-hidden").get_attribute("textContent")
            with self.subTest(style=name):
                if name in lacking:
                    self.assertTrue(badge.is_displayed())
                    self.assertEqual(badge.text, "缺1字")
                    self.assertEqual(marks, "缺字：玥")
                    self.assertIn("缺字：玥", card.get_attribute("title"))
                else:
                    self.assertFalse(badge.is_displayed())
                    self.assertEqual(marks, "能写出整个姓名")
        whole = [c.find_element(By.CSS_SELECTOR, ".style-name").text for c in cards
                 if c.find_element(By.CSS_SELECTOR, ".style-name").text not in lacking]
        self.assertEqual(self.text_of("#coverage"), "缺字：玥 · 可完整显示：" + "、".join(whole))

        # The fill borrows what the chosen style lacks: the marks turn grey.
        self.element("#fill").click()
        self.wait(lambda: self.previews(NAME, fill=1), "the fill was not drawn")
        self.wait(lambda: "已用行书签补全：玥" in self.text_of("#coverage"), "the fill was not told")
        filled = self.driver.find_elements(By.CSS_SELECTOR, ".badge.filled")
        self.assertEqual(len(filled), len(lacking))
        self.assertEqual({b.text for b in filled}, {"补1字"})

    def test_typing_asks_once_after_a_pause(self):
        self.open()
        self.type_name("张三丰")
        self.wait(lambda: self.previews("张三丰") and self.cards_drawn("张三丰"), "张三丰 was not drawn")
        previews = [t for t in self.service.requests() if t.startswith("/v1/signature.png")
                    and "color=3" not in t]
        typed = [re.search(r"text=([^&]*)", t) for t in previews]
        self.assertEqual([m.group(1) for m in typed if m], ["张三丰"])
        self.assertEqual(self.driver.current_url, self.service.url("/?text=" + percent("张三丰")))

    def test_style_is_chosen_by_keyboard(self):
        self.open()
        self.element("#name").click()
        for _ in range(40):
            if self.driver.switch_to.active_element.get_attribute("name") == "style":
                break
            self.driver.switch_to.active_element.send_keys(Keys.TAB)
        focused = self.driver.switch_to.active_element
        self.assertEqual(focused.get_attribute("value"), "0", "Tab does not reach the style cards")
        card = self.element(".card:has(input:focus-visible)")
        self.assertEqual(card.value_of_css_property("outline-style"), "solid")

        focused.send_keys(Keys.ARROW_DOWN)
        # An empty name box draws the default name, which the address leaves out.
        self.wait(lambda: self.previews("", style=1), "the arrow key did not choose style 1")
        self.driver.switch_to.active_element.send_keys(Keys.ARROW_DOWN, Keys.ARROW_DOWN)
        self.wait(lambda: self.previews("", style=3), "the arrow keys did not choose style 3")
        self.driver.switch_to.active_element.send_keys(Keys.ENTER)
        self.assertEqual(self.driver.current_url, self.service.url("/?style=3"))
        checked = self.driver.find_elements(By.CSS_SELECTOR, ".card input:checked")
        self.assertEqual([c.get_attribute("value") for c in checked], ["3"])

    def test_downloads_are_velqua_sign_files(self):
        self.open("?" + urllib.parse.urlencode({"text": NAME, "style": 3, "dpi": 300, "trim": 1}))
        self.wait(lambda: self.previews(NAME, style=3) and self.cards_drawn(NAME), "王玥 was not drawn")
        expected = Path(self.folder.name) / "expected"
        expected.mkdir()
        for extension in ("png", "svg"):
            with self.subTest(format=extension):
                name = f"签名设计_{NAME}.{extension}"
                self.element(f"a[data-format='{extension}']").click()
                saved = self.downloads / name
                self.wait(saved.exists, f"{name} was not downloaded")
                subprocess.run([SIGN, "--text", NAME, "--style", "3", "--dpi", "300", "--trim",
                                "--output", str(expected / name)], check=True, timeout=WAIT_SECONDS,
                               capture_output=True)
                self.assertEqual(saved.read_bytes(), (expected / name).read_bytes())
        # GIF and BMP wait in the menu.
        menu = self.element("#more-formats")
        self.assertEqual(menu.find_elements(By.CSS_SELECTOR, "a[data-format]")[0].get_attribute("textContent"), "GIF")
        self.assertFalse(menu.get_property("open"))
        menu.find_element(By.TAG_NAME, "summary").send_keys(Keys.ENTER)
        self.assertTrue(menu.get_property("open"))
        self.assertTrue(self.element("a[data-format='bmp']").is_displayed())

    def test_address_opens_its_design(self):
        design = {"text": "张三", "style": 4, "color": 2, "size": 0, "dpi": 150, "stamp": 0, "fill": 1}
        self.open("?" + urllib.parse.urlencode(design))
        self.wait(lambda: self.previews("张三", style=4, color=2, size=0, stamp=0, fill=1),
                  "the address's design was not drawn")
        self.assertEqual(self.element("#name").get_attribute("value"), "张三")
        self.assertEqual(self.element("#color").get_attribute("value"), "2")
        self.assertEqual(self.element("#size").get_attribute("value"), "0")
        self.assertEqual(self.element("#dpi").get_attribute("value"), "150")
        self.assertFalse(self.element("#stamp").is_selected())
        self.assertTrue(self.element("#fill").is_selected())
        self.assertTrue(self.element(".card input[value='4']").is_selected())
        link = urllib.parse.parse_qs(urllib.parse.urlsplit(
            self.element("a[data-format='pdf']").get_attribute("href")).query)
        self.assertEqual(link["dpi"], ["150"])
        self.assertEqual(link["download"], ["1"])
        self.assertEqual(self.text_of("#size-text"), "图片尺寸：600 X 300")

    def test_page_passes_the_accessibility_check(self):
        self.open("?text=" + percent(NAME))
        self.wait(lambda: self.cards_drawn(NAME), "王玥 was not drawn")
        self.assertEqual(self.axe_violations(), [])

    def test_phone_width_has_no_horizontal_scroll(self):
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                    {"width": 360, "height": 780, "deviceScaleFactor": 2, "mobile": True})
        self.open("?text=" + percent("欧阳玥" * 8))
        self.wait(lambda: self.cards_drawn("欧阳玥" * 8), "the long name was not drawn")
        self.assertEqual(self.driver.execute_script("return window.innerWidth"), 360)
        self.element("#more-formats summary").click()
        overflow = self.driver.execute_script(
            "return document.documentElement.scrollWidth - document.documentElement.clientWidth")
        self.assertEqual(overflow, 0)
        self.assertEqual(self.axe_violations(), [])

    def test_page_is_lighter_than_60_kilobytes(self):
        self.open()
        weight = self.driver.execute_script(
            "return performance.getEntriesByType('navigation').concat("
            "performance.getEntriesByType('resource'))"
            ".filter(e => !e.name.includes('/v1/signature.') && !e.name.endsWith('/icon.png'))"
            ".reduce((sum, e) => sum + e.decodedBodySize, 0)")
        self.assertGreater(weight, 10_000)
        self.assertLess(weight, 60 * 1024)

    def test_page_is_served_with_a_strict_policy(self):
        with urllib.request.urlopen(self.service.url("/"), timeout=WAIT_SECONDS) as answer:
            policy = answer.headers["Content-Security-Policy"]
            self.assertIn("default-src 'self'", policy)
            self.assertNotIn("unsafe", policy)
            self.assertEqual(answer.headers["Content-Type"], "text/html; charset=utf-8")
            page = answer.read().decode("utf-8")
        # Every script is a file of the page's own; nothing comes from another host.
        self.assertNotRegex(page, r"<script(?![^>]*\bsrc=)")
        self.assertNotRegex(page, r"(src|href)=\"(https?:)?//")
        for path in re.findall(r"(?:src|href)=\"([^\"]+)\"", page):
            with urllib.request.urlopen(self.service.url("/" + path), timeout=WAIT_SECONDS) as answer:
                self.assertEqual(answer.status, 200, path)
        with self.assertRaises(urllib.error.HTTPError) as missing:
            urllib.request.urlopen(self.service.url("/index.html"), timeout=WAIT_SECONDS)
        self.assertEqual(missing.exception.code, 404)


class EnglishPageTest(BrowserCase):
    """The page under a browser that prefers English."""

    language = "en-US"

    def test_english_browser_gets_the_window_english_texts(self):
        self.open("?text=" + percent(NAME))
        self.driver.find_element(By.ID, "name")
        WebDriverWait(self.driver, WAIT_SECONDS).until(
            lambda d: "Missing: 玥" in d.find_element(By.ID, "coverage").get_attribute("textContent"))
        self.assertEqual(self.driver.execute_script("return document.documentElement.lang"), "en")
        self.assertEqual(self.driver.title, "Velqua Signature Design")
        self.assertEqual(self.driver.find_element(By.CSS_SELECTOR, "label[for='name']").text, "Name:")
        self.assertEqual(self.driver.find_element(By.CSS_SELECTOR, "#color option").text, "Classic")
        card = self.driver.find_elements(By.CSS_SELECTOR, ".card")[3]
        self.assertEqual(card.find_element(By.CSS_SELECTOR, ".style-name").text, "草书签")
        self.assertTrue(card.get_attribute("title").startswith("草书签 — cursive script"))
        badge = self.driver.find_elements(By.CSS_SELECTOR, ".card .badge")[0]
        self.assertEqual(badge.text, "1 missing")
        self.assertEqual(self.axe_violations(), [])


class FaultTest(BrowserCase):
    """The service busy or gone while the page is open: the message, the last
    picture kept, and the page carrying on once the service is back."""

    network_faults = True

    def show_then_restart(self, options):
        self.open("?text=" + percent(NAME))
        WebDriverWait(self.driver, WAIT_SECONDS).until(
            lambda d: self.previews(NAME), "王玥 was not drawn")
        self.service.stop()
        if options is not None:
            self.service.start(options)
        self.type_name("李四")

    def notice_then_recovery(self, notice):
        wait = WebDriverWait(self.driver, WAIT_SECONDS, poll_frequency=0.05)
        wait.until(lambda d: notice in d.find_element(By.ID, "notice").text, f"no notice '{notice}'")
        self.assertTrue(self.previews(NAME), "the last good picture was not kept")
        self.service.stop()
        self.service.start()
        wait.until(lambda d: self.previews("李四"), "the page did not try again")
        wait.until(lambda d: d.find_element(By.ID, "notice").text == "", "the notice stayed")

    def test_busy_service_is_told_and_waited_out(self):
        # Every picture is past a deadline this short: the service answers 503.
        self.show_then_restart(["--deadline", "0.001"])
        self.notice_then_recovery("签名服务正忙")

    def test_service_gone_is_told_and_waited_out(self):
        self.show_then_restart(None)
        self.notice_then_recovery("无法连接签名服务")


class TextsTest(unittest.TestCase):
    """The page's texts are the window's: each one the window has, in the
    window's translation; the page's own are none of the window's."""

    def test_window_texts_match_the_translation(self):
        translation = {}
        for message in ElementTree.parse(TRANSLATION).getroot().iter("message"):
            english = message.find("translation")
            forms = english.findall("numerusform")
            translation[message.findtext("source")] = forms[0].text if forms else english.text
        source = TEXTS.read_text("utf-8")
        tables = dict(re.findall(r"export const (k\w+English) = new Map\(\[(.*?)\n\]\);", source, re.S))
        pair = re.compile(r'\[("(?:[^"\\]|\\.)*"),\s*("(?:[^"\\]|\\.)*")\]')
        window = [tuple(map(json.loads, p)) for p in pair.findall(tables["kWindowEnglish"])]
        page = [tuple(map(json.loads, p)) for p in pair.findall(tables["kPageEnglish"])]
        self.assertGreater(len(window), 40)
        for chinese, english in window:
            with self.subTest(text=chinese):
                self.assertIn(chinese, translation)
                self.assertEqual(english, translation[chinese])
        for chinese, _ in page:
            self.assertNotIn(chinese, translation)


if __name__ == "__main__":
    unittest.main()
