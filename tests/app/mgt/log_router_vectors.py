#!/usr/bin/env python3
"""Checksum and scrambler vectors of the router log protocol, computed
independently of the C++ code; log_router_test.cpp holds this output.

Checksum: a 32-bit sum from 0; per byte b: t = sum + b, sum = 2t mod 2^32,
plus 1 when 2t mod 2^32 is not greater than t.
Scrambler: each byte XOR the low 8 bits of a key that starts at the seed and
after each byte becomes 2 * key + (key >> 7) + 1 mod 2^32.
"""

MASK = 0xFFFFFFFF


def checksum(block: bytes) -> int:
    total = 0
    for b in block:
        t = (total + b) & MASK
        doubled = (2 * t) & MASK
        total = doubled + 1 if doubled <= t else doubled
        total &= MASK
    return total


def scramble(block: bytes, seed: int) -> bytes:
    key = seed
    out = bytearray()
    for b in block:
        out.append(b ^ (key & 0xFF))
        key = (2 * key + (key >> 7) + 1) & MASK
    return bytes(out)


CASES = [
    ("empty", b""),
    ("one zero", b"\x00"),
    ("block header", b"\x00\x01\x01"),
    ("all bytes", bytes(range(256))),
    ("ff x 300", b"\xff" * 300),
    ("text", b"SRLP router log"),
]


def main() -> None:
    for name, block in CASES:
        print(f'{{"{name}", checksum 0x{checksum(block):08x}}}')
    for seed in (0x00, 0x5B, 0xFF):
        print(f"seed 0x{seed:02x} over 16 zero bytes: " + scramble(bytes(16), seed).hex())
    print("checksum of 'text' scrambled with 0x5b: 0x%08x" % checksum(scramble(CASES[5][1], 0x5B)))


if __name__ == "__main__":
    main()
