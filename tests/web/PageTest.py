#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The designer's page in a real browser: headless Chromium driven by Selenium,
against velqua-server on a loopback port of its own, with axe-core injected
for the accessibility check. Each case starts its own service and browser and
stops both; every wait is bounded.

Run from CTest, which sets VELQUA_SERVER, VELQUA_SIGN, VELQUA_AXE and
VELQUA_TRANSLATION; one case alone: PageTest.py -k test_name."""

import http.server
import json
import os
import re
import signal
import subprocess
import tempfile
import threading
import time
import unittest
import urllib.error
import urllib.parse
import urllib.request
import xml.etree.ElementTree as ElementTree
from pathlib import Path

from selenium import webdriver
from selenium.webdriver.chrome.service import Service as DriverService
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select, WebDriverWait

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


class CatalogueProxy:
    """Stands between the browser and the service on a loopback port of its
    own, as a service whose catalogue has parameters more: it adds their rows
    to the catalogue, and takes them off the picture requests that carry
    them (the real service refuses what it does not know), keeping each
    request's parameter names. Everything else passes as it is."""

    def __init__(self, service, rows, after):
        self.service = service
        self.rows = rows
        self.after = after  # the row the new ones follow
        self.requested = []  # the parameter names of each picture request, in order
        proxy = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                proxy.answer(self)

            def log_message(self, *arguments):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.server.daemon_threads = True
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def stop(self):
        self.server.shutdown()
        self.server.server_close()

    def url(self, path="/"):
        return f"http://127.0.0.1:{self.server.server_address[1]}{path}"

    def answer(self, handler):
        parts = urllib.parse.urlsplit(handler.path)
        target = handler.path
        if parts.path.startswith(("/v1/signature.", "/v1/seal.")):
            pairs = urllib.parse.parse_qsl(parts.query, keep_blank_values=True)
            self.requested.append([name for name, _ in pairs])
            added = {row["name"] for row in self.rows}
            target = parts.path + "?" + urllib.parse.urlencode(
                [(n, v) for n, v in pairs if n not in added], quote_via=urllib.parse.quote)
        try:
            with urllib.request.urlopen(self.service.url(target), timeout=WAIT_SECONDS) as answer:
                status, headers, body = answer.status, answer.headers, answer.read()
        except urllib.error.HTTPError as error:
            status, headers, body = error.code, error.headers, error.read()
        if parts.path in ("/v1/catalogue", "/v1/styles") and status == 200:
            catalogue = json.loads(body)
            rows = catalogue["parameters"]
            at = next(i for i, row in enumerate(rows) if row["name"] == self.after) + 1
            rows[at:at] = self.rows
            body = json.dumps(catalogue, ensure_ascii=False).encode("utf-8")
        handler.send_response(status)
        for name in ("Content-Type", "Content-Disposition", "Content-Security-Policy",
                     "X-Missing-Characters", "X-Cut-Characters", "X-Ink-Contrast", "X-Ink-Like-Seal"):
            if headers[name]:
                handler.send_header(name, headers[name])
        handler.send_header("Content-Length", str(len(body)))
        handler.end_headers()
        handler.wfile.write(body)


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

    def catalogue(self):
        """The service's catalogue, as the page reads it."""
        with urllib.request.urlopen(self.service.url("/v1/catalogue"), timeout=WAIT_SECONDS) as answer:
            return json.load(answer)

    def values(self, parameter):
        """The names of a parameter's values, in the catalogue's order."""
        row = next(p for p in self.catalogue()["parameters"] if p["name"] == parameter)
        return [value["name"] for value in row["values"]]

    def checked(self, name):
        """The values of the radio buttons called name that are checked."""
        return [r.get_attribute("value") for r in
                self.driver.find_elements(By.CSS_SELECTOR, f"input[type='radio'][name='{name}']:checked")]

    def sign(self, *arguments):
        """What velqua-sign prints."""
        return subprocess.run([SIGN, *arguments], check=True, timeout=WAIT_SECONDS, capture_output=True,
                              text=True).stdout

    def canonical_address(self, design):
        """The page's address of a design ("text=王玥&stamp=0") as velqua-sign writes its
        canonical query, in the link it signs."""
        key = Path(self.folder.name) / "url.key"
        if not key.exists():
            key.write_bytes(b"a key of forty bytes for the test only!!")
        link = self.sign("--sign-url", str(key), "--design", design).strip()
        query = re.sub(r"&?sig=[0-9a-f]+$", "", urllib.parse.urlsplit(link).query)
        return self.service.url("/?" + query if query else "/")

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
                    and "color=透明背景" not in t]
        typed = [re.search(r"text=([^&]*)", t) for t in previews]
        self.assertEqual([m.group(1) for m in typed if m], ["张三丰"])
        self.assertEqual(self.driver.current_url, self.service.url("/?text=" + percent("张三丰")))

    def test_style_is_chosen_by_keyboard(self):
        styles = self.values("style")
        self.open()
        self.element("#name").click()
        for _ in range(40):
            if self.driver.switch_to.active_element.get_attribute("name") == "style":
                break
            # Keys pressed on the page, not typed into an element: ChromeDriver sets a colour
            # input's value from what is typed into it.
            ActionChains(self.driver).send_keys(Keys.TAB).perform()
        focused = self.driver.switch_to.active_element
        self.assertEqual(focused.get_attribute("value"), styles[0], "Tab does not reach the style cards")
        card = self.element(".card:has(input:focus-visible)")
        self.assertEqual(card.value_of_css_property("outline-style"), "solid")

        focused.send_keys(Keys.ARROW_DOWN)
        # An empty name box draws the default name, which the address leaves out.
        self.wait(lambda: self.previews("", style=styles[1]), "the arrow key did not choose style 1")
        self.driver.switch_to.active_element.send_keys(Keys.ARROW_DOWN, Keys.ARROW_DOWN)
        self.wait(lambda: self.previews("", style=styles[3]), "the arrow keys did not choose style 3")
        self.driver.switch_to.active_element.send_keys(Keys.ENTER)
        self.assertEqual(self.driver.current_url, self.service.url("/?style=" + percent(styles[3])))
        self.assertEqual(self.checked("style"), [styles[3]])

    def test_downloads_are_velqua_sign_files(self):
        self.open("?" + urllib.parse.urlencode({"text": NAME, "style": 3, "dpi": 300, "trim": 1}))
        self.wait(lambda: self.previews(NAME, style=self.values("style")[3]) and self.cards_drawn(NAME),
                  "王玥 was not drawn")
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
        # Indexes and the stamp's older switch, as the page wrote addresses before the name seal.
        design = {"text": "张三", "style": 4, "color": 2, "size": 0, "dpi": 150, "stamp": 0, "fill": 1}
        self.open("?" + urllib.parse.urlencode(design))
        style, color = self.values("style")[4], self.values("color")[2]
        self.wait(lambda: self.previews("张三", style=style, color=color, size="small", stamp="none",
                                        fill=1),
                  "the address's design was not drawn")
        self.assertEqual(self.element("#name").get_attribute("value"), "张三")
        self.assertEqual(self.element("#color").get_attribute("value"), color)
        self.assertEqual(self.checked("size"), ["small"])
        self.assertEqual(self.element("#dpi").get_attribute("value"), "150")
        self.assertEqual(self.checked("stamp"), ["none"])
        self.assertTrue(self.element("#fill").is_selected())
        self.assertEqual(self.checked("style"), [style])
        # The address is rewritten in the canonical form, as velqua-sign writes it.
        self.assertEqual(self.driver.current_url, self.canonical_address(urllib.parse.urlencode(design)))
        link = urllib.parse.parse_qs(urllib.parse.urlsplit(
            self.element("a[data-format='pdf']").get_attribute("href")).query)
        self.assertEqual(link["dpi"], ["150"])
        self.assertEqual(link["download"], ["1"])
        self.assertEqual(self.text_of("#size-text"), "图片尺寸：600 X 300")

    def test_address_with_an_ink_and_the_name_seal_shows_them_and_saves_velqua_sign_files(self):
        design = f"text={NAME}&ink=vermilion&stamp=name&seal_cut=baiwen"
        self.open("?" + urllib.parse.quote(design, safe="=&"))
        self.wait(lambda: self.previews(NAME, ink="vermilion", stamp="name", seal_cut="baiwen")
                  and self.cards_drawn(NAME), "the address's design was not drawn")
        for name, value in (("ink", "vermilion"), ("stamp", "name"), ("seal_cut", "baiwen")):
            with self.subTest(choice=name):
                self.assertEqual(self.checked(name), [value])
        self.assertEqual(self.driver.current_url, self.canonical_address(design))

        expected = Path(self.folder.name) / "expected"
        expected.mkdir()
        # The picture, and the seal alone, saved under the names the window proposes.
        cases = (("a[data-format='png']", f"签名设计_{NAME}.png", []),
                 ("a[data-seal-format='png']", f"印章_{NAME}.png", ["--seal-only"]),
                 ("a[data-seal-format='svg']", f"印章_{NAME}.svg", ["--seal-only"]))
        for selector, name, options in cases:
            with self.subTest(download=name):
                self.element(selector).click()
                saved = self.downloads / name
                self.wait(saved.exists, f"{name} was not downloaded")
                self.sign("--design", design, *options, "--output", str(expected / name))
                self.assertEqual(saved.read_bytes(), (expected / name).read_bytes())

    def test_changing_a_choice_rewrites_the_address_in_canonical_form(self):
        # Older spellings, out of order and in any case: the page writes them as velqua-sign does.
        design = {"stamp": "0", "style": "4", "text": NAME, "ink": "VERMILION"}

        def query():
            return urllib.parse.urlencode(design, quote_via=urllib.parse.quote)

        self.open("?" + query())
        self.wait(lambda: self.driver.current_url == self.canonical_address(query()),
                  "the address was not written in canonical form")
        self.assertFalse(self.element("#seal-downloads").is_displayed())
        steps = (
            ("color", "白底黑字", lambda: Select(self.element("#color")).select_by_value("白底黑字")),
            ("size", "small", lambda: self.element("input[name='size'][value='small']").click()),
            ("trim", "1", lambda: self.element("#trim").click()),
            ("stamp", "name", lambda: self.element("input[name='stamp'][value='name']").click()),
            # What the browser's colour picker does when a colour is chosen in it.
            ("ink", "#C0FFEE", lambda: self.driver.execute_script(
                "const picker = document.querySelector('#ink input[type=color]');"
                "picker.value = '#c0ffee';"
                "picker.dispatchEvent(new Event('change', {bubbles: true}));")),
            ("ink", "style", lambda: self.element("input[name='ink'][value='style']").click()),
            ("seal_cut", "baiwen", lambda: self.element("input[name='seal_cut'][value='baiwen']").click()),
        )
        for name, value, act in steps:
            with self.subTest(change=f"{name}={value}"):
                act()
                design[name] = value
                expected = self.canonical_address(query())
                self.wait(lambda: self.driver.current_url == expected,
                          f"the address after {name}={value} is not {expected}")
        self.assertEqual(self.checked("ink"), ["style"])
        self.assertTrue(self.element("#seal-downloads").is_displayed())
        # Every choice goes into the picture's request, in the catalogue's order.
        self.wait(lambda: self.previews(NAME, seal_cut="baiwen"), "the last change was not drawn")
        drawn = urllib.parse.parse_qsl(urllib.parse.urlsplit(
            self.element("#preview").get_attribute("src")).query)
        self.assertEqual([name for name, _ in drawn], [p["name"] for p in self.catalogue()["parameters"]])
        self.element("input[name='stamp'][value='maker']").click()
        self.wait(lambda: not self.element("#seal-downloads").is_displayed(),
                  "the seal alone is offered without the name seal")

    def test_an_ink_hard_to_read_is_said_under_the_inks_until_it_reads(self):
        self.open("?" + urllib.parse.urlencode({"color": "黑底白字", "ink": "blue-black"}))
        note = self.element("#ink-note")
        self.assertEqual(self.element("#ink").get_attribute("aria-describedby"), "ink-note")
        self.assertEqual(note.find_element(By.XPATH, "..").get_attribute("id"), "ink")
        steps = (
            ("blue-black on black", (), "墨色难以看清：与底色的对比度仅 1.4:1"),
            ("the style's own", ("input[name='ink'][value='style']",), ""),
            ("vermilion beside the name seal",
             ("input[name='ink'][value='vermilion']", "input[name='stamp'][value='name']"),
             "墨色与红色印章相近，印章难以分辨"),
        )
        for step, choices, said in steps:
            with self.subTest(step=step):
                for choice in choices:
                    self.element(choice).click()
                self.wait(lambda: self.text_of("#ink-note") == said and note.is_displayed() == bool(said),
                          f"the note is not '{said}'")

    def test_page_passes_the_accessibility_check(self):
        self.open("?stamp=name&text=" + percent(NAME))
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
        # The choices are labelled with the catalogue's English.
        catalogue = self.catalogue()["parameters"]
        stamp = next(p for p in catalogue if p["name"] == "stamp")
        self.assertEqual(self.text_of("#stamp legend"), stamp["label"]["en"])
        self.assertEqual([label.text for label in self.driver.find_elements(By.CSS_SELECTOR, "#stamp label")],
                         [value["label"]["en"] for value in stamp["values"]])
        self.assertEqual(self.text_of("label[for='dpi']"), "Print Resolution")
        self.assertEqual(self.text_of("#styles legend"), "Style")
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


class CatalogueControlsTest(BrowserCase):
    """The controls are the catalogue's: a service listing parameters the page
    has never heard of gets a control for each, labelled in the page's
    language, read from and written to the address in the catalogue's order,
    and sent with every picture."""

    ROWS = [
        {"name": "paper", "kind": "choice", "label": {"zh": "纸张", "en": "Paper"},
         "help": "The paper the name is written on.", "default": "plain",
         "values": [{"name": "plain", "label": {"zh": "素纸", "en": "Plain"}},
                    {"name": "rice", "label": {"zh": "宣纸", "en": "Rice Paper"}}]},
        {"name": "gilded", "kind": "switch", "label": {"zh": "描金", "en": "Gilded"},
         "help": "The strokes are edged in gold.", "default": "0",
         "values": [{"name": "0"}, {"name": "1"}]},
    ]

    def setUp(self):
        super().setUp()
        self.proxy = CatalogueProxy(self.service, self.ROWS, after="ink")
        self.addCleanup(self.proxy.stop)

    def test_parameters_the_page_never_heard_of_get_controls(self):
        self.driver.get(self.proxy.url(f"/?text={percent(NAME)}&paper=rice"))
        self.wait(lambda: self.cards_drawn(NAME), "王玥 was not drawn")
        paper = self.element("fieldset#paper")
        self.assertEqual(paper.find_element(By.TAG_NAME, "legend").text, "纸张")
        radios = paper.find_elements(By.CSS_SELECTOR, "label")
        self.assertEqual([r.text for r in radios], ["素纸", "宣纸"])
        self.assertEqual([r.find_element(By.TAG_NAME, "input").get_attribute("value") for r in radios],
                         ["plain", "rice"])
        self.assertEqual(self.checked("paper"), ["rice"])
        gilded = self.element("#gilded")
        self.assertEqual(gilded.find_element(By.XPATH, "..").text, "描金")
        self.assertFalse(gilded.is_selected())
        # The address holds a new choice where the catalogue puts it, and leaves it out at its
        # default.
        self.assertEqual(self.driver.current_url, self.proxy.url(f"/?text={percent(NAME)}&paper=rice"))
        gilded.click()
        self.element("input[name='paper'][value='plain']").click()
        self.wait(lambda: self.driver.current_url == self.proxy.url(f"/?text={percent(NAME)}&gilded=1"),
                  "the new choices were not written in the address")
        self.wait(lambda: self.previews(NAME, paper="plain", gilded=1), "the new choices were not drawn")
        # Every picture the page asked for carried every choice, in the catalogue's order.
        names = [p["name"] for p in self.catalogue()["parameters"]]
        at = names.index("ink") + 1
        order = names[:at] + ["paper", "gilded"] + names[at:]
        self.assertTrue(self.proxy.requested)
        for requested in self.proxy.requested:
            self.assertEqual(requested, order)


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
        # Every entry of each table is read: one opens each of its lines but the continued ones.
        for table, pairs in (("kWindowEnglish", window), ("kPageEnglish", page)):
            self.assertEqual(len(pairs), len(re.findall(r'^  \["', tables[table], re.M)), table)
        self.assertGreater(len(window), 30)
        for chinese, english in window:
            with self.subTest(text=chinese):
                self.assertIn(chinese, translation)
                self.assertEqual(english, translation[chinese])
        for chinese, _ in page:
            self.assertNotIn(chinese, translation)


if __name__ == "__main__":
    unittest.main()
