#!/usr/bin/env python3
"""Tells whether this machine can execute a 32-bit x86 Linux program at all.

Debian's Wine runs a 32-bit DLL only through its 32-bit loader, and some
kernels are built without 32-bit support: they refuse every such program
with "Exec format error", whatever the program is. The probe is a program of
a few bytes that only exits, written here so that nothing of ours can be the
reason it does not run.

    probe_i386.py SCRATCH_FILE

Exit status: 0 the machine runs 32-bit programs; 77 it cannot (the reason is
printed); 1 the probe failed in some other way.
"""
import errno
import os
import struct
import subprocess
import sys

LOAD_ADDRESS = 0x08048000
HEADER_SIZE = 52
PROGRAM_HEADER_SIZE = 32
# mov eax, 1 (exit); xor ebx, ebx (status 0); int 0x80
CODE = bytes([0xB8, 0x01, 0x00, 0x00, 0x00, 0x31, 0xDB, 0xCD, 0x80])


def probe_program():
    entry = LOAD_ADDRESS + HEADER_SIZE + PROGRAM_HEADER_SIZE
    size = HEADER_SIZE + PROGRAM_HEADER_SIZE + len(CODE)
    ident = b"\x7fELF" + bytes([1, 1, 1, 0]) + bytes(8)  # 32-bit, little-endian, current version
    header = ident + struct.pack("<HHIIIIIHHHHHH", 2, 3, 1, entry, HEADER_SIZE, 0, 0,
                                 HEADER_SIZE, PROGRAM_HEADER_SIZE, 1, 0, 0, 0)
    load = struct.pack("<IIIIIIII", 1, 0, LOAD_ADDRESS, LOAD_ADDRESS, size, size, 5, 0x1000)
    return header + load + CODE


def main(program=probe_program):
    if len(sys.argv) != 2:
        print("usage: probe_i386.py SCRATCH_FILE", file=sys.stderr)
        return 2
    path = sys.argv[1]
    with open(path, "wb") as out:
        out.write(program())
    os.chmod(path, 0o755)
    try:
        status = subprocess.run([path], timeout=30).returncode
    except OSError as error:
        if error.errno == errno.ENOEXEC:
            print("this machine cannot execute 32-bit x86 programs (the kernel answers "
                  f"\"{os.strerror(error.errno)}\"), and Wine needs its 32-bit loader to run the DLL")
            return 77
        print(f"the 32-bit probe could not be started: {error}")
        return 1
    if status != 0:
        print(f"the 32-bit probe ended with status {status}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
