#!/usr/bin/env python3
"""Times kqcss check --summary and kqcss preview on the sheets of scale-inputs.py, for measuring
by hand: the best wall time of a few runs and the peak resident memory of that run.

    measure.py KQCSS DIR [--runs N] [SHEET...]

DIR holds the sheets scale-inputs.py wrote; SHEET names some of them (without .css), all by
default. A figure is no test: the machine's load moves it. The memory of a run starts from that
of this script's own process, which the run is forked from: below about 15 MB it reads high.
"""

import argparse
import os
import pathlib
import subprocess
import tempfile
import time

SHEETS = ["one-line", "same-selector", "many-selectors", "many-rules", "bootstrap-215"]


def run(command):
    """Wall seconds and peak resident kilobytes of one run of the command."""
    start = time.monotonic()
    child = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    child.returncode = os.waitstatus_to_exitcode(status)
    return time.monotonic() - start, usage.ru_maxrss


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("kqcss")
    parser.add_argument("dir")
    parser.add_argument("sheets", nargs="*")
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    folder = pathlib.Path(args.dir)
    with tempfile.TemporaryDirectory() as work:
        for name in args.sheets or SHEETS:
            sheet = folder / f"{name}.css"
            if not sheet.exists():
                continue
            for label, words in (("check --summary", ["check", "--summary"]),
                                 ("preview", ["preview"])):
                out = pathlib.Path(work) / "out"
                runs = [run([args.kqcss, *words, str(sheet), "-o", str(out)])
                        for _ in range(args.runs)]
                seconds, kilobytes = min(runs)
                print(f"{name:15} {label:16} {seconds:6.2f} s {kilobytes / 1024:7.0f} MB")


if __name__ == "__main__":
    main()
