#!/usr/bin/env python3
"""Writes the build stamp into an executable after linking.

Finds the 36-character marker (exactly once) and writes behind it the
block EnvData reads: size, 0, version 3, then the records D, T, H, S, N, I,
K, U and the end tag E, little-endian, zero-padded to the 140 reserved
bytes. The file is rewritten through a temporary file and a rename, so a
failed stamp never leaves a half-written executable.
"""
import argparse
import datetime
import os
import socket
import struct
import sys
import tempfile

MARKER = b"KALVORA-BUILD-STAMP-7f3c9a2e51d04b88"
BLOCK_LENGTH = 140


def text(tag, value):
    data = value.encode("latin-1", "replace") + b"\0"
    return tag + struct.pack("<I", len(data)) + data


def block(args, now):
    records = b"".join([
        text(b"D", now.strftime("%m/%d/%y")),
        text(b"T", now.strftime("%H:%M:%S")),
        text(b"H", args.host),
        b"S" + struct.pack("<i", args.revision) + text(b"", args.codeline),
        b"N" + struct.pack("<i", args.build_number),
        text(b"I", args.build_type),
        text(b"K", args.build_id),
        text(b"U", args.sku),
        b"E",
    ])
    size = 12 + len(records)
    if size > BLOCK_LENGTH:
        sys.exit(f"stamp_executable: the stamp needs {size} bytes, {BLOCK_LENGTH} are reserved")
    body = struct.pack("<IIi", size, 0, 3) + records
    return body + b"\0" * (BLOCK_LENGTH - len(body))


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("executable")
    parser.add_argument("--build-id", required=True)
    parser.add_argument("--build-type", default="RELEASE")
    parser.add_argument("--codeline", default="main")
    parser.add_argument("--revision", type=int, default=0)
    parser.add_argument("--build-number", type=int, default=0)
    parser.add_argument("--sku", default="")
    parser.add_argument("--host", default=socket.gethostname())
    args = parser.parse_args()

    with open(args.executable, "rb") as f:
        image = f.read()
    at = image.find(MARKER)
    if at < 0 or image.find(MARKER, at + 1) >= 0:
        sys.exit(f"stamp_executable: {args.executable} does not hold exactly one stamp marker")
    start = at + len(MARKER)
    stamped = image[:start] + block(args, datetime.datetime.now()) + image[start + BLOCK_LENGTH:]

    folder = os.path.dirname(os.path.abspath(args.executable))
    fd, temporary = tempfile.mkstemp(dir=folder)
    try:
        with os.fdopen(fd, "wb") as f:
            f.write(stamped)
        os.chmod(temporary, os.stat(args.executable).st_mode & 0o7777)
        os.replace(temporary, args.executable)
    except BaseException:
        os.unlink(temporary)
        raise


if __name__ == "__main__":
    main()
