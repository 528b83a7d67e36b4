#!/usr/bin/env python3
"""The site as a person uses it, in a real browser (headless Chromium).

    html_browser.py ZEB SOURCE_DIR

On the site of the bundled examples: a function of the table of contents,
clicked, lands on its definition's line; a call in a listing, clicked,
lands on the callee's definition; part of a name typed in the search box
finds it, and Enter follows the first result; a definition's name leads to
its callers and callees; and no page logs a script error. A missing tool
prints "SKIPPED: <reason>"."""
import os
import shutil
import subprocess
import sys
import tempfile


def skip(reason):
    print(f"SKIPPED: {reason}")
    sys.exit(0)


try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    from selenium.webdriver.support.ui import WebDriverWait
except ImportError:
    skip("python3-selenium is not installed (Debian package: python3-selenium)")

CHROMIUM = shutil.which("chromium")
DRIVER = shutil.which("chromedriver")
if not CHROMIUM:
    skip("chromium is not installed (Debian package: chromium)")
if not DRIVER:
    skip("chromedriver is not installed (Debian package: chromium-driver)")


def browser(profile):
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for flag in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--window-size=1280,900", f"--user-data-dir={profile}"):
        options.add_argument(flag)
    if os.geteuid() == 0:  # (the sandbox cannot be set up for root)
        options.add_argument("--no-sandbox")
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    return webdriver.Chrome(service=Service(DRIVER), options=options)


class Failure(Exception):
    pass


def check(condition, what):
    if not condition:
        raise Failure(what)


def arrive(driver, where):
    """Waits until the address holds where; the number and text of its line."""
    WebDriverWait(driver, 5).until(lambda d: where in d.current_url)
    return target_line(driver)


def target_line(driver):
    """The number and text of the line the address points at."""
    anchor = driver.execute_script("return location.hash.slice(1)")
    check(anchor.startswith("L"), f"{driver.current_url} points at no line")
    text = driver.execute_script(
        "var a = document.getElementById(arguments[0]); var t = '';"
        "for (var n = a.nextSibling; n && !(n.nodeName == 'A' && n.id); n = n.nextSibling)"
        "  t += n.textContent;"
        "return t;", anchor)
    # the line is where the reader is looking: within the window, below the
    # bar that stays at its top
    top = driver.execute_script(
        "return document.getElementById(arguments[0]).getBoundingClientRect().top", anchor)
    bar = driver.execute_script("return document.querySelector('header').getBoundingClientRect().bottom")
    height = driver.execute_script("return window.innerHeight")
    check(bar <= top < height, f"line {anchor} is not in view (top {top}, the bar ends at {bar})")
    return int(anchor[1:]), text


def no_script_errors(driver, where):
    errors = [e for e in driver.get_log("browser") if e["level"] == "SEVERE"]
    check(not errors, f"{where}: the console says {errors}")


def run(driver, site):
    index = "file://" + os.path.join(site, "index.html")
    driver.get(index)
    no_script_errors(driver, "index.html")
    check(driver.title.startswith("TALLY"), f"the title is {driver.title!r}")

    # a function of the table of contents
    link = driver.find_element(By.XPATH, "//div[@class='toc']//a[text()='table_add']")
    link.click()
    line, text = arrive(driver, "table.c.html")
    check("table_add" in text and "(" in text, f"table_add's line {line} is {text!r}")
    no_script_errors(driver, "table.c.html")
    print(f"ok: the table of contents leads to table_add, line {line}")

    # a call in a listing: main calls table_init in another file
    driver.get("file://" + os.path.join(site, "src", "main.c.html"))
    call = driver.find_element(By.XPATH, "//pre[@class='code']/a[not(@id)][text()='table_init']")
    call.click()
    line, text = arrive(driver, "table.c.html#L")
    check("table_init" in text, f"the call leads to line {line}: {text!r}")
    print(f"ok: the call of table_init leads to its definition, table.c line {line}")

    # a definition's name shows its callers and callees
    driver.find_element(By.XPATH, "//pre[@class='code']/a[@class='df'][text()='table_init']").click()
    panel = driver.find_element(By.CSS_SELECTOR, "section.def:target")
    check("Called by" in panel.text and "main" in panel.text, f"the panel says {panel.text!r}")
    caller = panel.find_element(By.XPATH, ".//a[text()='main']")
    caller.click()
    line, text = arrive(driver, "main.c.html#L")
    check("main" in text, f"the caller main is at line {line}: {text!r}")
    print(f"ok: table_init's panel leads to its caller main, line {line}")

    # the search box: part of a name, then Enter
    driver.get(index)
    box = driver.find_element(By.CSS_SELECTOR, "#search input")
    check(box.is_displayed(), "the search box is not shown")
    box.send_keys("count_wo")
    WebDriverWait(driver, 5).until(
        lambda d: d.find_elements(By.CSS_SELECTOR, "#search .hits li a"))
    first = driver.find_element(By.CSS_SELECTOR, "#search .hits li a")
    check(first.text.startswith("count_words"), f"the first result is {first.text!r}")
    box.send_keys(Keys.ENTER)
    line, text = arrive(driver, "words.c.html#L")
    check("count_words" in text, f"the search leads to line {line}: {text!r}")
    no_script_errors(driver, "the search")
    print(f"ok: typing count_wo finds count_words, Enter leads to words.c line {line}")

    # a file in the search: its page
    driver.get(index)
    box = driver.find_element(By.CSS_SELECTOR, "#search input")
    box.send_keys("report.c")
    WebDriverWait(driver, 5).until(
        lambda d: d.find_elements(By.CSS_SELECTOR, "#search .hits li a"))
    driver.find_element(By.CSS_SELECTOR, "#search .hits li a").click()
    WebDriverWait(driver, 5).until(lambda d: d.current_url.endswith("report.c.html"))
    print("ok: typing report.c finds the file's page")

    # every page without a script error
    for page in ["maps.html"] + ["src/" + p for p in sorted(os.listdir(os.path.join(site, "src")))]:
        driver.get("file://" + os.path.join(site, page))
        no_script_errors(driver, page)
    print("ok: no page logs a script error")


def main():
    zeb, source = os.path.abspath(sys.argv[1]), sys.argv[2]
    with tempfile.TemporaryDirectory() as work:
        examples = os.path.join(work, "examples")
        shutil.copytree(os.path.join(source, "examples"), examples)
        site = os.path.join(work, "site")
        subprocess.run([zeb, "--modern", "--html=" + site, "-hheader.txt", "-@files.lst"], cwd=examples,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, check=True,
                       env=dict(os.environ, SOURCE_DATE_EPOCH="0"))
        profile = os.path.join(work, "profile")
        os.mkdir(profile)
        driver = browser(profile)
        try:
            run(driver, site)
        except Failure as failure:
            print(f"FAILED: {failure}", file=sys.stderr)
            return 1
        finally:
            driver.quit()
    return 0


if __name__ == "__main__":
    sys.exit(main())
