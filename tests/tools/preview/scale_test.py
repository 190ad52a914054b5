#!/usr/bin/env python3
"""kqcss preview grows with its input, not faster: the sheets of bench/preview/scale-inputs.py
that once took minutes or gigabytes (findings on one line, one rule named by thousands of
selectors, tens of thousands of rules), each at two sizes, the second twice the first. The page
and the number of findings it places must grow at most in proportion (the findings exactly so);
the clock is not looked at.

    scale_test.py KQCSS SCALE_INPUTS.py
"""

import pathlib
import re
import subprocess
import sys
import tempfile

# (sheet, the scale of the smaller one, whether it has findings): the rules sheet stays under
# the page's budget.
SHEETS = [("one-line.css", 0.5, True), ("same-selector.css", 0.5, True),
          ("many-selectors.css", 0.5, True), ("many-rules.css", 0.05, True)]


def preview(kqcss, sheet, page):
    done = subprocess.run([kqcss, "preview", str(sheet), "-o", str(page)], capture_output=True)
    if done.returncode != 0:
        raise RuntimeError(f"{sheet}: {done.returncode}: {done.stderr.decode()}")
    html = page.read_bytes()
    placed = re.search(rb'<meta name="findings-placed" content="(\d+)">', html)
    return len(html), int(placed.group(1)), done.stderr.decode()


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    kqcss, inputs = sys.argv[1], sys.argv[2]
    failures = 0
    with tempfile.TemporaryDirectory(prefix="kqcss-scale-") as work:
        seen = {}
        for name, small, _ in SHEETS:
            for scale in (small, 2 * small):
                folder = pathlib.Path(work) / str(scale)
                if not folder.exists():
                    subprocess.run([sys.executable, inputs, str(folder), "--scale", str(scale)],
                                   check=True)
                sheet = folder / name
                size, placed, err = preview(kqcss, sheet, folder / (name + ".html"))
                seen[name, scale] = (sheet.stat().st_size, size, placed, err)
        for name, small, findings in SHEETS:
            (sheet1, page1, placed1, err1), (sheet2, page2, placed2, err2) = \
                seen[name, small], seen[name, 2 * small]
            print(f"{name}: {sheet1} -> {sheet2} bytes of sheet, {page1} -> {page2} bytes of "
                  f"page, {placed1} -> {placed2} findings placed")
            grown = sheet2 / sheet1
            if page2 > page1 * grown * 1.15:
                print(f"FAIL: {name}: the page grows {page2 / page1:.2f} times for a sheet "
                      f"{grown:.2f} times as large")
                failures += 1
            if (placed1 == 0 or not 1.9 <= placed2 / placed1 <= 2.1) if findings else placed2:
                print(f"FAIL: {name}: {placed1} -> {placed2} findings placed, not twice as many")
                failures += 1
            if err1 or err2:
                print(f"FAIL: {name}: the page is cut below its budget: {err1}{err2}")
                failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
