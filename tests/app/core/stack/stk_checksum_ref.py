#!/usr/bin/python3
# Reference checksums for the stacking tests, one input per line:
#   "f N HEX": the two Fletcher checksum bytes (ISO 8473 / RFC 905 Annex B)
#   that make HEX check to zero with the checksum field at 1-based octet N;
#   "p HEX": the complemented 16-bit one's-complement sum of HEX (odd length
#   padded with a zero octet), 0 given as ffff.
import sys


def fletcher(data, n):
    data = bytearray(data)
    data[n - 1] = data[n] = 0
    c0 = c1 = 0
    for octet in data:
        c0 = (c0 + octet) % 255
        c1 = (c1 + c0) % 255
    length = len(data)
    x = ((length - n) * c0 - c1) % 255
    y = (c1 - (length - n + 1) * c0) % 255
    return (x or 255, y or 255)


def ones_complement(data):
    if len(data) % 2:
        data += b"\0"
    total = 0
    for i in range(0, len(data), 2):
        total += data[i] << 8 | data[i + 1]
    while total >> 16:
        total = (total & 0xFFFF) + (total >> 16)
    result = ~total & 0xFFFF
    return result or 0xFFFF


for line in sys.stdin:
    words = line.split()
    if words[0] == "f":
        x, y = fletcher(bytes.fromhex(words[2]), int(words[1]))
        print("%02x%02x" % (x, y))
    else:
        print("%04x" % ones_complement(bytes.fromhex(words[1])))
