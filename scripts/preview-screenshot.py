#!/usr/bin/env python3
"""Makes docs/preview-sample.png, the README's picture of kqcss preview: the page of
examples/sample.css as Debian's chromium shows it, cut to its top part.

    python3 scripts/preview-screenshot.py [KQCSS] [OUT.png]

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


def main():
    kqcss = sys.argv[1] if len(sys.argv) > 1 else str(root / "build/native/tools/kqcss")
    out = pathlib.Path(sys.argv[2]) if len(sys.argv) > 2 else root / "docs/preview-sample.png"
    browser = devtools.find_chromium()
    if not browser:
        print("preview-screenshot: chromium is not installed (scripts/setup.sh installs it)")
        return 1
    with tempfile.TemporaryDirectory(prefix="kqcss-screenshot-") as work:
        page_file = pathlib.Path(work) / "sample.html"
        subprocess.run([kqcss, "preview", str(root / "examples/sample.css"), "-o", str(page_file)],
                       check=True)
        with devtools.Browser(browser, width=WIDTH, height=HEIGHT) as chromium:
            page = chromium.open(page_file.as_uri())
            png = page.screenshot(clip={"x": 0, "y": 0, "width": WIDTH, "height": HEIGHT,
                                        "scale": 0.6})
            page.close()
    out.write_bytes(png)
    print(f"preview-screenshot: {out} ({len(png)} bytes)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
