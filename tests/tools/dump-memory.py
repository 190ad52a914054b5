#!/usr/bin/env python3
"""The dump's memory against its input: a crafted import block of one record with N attribute
blocks of 16 bytes each (a 10 MB block holds 655 000), dumped as text and as JSON. The peak
resident memory of `kqcss dump` must grow by a small multiple of the input's growth from a 1 MB
block to a 10 MB one. Memory, not time: the figures come from getrusage of the finished child.
Usage: dump-memory.py KQCSS"""
import os
import resource
import struct
import subprocess
import sys
import tempfile

MOST_BYTES_PER_INPUT_BYTE = 4  # the input read whole, the record spans, the output's buffer


def crafted_block(blocks):
    name = "big".encode("utf-16-le") + b"\0\0"
    head = bytearray(274)
    struct.pack_into("<H", head, 4, 1)             # a paragraph style
    struct.pack_into("<H", head, 246, len(name))
    block = struct.pack("<IIII", 16, 8, 26, 0)     # white space: pre, no payload
    record = bytes(head) + name + block * blocks
    record = struct.pack("<I", len(record)) + record[4:]
    return struct.pack("<III", 12 + len(record), 12, 1) + record


def peak_kib(command):
    """The peak resident memory of command in KiB, measured in a process of its own."""
    probe = ("import resource, subprocess, sys\n"
             "subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, check=True)\n"
             "print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)\n")
    return int(subprocess.run([sys.executable, "-c", probe] + command, check=True,
                              capture_output=True, text=True).stdout)


def main():
    kqcss = sys.argv[1]
    failed = False
    with tempfile.TemporaryDirectory(prefix="kqcss-dump-memory.") as work:
        paths = {}
        for blocks in (65_500, 655_000):
            paths[blocks] = os.path.join(work, f"{blocks}.bin")
            with open(paths[blocks], "wb") as out:
                out.write(crafted_block(blocks))
        grown = os.path.getsize(paths[655_000]) - os.path.getsize(paths[65_500])
        for form in ([], ["--json"]):
            small, large = (peak_kib([kqcss, "dump", *form, paths[b]]) for b in (65_500, 655_000))
            per_byte = (large - small) * 1024 / grown
            print(f"dump {' '.join(form) or '(text)'}: {small} KiB for 1 MB, {large} KiB for 10 MB,"
                  f" {per_byte:.2f} bytes of memory for each byte more of input")
            if per_byte > MOST_BYTES_PER_INPUT_BYTE:
                print(f"FAILED: more than {MOST_BYTES_PER_INPUT_BYTE} bytes a byte of input")
                failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
