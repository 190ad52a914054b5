#!/usr/bin/env python3
"""Writes the sheets that once made kqcss preview slow or huge, for measuring it by hand and for
the scale test (tests/browser/preview_scale.py).

    scale-inputs.py OUT_DIR [--scale S] [--bootstrap BOOTSTRAP.css]

    one-line.css       p{color:red; + foo;*131000 + }q{ + a:b;*131000 + }, one line, 1 MB:
                       findings with no declaration of their own, all on one line
    same-selector.css  p,p,...(4000 times){color:red;foo;...(4000 times)}, 24 kB: one rule
                       named by many selectors
    many-selectors.css p.a1,p.a2,...(4000){color:red;foo;...(4000 times)}, 45 kB: one rule,
                       many styles
    many-rules.css     65000 rules p.cN{color:red}, 1.2 MB: many styles, one rule each
    bootstrap-215.css  the given sheet 215 times, 50 MB (only with --bootstrap)

S multiplies every count (0.5 makes each small sheet half as large).
"""

import argparse
import pathlib


def write(folder, name, text):
    path = folder / name
    path.write_text(text, encoding="ascii")
    return path


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("out")
    parser.add_argument("--scale", type=float, default=1.0)
    parser.add_argument("--bootstrap")
    args = parser.parse_args()
    folder = pathlib.Path(args.out)
    folder.mkdir(parents=True, exist_ok=True)

    def n(count):
        return max(1, round(count * args.scale))

    write(folder, "one-line.css",
          "p{color:red;" + "foo;" * n(131000) + "}q{" + "a:b;" * n(131000) + "}")
    write(folder, "same-selector.css",
          ",".join(["p"] * n(4000)) + "{color:red;" + ";".join(["foo"] * n(4000)) + "}")
    write(folder, "many-selectors.css",
          ",".join(f"p.a{i}" for i in range(n(4000))) + "{color:red;" +
          ";".join(["foo"] * n(4000)) + "}")
    write(folder, "many-rules.css", "".join(f"p.c{i}{{color:red}}" for i in range(n(65000))))
    if args.bootstrap:
        sheet = pathlib.Path(args.bootstrap).read_bytes()
        (folder / "bootstrap-215.css").write_bytes(sheet * n(215))


if __name__ == "__main__":
    main()
