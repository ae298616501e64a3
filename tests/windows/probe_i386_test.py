#!/usr/bin/env python3
"""The 32-bit probe skips only where the kernel refuses the program's format."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import probe_i386  # noqa: E402

EXIT_3 = bytes([0xB8, 0x01, 0x00, 0x00, 0x00, 0xBB, 0x03, 0x00, 0x00, 0x00, 0xCD, 0x80])


class ProbeTest(unittest.TestCase):
    def run_probe(self, program):
        with tempfile.TemporaryDirectory() as scratch:
            sys.argv = ["probe_i386.py", os.path.join(scratch, "probe")]
            return probe_i386.main(program)

    def test_a_format_the_kernel_refuses_is_a_skip(self):
        self.assertEqual(self.run_probe(lambda: b"\x7fELF" + bytes(60)), 77)

    def test_a_32_bit_program_that_fails_is_a_failure_not_a_skip(self):
        if self.run_probe(probe_i386.probe_program) == 77:
            self.skipTest("this machine cannot execute 32-bit programs")
        saved = probe_i386.CODE
        probe_i386.CODE = EXIT_3
        try:
            self.assertEqual(self.run_probe(probe_i386.probe_program), 1)
        finally:
            probe_i386.CODE = saved


if __name__ == "__main__":
    unittest.main()
