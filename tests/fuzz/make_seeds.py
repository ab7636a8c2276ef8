#!/usr/bin/env python3
"""Writes the seed corpus of every fuzz target into tests/fuzz/corpus/<target>/.

The seeds are the cases of the unit and end-to-end tests, spelled in each
target's input format, so that fuzzing starts from inputs that already reach
every path those tests reach. Run it again after changing a case here; the
fuzzers' own discoveries stay in their build directory, not here.
"""
import hashlib
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
KINDS = {"i": 0, "r": 1, "t": 2, "c": 3}  # integer, real, text of 6, text of 1


def reader_input(text, statements, end_of_file_branch=False):
    """free_read: a 21-byte header describing the statements, then the file."""
    assert 1 <= len(statements) <= 4
    header = bytearray(21)
    header[0] = (0x80 if end_of_file_branch else 0) | (len(statements) - 1)
    for s, items in enumerate(statements):
        assert 1 <= len(items) <= 16
        header[1 + 5 * s] = len(items) - 1
        for i, kind in enumerate(items):
            header[2 + 5 * s + i // 4] |= KINDS[kind] << (2 * (i % 4))
    return bytes(header) + text.encode("latin-1")


def run_input(wel, riv, rf):
    """whole_run: the three files separated by the line "~~~"."""
    return (wel + "~~~\n" + riv + "~~~\n" + rf).encode("latin-1")


def rf_set(first_records, period_from=1):
    """One set of 450 RF records: the given ones, then "/" records (all
    values null) up to the 450th."""
    records = list(first_records)
    records += ["/"] * (450 - len(records))
    return "".join(r + "\n" for r in records)


def float_bits(value, digits=None):
    data = struct.pack("<f", value) if isinstance(value, float) else struct.pack("<I", value)
    return data + (bytes([digits - 1]) if digits else b"")


READER = [
    reader_input("1 2\n3\n", ["iii"]),
    reader_input("5,,7\n", ["iii"]),
    reader_input(",5,6\n", ["iii"]),
    reader_input("1\n,2\n", ["ii"]),
    reader_input("1,\n,2\n", ["iii"]),
    reader_input("3*7\n2*\n5\n", ["iii", "iii"]),
    reader_input("3*\n8\n", ["iiii"]),
    reader_input("1 2 / 9\n4 5 6\n", ["iii", "iii"]),
    reader_input("1 2 3 4\n5 6 7\n", ["iii", "iii"]),
    reader_input("\n  \n\t\t\n1\r\n2\n", ["ii"]),
    reader_input("1 2\n\x1a\n7\n", ["iii"], True),
    reader_input("2.7 -2.7 1E2 5.\n", ["iiii"]),
    reader_input("T .true. FALSE T\n", ["iiir"]),
    reader_input("12a\n", ["i"]),
    reader_input("1..2\n", ["r"]),
    reader_input("'12'\n", ["i"]),
    reader_input("3000000000\n", ["i"]),
    reader_input("3.0E10\n", ["i"]),
    reader_input("(1,2)\n", ["r"]),
    reader_input("AB 'AB' ABCDEFGH 'IT''S' 'A B' A B\n", ["tttttttt"]),
    reader_input("'AB\nCD' \"x\"\"y\"\n", ["tc"]),
    reader_input("AB*,5\n", ["tii"]),
    reader_input("2*'Q' 7\n", ["tti"]),
    reader_input("1.5-3 1q-3 1D5 1E +5 -007\n", ["rrrrii"]),
    reader_input("1 2\n", ["iii"]),
    reader_input("1 2\n", ["iii"], True),
    reader_input("'open\n", ["t"], True),
    reader_input("1\r\r\n2\n", ["ii"]),
    reader_input("A" * 2049 + " " + "B" * 2050 + "\n", ["tt"]),
    reader_input("1 " * 5000 + "\n2\n", ["ii", "i"]),
    reader_input("3 0 0\n1 1 1 2.5 1\n1,2,3,4.5,,\n1 1 1 2.5\n7\n", ["iii", "iiiri", "iiiri", "iiiri"], True),
    reader_input("RF1,1,1,1,56.41,103.6,0,-0.04464,1.5D+02\n,7, ,8,,\n9\n", ["tiiirrrrrrrrr"], True),
    reader_input(" 0.1234568E+02, -0.1234568E-03 ,1e5\t,\t2\n,3 , , 4\n", ["rrrrrrrr"]),
    reader_input("RF 1 1 1 0.25 0.5\r\n'P 2' 1 1 2 ,0.5\r\nRIVER 1 1 1 3 4.0\r\n",
                 ["tiiirr", "tiiirr", "tiiirr"]),
    # Model output's whole lines of ten fields, and a script's long record of
    # plain decimals between single commas: the readings that take many
    # values at once.
    reader_input(("  0.1234568E+02 -0.9876543E-03" * 5 + "\r\n") * 2 + "  0.5000000E+00\r\n",
                 ["rrrrrrrrrrrrrrrr", "rrrr"]),
    reader_input("1,1,1," + ",".join(["56.41", "-0.001234", "103.6", "0", "-1234", "7.5"] * 3) + "\n9\n",
                 ["iiirrrrrrrrrrrrr", "i"]),
]

COUNT = [b"3", b"         3", b"3         ", b"1 2", b"-7", b"- 7", b"+", b"", b"\r\n", b"4,9",
         b"12345678901", b"2147483647", b"-2147483648", b"9999999999", b"1\t2", b"2.0",
         b"\x1a\r\n", b"5\r\nmore\r\n", b"3\r\r\n", b"3" + b" " * 9000 + b"7\n"]

INT32 = [b"2147483647", b"2147483648", b"-2147483648", b"-2147483649", b"0" * 28 + b"42",
         b"   1 2    ", b" -   7    ", b" " * 10, b"-", b"1.0", b"1E2", b"12-", b"1-2", b"+-1", b"1\t"]

REAL = [b"0.1", b"123.456", b"16777217", b"3.4028235E38", b"3.4028236E38", b"9.9E38", b"1E39",
        b"1E-45", b"1E-46", b"1E-40", b"-0", b"-0.0", b"-0E5", b"0E99999", b"1E", b"1-2", b"1.5+3",
        b"1D5", b"1q-3", b"1E2.5", b"1+2-3", b"1.000000000000000000000000000999",
        b"0." + b"0" * 49 + b"1", b"1" + b"0" * 45 + b"E-2", b"2.7", b"5.", b"2147483647.9",
        b"1E400", b"1E-400", b"0.1234568E+02", b"-3.25E-4", b"12.5", b"123456789012345678.9E-60"]

DIGITS = [float_bits(v) for v in (0.1, -2.5, 123456.789, 1e10, 3e15, 1.0625, 1.1875, 99999.5,
                                  16777216.0, 9.99996, 1234.6, 1234.5, 0.0, -0.0)]
DIGITS += [float_bits(b) for b in (0x7F7FFFFF, 0x00000001, 0x7F800000, 0xFF800000, 0x7FC00000, 0xFFC00001,
                                   0x00800000, 0x007FFFFF)]
DIGITS += [float_bits(0.1, 9), float_bits(1.0625, 3), float_bits(0x00000001, 37)]

BASIC_RIV = "3 0 0\n1 1 1 2.0 3\n1 1 1 2.0 1\n1 1 1 2.0 3\n"
BASIC_SET = rf_set(["RF 1 1 1 0.25 0.5 0.75", "RF 1 1 2 -1.5,,1E38"])
RUN = [
    run_input("2\n", BASIC_RIV, BASIC_SET + BASIC_SET),
    run_input("2\r\n", BASIC_RIV.replace("\n", "\r\n"), (BASIC_SET + BASIC_SET).replace("\n", "\r\n")),
    run_input("    4\n", BASIC_RIV, BASIC_SET * 4),
    run_input("3", "2 0 0\n1 1 1 1.0 25\n1 1 1 1.0 21\n", rf_set(["'P 1' 1 1 1 3E-39 2*1.5"]) * 3),
    run_input("2\n", "0 0 0\n", rf_set([]) * 2),
    run_input("2\n", "3 0 0\n1 1 1 2.0 3\n1 1 1 2.0\n", ""),
    run_input("2\n", "801 0 0\n", ""),
    run_input("2\n", "1 0 0\n1 1 1 1.0 51\n", ""),
    run_input("2\n", BASIC_RIV, BASIC_SET),
    run_input("2\n", BASIC_RIV, "RF 1 1 1 x\n"),
    run_input("2\n", BASIC_RIV, "RF 1 1 1 '1'\n"),
    run_input("2.0\n", BASIC_RIV, BASIC_SET),
    run_input("", BASIC_RIV, BASIC_SET),
    run_input("2\n", "3 0\n", ""),
    "2\n~~~\n1 0 0\n1 1 1 1.0 1\n".encode(),
]


def write(target, seeds):
    directory = os.path.join(HERE, "corpus", target)
    os.makedirs(directory, exist_ok=True)
    for name in os.listdir(directory):
        os.remove(os.path.join(directory, name))
    for seed in seeds:
        with open(os.path.join(directory, hashlib.sha1(seed).hexdigest()[:16]), "wb") as out:
            out.write(seed)


def main():
    write("free_read", READER)
    write("count_read", COUNT)
    write("text_to_int32", INT32)
    write("text_to_real32", REAL)
    write("text_to_real64", REAL)
    write("real32_to_digits", DIGITS)
    write("whole_run", RUN)
    return 0


if __name__ == "__main__":
    sys.exit(main())
