#!/usr/bin/env python3
"""kqcss preview pages in a real browser: every card's samples carry the computed style of the
rule the export writes (and the "as written" ones that of the sheet's rules), the contents link
every style, the styles that lose something come first, the page is not blank, a family in code
page 932 reads right on the written-back side and on a Shift-JIS sheet's own, CJK sample text
is drawn with a CJK font, the sample prints on a few pages, and a hostile sheet runs nothing,
adds no element and loads nothing.

    preview_test.py KQCSS SAMPLE.css [CORPUS_DIR [CORPUS_SOURCES]]

CORPUS_DIR is a folder of sheets, read when it is there; CORPUS_SOURCES the list of sheets that
Debian packages install (tests/data/corpus-sources.txt), of which those on this machine are read.
"""

import base64
import glob
import http.server
import json
import os
import pathlib
import re
import subprocess
import sys
import tempfile
import threading

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import devtools  # noqa: E402

# What a sample must share with a probe styled by the exported rule itself.
COMPARED = ["font-family", "font-size", "font-weight", "font-style", "color", "background-color",
            "text-align", "margin-top", "margin-right", "margin-bottom", "margin-left"]

failures = []


def fail(message):
    failures.append(message)
    print("FAIL:", message)


def run_kqcss(kqcss, *args):
    done = subprocess.run([kqcss, *args], capture_output=True)
    if done.returncode != 0:
        raise RuntimeError(f"kqcss {' '.join(args)}: {done.returncode}: {done.stderr.decode()}")
    return done.stdout


def exported_rules(css):
    """selector -> [(property, value)] of the export's text: "SEL {", "\tNAME: VALUE;", "}"."""
    rules, current = {}, None
    for line in css.decode("latin-1").split("\r\n"):
        if line.endswith(" {"):
            current = rules.setdefault(line[:-2], [])
        elif line.startswith("\t") and current is not None:
            name, _, value = line[1:].partition(": ")
            current.append((name, value.rstrip(";").strip()))
        elif line == "}":
            current = None
    return rules


# Reads both samples of every card; a probe beside each sample, styled through the CSSOM with the
# rule it should show, gives the values the sample must have.
CARD_SCRIPT = r"""
(() => {
  const compared = %(compared)s;
  const expected = %(expected)s;
  const styleOf = (sample, declarations) => {
    const probe = document.createElement(sample.tagName);
    for (const [property, value] of declarations) {
      const important = / !important$/.test(value);
      probe.style.setProperty(property, value.replace(/ !important$/, ''), important ? 'important' : '');
    }
    sample.parentNode.insertBefore(probe, sample);
    const got = getComputedStyle(sample), want = getComputedStyle(probe);
    const mismatches = [];
    for (const property of compared) {
      if (got.getPropertyValue(property) !== want.getPropertyValue(property)) {
        mismatches.push([property, got.getPropertyValue(property), want.getPropertyValue(property)]);
      }
    }
    probe.remove();
    return mismatches;
  };
  const declarationsOf = (pre, notDrawn) => pre.textContent.split('\n')
      .map(line => { const drawn = / \/\* drawn as (.*) \*\/$/.exec(line);
                     line = line.replace(/ \/\* drawn as .* \*\/$/, '').replace(/;$/, '');
                     return [line, drawn]; })
      .filter(([line]) => line && !notDrawn.has(line))
      .map(([line, drawn]) => { const at = line.indexOf(': ');
                                return [line.slice(0, at), drawn ? drawn[1] : line.slice(at + 2)]; });
  const notDrawnAfter = (pre) => {
    const next = pre.nextElementSibling;
    return new Set(next && next.matches('.notdrawn')
        ? [...next.querySelectorAll('code')].map(c => c.textContent) : []);
  };
  const ruleOf = (figure) => {
    const rule = figure.querySelector('pre.rule');
    return declarationsOf(rule, notDrawnAfter(rule));
  };
  // The sheet's rules a written sample is drawn with, wherever the page shows them.
  const writtenOf = (sample) => sample.dataset.rules.split(' ').flatMap(id => {
    const pre = document.querySelector(`pre[data-rule="${id}"]`);
    return declarationsOf(pre, notDrawnAfter(pre));
  });
  return [...document.querySelectorAll('article.card')].map(card => {
    const name = card.querySelector('h2 .name').textContent;
    const back = card.querySelector('[data-side=back]');
    const written = card.querySelector('[data-side=written]');
    const result = {name, back: null, written: null, notDrawn: [],
                    kind: card.querySelector('h2 .kind').textContent};
    const rule = expected[name.replace(/ /g, '_')];
    if (back && rule) result.back = styleOf(back, rule);
    if (back && !rule) result.back = 'no exported rule';
    if (written) {
      result.written = styleOf(written, writtenOf(written));
      result.notDrawn = written.dataset.rules.split(' ').flatMap(id => {
        const pre = document.querySelector(`pre[data-rule="${id}"]`);
        return [...notDrawnAfter(pre)];
      });
    } else if (card.querySelector('figure.written .none')) {
      result.written = [];
    }
    return result;
  });
})()
"""


# The contents against the cards: every card and every left-out style has its link, and the cards
# that lose something or change in meaning stand before the others.
CONTENTS_SCRIPT = r"""
(() => {
  const toc = document.querySelector('nav.toc');
  const links = new Set([...toc.querySelectorAll('a[href^="#"]')].map(a => a.getAttribute('href')));
  const cards = [...document.querySelectorAll('article.card')];
  const unlinked = cards.filter(c => !links.has('#' + c.id)).map(c => c.id);
  const rows = [...document.querySelectorAll('#left-out tr[id]')];
  const unlinkedRows = rows.filter(r => !links.has('#' + r.id)).map(r => r.id);
  const dead = [...links].filter(h => !document.getElementById(h.slice(1)));
  const fates = cards.map(c => c.dataset.fate);
  const firstKept = fates.findIndex(f => f === 'f-kept' || f === 'f-rewritten');
  const lateLoss = firstKept < 0 ? -1 : fates.slice(firstKept).findIndex(f => f === 'f-lost' || f === 'f-changed');
  const top = toc.getBoundingClientRect().top + window.scrollY;
  const firstCard = cards.length ? cards[0].getBoundingClientRect().top + window.scrollY : 1e9;
  return {cards: cards.length, entries: toc.querySelectorAll('li').length, unlinked, unlinkedRows,
          dead, lateLoss, losses: fates.filter(f => f === 'f-lost' || f === 'f-changed').length,
          tocFirst: top < firstCard,
          topLosses: document.querySelectorAll('#losses li a').length};
})()
"""


def check_contents(page, label):
    seen = page.evaluate(CONTENTS_SCRIPT)
    if seen["unlinked"] or seen["unlinkedRows"]:
        fail(f"{label}: the contents do not link {seen['unlinked'][:5]} {seen['unlinkedRows'][:5]}")
    if seen["dead"]:
        fail(f"{label}: the contents link to nothing: {seen['dead'][:5]}")
    if seen["lateLoss"] >= 0:
        fail(f"{label}: a style that loses something stands after one that keeps its meaning")
    if not seen["tocFirst"]:
        fail(f"{label}: the contents come after the cards")
    if seen["losses"] and not seen["topLosses"]:
        fail(f"{label}: {seen['losses']} styles lose something, but no loss links to one")
    return seen


def not_blank(png, label):
    width, height, rows = devtools.png_pixels(png)
    counts = {}
    for row in rows[::2]:
        for pixel in row[::2]:
            counts[pixel] = counts.get(pixel, 0) + 1
    total = sum(counts.values())
    background = max(counts.values())
    if len(counts) < 8 or total - background < total // 50:
        fail(f"{label}: the screenshot is blank ({len(counts)} colours, "
             f"{total - background} of {total} pixels off the background)")


SCHEME_SCRIPT = r"""
(() => {
  const background = e => getComputedStyle(e).backgroundColor;
  return {body: background(document.body), paper: background(document.querySelector('.paper')),
          card: getComputedStyle(document.querySelector('article.card')).breakInside,
          sample: getComputedStyle(document.querySelector('[data-side=back]')).color};
})()
"""


def check_schemes(page, label):
    """Dark and print media change the page around the samples, never the samples."""
    def emulate(media, scheme):
        page.browser.send("Emulation.setEmulatedMedia", {
            "media": media, "features": [{"name": "prefers-color-scheme", "value": scheme}],
        }, session=page.session)
        return page.evaluate(SCHEME_SCRIPT)

    light, dark, printed = emulate("", "light"), emulate("", "dark"), emulate("print", "dark")
    emulate("", "light")
    if light["body"] == dark["body"]:
        fail(f"{label}: the dark scheme keeps the light background {light['body']}")
    for name, seen in (("light", light), ("dark", dark), ("print", printed)):
        if seen["paper"] != "rgb(255, 255, 255)" or seen["sample"] != light["sample"]:
            fail(f"{label}: the samples change in the {name} scheme: {seen}")
    if printed["body"] not in ("rgb(255, 255, 255)", "rgba(0, 0, 0, 0)") or \
            printed["card"] != "avoid":
        fail(f"{label}: printing keeps a coloured page or breaks cards: {printed}")


def check_cards(browser, kqcss, sheet, work, sample):
    label = pathlib.Path(sheet).name
    page_file = pathlib.Path(work) / (label + ".html")
    run_kqcss(kqcss, "preview", sheet, "-o", str(page_file))
    expected = exported_rules(run_kqcss(kqcss, "convert", sheet, "--memory"))
    page = browser.open(page_file.as_uri())
    try:
        cards = page.evaluate(CARD_SCRIPT % {"compared": json.dumps(COMPARED),
                                             "expected": json.dumps(expected)})
        if not cards:
            fail(f"{label}: no card")
        backs = 0
        for card in cards:
            where = f"{label}: {card['name']!r}"
            if card["back"] == "no exported rule":
                fail(f"{where}: a written-back sample without a rule in the export")
            elif card["back"]:
                fail(f"{where}: the written-back sample differs from the exported rule: "
                     f"{card['back']}")
            elif card["back"] is not None:
                backs += 1
            if card["written"] is None:
                fail(f"{where}: no as-written sample")
            elif card["written"]:
                fail(f"{where}: the as-written sample differs from its declarations: "
                     f"{card['written']}")
        if backs == 0:
            fail(f"{label}: no written-back sample was compared")
        exported_with_cards = sum(1 for card in cards if card["name"].replace(" ", "_") in expected)
        if exported_with_cards != len(expected):
            fail(f"{label}: {len(expected)} exported rules but {exported_with_cards} cards show one")
        if sample:
            # Everything the sample sheet writes that shapes text is drawn.
            for card in cards:
                for text in card["notDrawn"]:
                    if not text.split(":")[0] in ("display", "page-break-after", "widows",
                                                 "orphans"):
                        fail(f"{label}: {card['name']}: not drawn: {text}")
            kinds = {card["name"]: card["kind"] for card in cards}
            for name, kind in (("h1", "paragraph style"), ("em", "character style"),
                               ("td.amount", "table-cell style")):
                if kinds.get(name) != kind:
                    fail(f"{label}: {name} is shown as {kinds.get(name)!r}, not {kind!r}")
        contents = check_contents(page, label)
        not_blank(page.screenshot(), label)
        if sample:
            check_schemes(page, label)
            pages = printed_pages(page)
            if not 1 <= pages <= 4:
                fail(f"{label}: the print takes {pages} pages")
            print(f"ok: {label}: prints on {pages} pages")
        others = [url for url in page.requested_urls() if url != page_file.as_uri()]
        if others:
            fail(f"{label}: the page asked for {others}")
    finally:
        page.close()
    print(f"ok: {label}: {len(cards)} cards, {backs} written-back samples compared, "
          f"{contents['entries']} entries in the contents, {contents['losses']} losing first")


def printed_pages(page):
    """The pages of the page printed, as chromium --print-to-pdf makes them (A4)."""
    data = page.browser.send("Page.printToPDF", {"paperWidth": 8.27, "paperHeight": 11.69},
                             session=page.session)["data"]
    pdf = base64.b64decode(data)
    return len(re.findall(rb"/Type\s*/Page(?!s)", pdf))


HOSTILE = """@import url(http://127.0.0.1:{port}/import.css);
@import "http://127.0.0.1:{port}/import2.css";
p.x<img src=http://127.0.0.1:{port}/img.png onerror="window.kqHostile=1"> {{ color: green }}
p.b {{ font-family: "</style><script>window.kqHostile=2</script>", serif; color: blue }}
p.c {{ background: url(javascript:window.kqHostile=3) red;
       background-image: url(http://127.0.0.1:{port}/bg.png); color: red }}
p.d {{ width: expression(window.kqHostile=4); color: expression(alert(1));
       font-family: x\\22\\3c script\\3e; margin-left: 1cm }}
p.e"onmouseover="window.kqHostile=5 {{ color: "red"; font-family: 'a"b' }}
p.f {{ font-family: "</style><link rel=stylesheet href=http://127.0.0.1:{port}/link.css>" }}
p.g {{ color: red; }} </style><script>window.kqHostile=6</script>
p.h {{ list-style: url(http://127.0.0.1:{port}/li.png); font-family: '}}</style>' }}
p.i {{ font-family: "\\3c/style\\3e\\3cscript\\3ewindow.kqHostile=7\\3c/script\\3e"; color: red }}
p.j {{ color: red; background-color: rgb(1,2,3) url(http://127.0.0.1:{port}/rgb.png) }}
p.k {{ font-size: 12pt; font-family: "@import", 'url(x)' }}
"""

# Every element the writer makes; anything else in the page came from the sheet.
PAGE_TAGS = {"HTML", "HEAD", "META", "TITLE", "STYLE", "BODY", "HEADER", "H1", "H2", "H3", "P",
             "SPAN", "SECTION", "DL", "DIV", "DT", "DD", "ARTICLE", "FIGURE", "FIGCAPTION",
             "PRE", "CODE", "UL", "LI", "TABLE", "TBODY", "TR", "TH", "TD", "NAV", "OL", "A",
             "SMALL", "DETAILS", "SUMMARY"}
PAGE_ATTRIBUTES = {"lang", "charset", "http-equiv", "content", "name", "class", "id", "href",
                   "data-style", "data-side", "data-fate", "data-rules", "data-rule", "data-item"}

DOM_SCRIPT = r"""
(() => ({
  hostile: typeof window.kqHostile,
  tags: [...new Set([...document.querySelectorAll('*')].map(e => e.tagName))],
  attributes: [...new Set([...document.querySelectorAll('*')]
                 .flatMap(e => [...e.attributes].map(a => a.name)))],
  sheets: document.styleSheets.length,
  imports: [...document.styleSheets].flatMap(s => [...s.cssRules])
             .filter(r => r.type !== CSSRule.STYLE_RULE && r.type !== CSSRule.MEDIA_RULE).length,
  images: [...document.styleSheets].flatMap(s => [...s.cssRules])
            .filter(r => r.style && [...r.style].some(p => /url\(|image\(/.test(
                      r.style.getPropertyValue(p).replace(/"(?:[^"\\]|\\.)*"/g, '')))).length,
  text: document.body.textContent,
  links: [...document.querySelectorAll('[href]')].map(e => e.getAttribute('href'))
           .filter(h => !h.startsWith('#')),
}))()
"""


class Recorder(http.server.BaseHTTPRequestHandler):
    hits = []

    def do_GET(self):  # noqa: N802
        Recorder.hits.append(self.path)
        self.send_response(200)
        self.send_header("Content-Type", "text/css")
        self.end_headers()
        self.wfile.write(b"body { display: none }")

    def log_message(self, *unused):
        pass


def check_hostile(browser, kqcss, work):
    failed_before = len(failures)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Recorder)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    try:
        sheet = pathlib.Path(work) / "hostile.css"
        sheet.write_text(HOSTILE.format(port=server.server_address[1]))
        page_file = pathlib.Path(work) / "hostile.html"
        run_kqcss(kqcss, "preview", str(sheet), "-o", str(page_file))
        html = page_file.read_text()
        # The samples' rules as the page holds them: nothing of the sheet's text but the
        # re-serialised values, whose only backslashes start hex escapes.
        samples = html[html.index("/* One class for each sample"):html.index("</style>")]
        samples = samples[samples.index("*/") + 2:]
        unescaped = re.sub(r"\\[0-9A-F]{1,6} ", "", samples)
        for word in ("url(", "expression(", "javascript:", "@", "<", "\\", "'", "/*"):
            if word in unescaped:
                fail(f"hostile page: the samples' style sheet holds {word!r}")
        for line in samples.strip().split("\n"):
            if not re.fullmatch(r'\.(r\d+|s\d+b) \{( [a-z-]+: [^;{}:]+;)* \}', line):
                fail(f"hostile page: a rule of the samples' style sheet is broken: {line}")
        # The second wall alone, and the first alone: the same page without its policy.
        bare_file = pathlib.Path(work) / "hostile-without-policy.html"
        start = html.index('<meta http-equiv="Content-Security-Policy"')
        bare_file.write_text(html[:start] + html[html.index(">", start) + 1:])
        for label, path in (("hostile page", page_file), ("hostile page without its policy",
                                                           bare_file)):
            page = browser.open(path.as_uri())
            try:
                dom = page.evaluate(DOM_SCRIPT)
                if dom["hostile"] != "undefined":
                    fail(f"{label}: a script of the sheet ran")
                if set(dom["tags"]) - PAGE_TAGS:
                    fail(f"{label}: elements the sheet wrote: {set(dom['tags']) - PAGE_TAGS}")
                if set(dom["attributes"]) - PAGE_ATTRIBUTES:
                    fail(f"{label}: attributes the sheet wrote: "
                         f"{set(dom['attributes']) - PAGE_ATTRIBUTES}")
                if dom["sheets"] != 1 or dom["imports"]:
                    fail(f"{label}: {dom['sheets']} style sheets, {dom['imports']} rules that "
                         "are not style rules")
                if dom["links"]:
                    fail(f"{label}: links out of the page: {dom['links']}")
                if dom["images"]:
                    fail(f"{label}: {dom['images']} rules of the page load or show something")
                for shown in ("p.x<img src=", "window.kqHostile=2</script>", "expression(",
                              "url(javascript:"):
                    if shown not in dom["text"]:
                        fail(f"{label}: {shown!r} is not shown as text")
                others = [url for url in page.requested_urls() if url != path.as_uri()]
                if others:
                    fail(f"{label}: the page asked for {others}")
                if page.console_messages():
                    fail(f"{label}: console: {page.console_messages()}")
            finally:
                page.close()
        if Recorder.hits:
            fail(f"hostile page: the loopback server was asked for {Recorder.hits}")
    finally:
        server.shutdown()
    if len(failures) == failed_before:
        print("ok: hostile sheet")


CODE_PAGE_SHEET = """.jp { font-family: "ＭＳ 明朝"; color: #123456 }
.zh { font-family: "宋体", serif }
.ko { font-family: "맑은 고딕"; font-weight: bold }
"""


def cjk_families():
    """The families fontconfig has for Japanese, Chinese and Korean text."""
    families = set()
    for lang in ("ja", "zh-cn", "ko"):
        done = subprocess.run(["fc-list", f":lang={lang}", "family"], capture_output=True,
                              text=True)
        for line in done.stdout.splitlines():
            families.update(name.strip() for name in line.split(","))
    return families - {""}


def check_code_page_and_fonts(browser, kqcss, work):
    """Under --codepage 932 the written-back family reads as written, and the samples of CJK
    families are drawn in their own script with a font that has its glyphs; a sheet in
    Shift-JIS shows the family right on its own side too."""
    failed_before = len(failures)
    sheet = pathlib.Path(work) / "cjk.css"
    sheet.write_text(CODE_PAGE_SHEET, encoding="utf-8")
    page_file = pathlib.Path(work) / "cjk.html"
    run_kqcss(kqcss, "--codepage", "932", "preview", str(sheet), "-o", str(page_file))
    page = browser.open(page_file.as_uri())
    try:
        seen = page.evaluate(r"""
(() => [...document.querySelectorAll('article.card')].map(card => {
  const back = card.querySelector('[data-side=back]');
  return {name: card.querySelector('h2 .name').textContent, id: card.id,
          rule: card.querySelector('figure.back pre.rule').textContent,
          lang: back.getAttribute('lang'), text: back.textContent,
          family: getComputedStyle(back).fontFamily};
}))()
""")
        cards = {card["name"]: card for card in seen}
        jp = cards.get(".jp")
        if not jp or "font-family: 'ＭＳ 明朝';" not in jp["rule"] or "\ufffd" in jp["rule"]:
            fail(f"code page 932: the written-back family of .jp reads {jp and jp['rule']!r}")
        elif "ＭＳ 明朝" not in jp["family"]:
            fail(f"code page 932: the .jp sample is drawn with {jp['family']!r}")
        for name, lang in ((".jp", "ja"), (".zh", "zh"), (".ko", "ko")):
            if name in cards and cards[name]["lang"] != lang:
                fail(f"{name}: the sample text is {cards[name]['lang']!r}, not {lang!r}")
        families = cjk_families()
        if not families:
            fail("no CJK font is installed (scripts/setup.sh installs fonts-wqy-microhei)")
        page.browser.send("DOM.enable", session=page.session)
        page.browser.send("CSS.enable", session=page.session)
        root = page.browser.send("DOM.getDocument", session=page.session)["root"]["nodeId"]
        for card in seen:
            node = page.browser.send("DOM.querySelector", {
                "nodeId": root, "selector": f"#{card['id']} [data-side=back]"},
                session=page.session)["nodeId"]
            fonts = page.browser.send("CSS.getPlatformFontsForNode", {"nodeId": node},
                                      session=page.session)["fonts"]
            # Blanks and full stops may come from the Latin face; every other glyph is the CJK
            # font's, which a character it lacks would draw from another face, or as a box.
            latin = sum(1 for c in card["text"] if ord(c) < 0x2E80)
            glyphs = sum(font["glyphCount"] for font in fonts)
            cjk = sum(font["glyphCount"] for font in fonts if font["familyName"] in families)
            if glyphs == 0 or cjk < glyphs - latin:
                fail(f"{card['name']}: its sample text is drawn with {fonts}, not a CJK font")
    finally:
        page.close()
    # An ANSI sheet in Shift-JIS: its own side reads the family from the code page too.
    ansi_sheet = pathlib.Path(work) / "sjis.css"
    ansi_sheet.write_bytes(CODE_PAGE_SHEET.splitlines()[0].encode("cp932") + b"\n")
    ansi_file = pathlib.Path(work) / "sjis.html"
    run_kqcss(kqcss, "--codepage", "932", "preview", str(ansi_sheet), "-o", str(ansi_file))
    page = browser.open(ansi_file.as_uri())
    try:
        written = page.evaluate(r"""
(() => {
  const card = [...document.querySelectorAll('article.card')]
      .find(card => card.querySelector('h2 .name').textContent === '.jp');
  if (!card) return null;
  const side = card.querySelector('[data-side=written]');
  return {rule: card.querySelector('figure.written pre.rule').textContent,
          family: getComputedStyle(side).fontFamily};
})()
""")
        if (not written or 'font-family: "ＭＳ 明朝";' not in written["rule"]
                or "\ufffd" in written["rule"]):
            fail(f"code page 932: the Shift-JIS sheet's own .jp rule reads "
                 f"{written and written['rule']!r}")
        elif "ＭＳ 明朝" not in written["family"]:
            fail(f"code page 932: the Shift-JIS .jp sample is drawn with {written['family']!r}")
    finally:
        page.close()
    if len(failures) == failed_before:
        print("ok: code page 932 family and CJK samples")


def corpus_sheets(folder, sources):
    """The folder's *.css files and the files the sources list names that are here, sorted."""
    sheets = set()
    if folder and os.path.isdir(folder):
        sheets.update(os.path.join(folder, name) for name in os.listdir(folder)
                      if name.endswith(".css"))
    if sources and os.path.isfile(sources):
        for line in open(sources, encoding="utf-8"):
            words = line.split()
            if len(words) >= 2 and not words[0].startswith("#"):
                sheets.update(glob.glob(words[1]))
    return sorted(sheets)


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    kqcss, sample = sys.argv[1], sys.argv[2]
    corpus = corpus_sheets(sys.argv[3] if len(sys.argv) > 3 else "",
                           sys.argv[4] if len(sys.argv) > 4 else "")
    browser_path = devtools.chromium_or_skip("preview_browser")
    with tempfile.TemporaryDirectory(prefix="kqcss-preview-") as work, \
            devtools.Browser(browser_path) as browser:
        check_cards(browser, kqcss, sample, work, sample=True)
        for sheet in corpus:
            try:
                check_cards(browser, kqcss, sheet, work, sample=False)
            except (RuntimeError, TimeoutError) as error:
                fail(f"{sheet}: {error}")
        if not corpus:
            print("note: no corpus sheet on this machine; only the sample was opened")
        check_hostile(browser, kqcss, work)
        check_code_page_and_fonts(browser, kqcss, work)
    if failures:
        print(f"{len(failures)} failures")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
