#!/usr/bin/env python3
"""Makes the README's pictures of kqcss preview, the top of a page as Debian's chromium shows
it: docs/preview-bootstrap.png of Debian's bootstrap.css (libjs-bootstrap4, which
scripts/setup.sh installs), and docs/preview-sample.png of examples/sample.css.

    python3 scripts/preview-screenshot.py [KQCSS] [OUT_DIR]

KQCSS defaults to build/native/tools/kqcss (cmake --preset native && cmake --build --preset
native); the browser is chromium on PATH or KQCSS_CHROMIUM.
"""

import pathlib
import subprocess
import sys
import tempfile

root = pathlib.Path(__file__).resolve().parent.parent
sys.path.insert(0, str(root / "tests" / "browser"))
import devtools  # noqa: E402

WIDTH, HEIGHT = 1000, 1500


BOOTSTRAP = "/usr/share/nodejs/bootstrap/dist/css/bootstrap.css"


def main():
    kqcss = sys.argv[1] if len(sys.argv) > 1 else str(root / "build/native/tools/kqcss")
    out = pathlib.Path(sys.argv[2]) if len(sys.argv) > 2 else root / "docs"
    browser = devtools.find_chromium()
    if not browser:
        print("preview-screenshot: chromium is not installed (scripts/setup.sh installs it)")
        return 1
    sheets = [("preview-sample.png", root / "examples/sample.css")]
    if pathlib.Path(BOOTSTRAP).is_file():
        sheets.append(("preview-bootstrap.png", pathlib.Path(BOOTSTRAP)))
    else:
        print(f"preview-screenshot: {BOOTSTRAP} is missing (scripts/setup.sh installs it)")
    with tempfile.TemporaryDirectory(prefix="kqcss-screenshot-") as work, \
            devtools.Browser(browser, width=WIDTH, height=HEIGHT) as chromium:
        for name, sheet in sheets:
            page_file = pathlib.Path(work) / (name + ".html")
            subprocess.run([kqcss, "preview", str(sheet), "-o", str(page_file)], check=True)
            page = chromium.open(page_file.as_uri())
            png = page.screenshot(clip={"x": 0, "y": 0, "width": WIDTH, "height": HEIGHT,
                                        "scale": 0.6})
            page.close()
            (out / name).write_bytes(png)
            print(f"preview-screenshot: {out / name} ({len(png)} bytes)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
