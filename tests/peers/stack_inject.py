#!/usr/bin/python3
"""Catches one Hello of a stacking unit on an interface and sends it back
changed, as a hostile or broken peer would, with scapy's raw sockets.

usage: stack_inject.py IFACE HOST PASSWORD SEED CASE...

CASE is one of:
  flips        the Hello once for every byte of its packet with that byte
               changed to another random value (the random bytes of MD5
               and the digest included), nothing else recomputed
  control      the Hello as it was, with new random bytes and their digest
  length-N     the Hello cut to N bytes and its length field N
  host-N       the sender's host id N
  version-N    version N
  stack-N      stack id N
  dead-N       dead interval N seconds
Every case but flips gets a checksum and digest of its own, so only the
change named is wrong. Prints "sent CASE COUNT" for each case.
"""
import hmac
import random
import struct
import sys

from scapy.all import conf, sendp, sniff

SNAP = b"\xaa\xaa\x03"
PID = 0x8158


def ones_complement(data):
    if len(data) % 2:
        data += b"\0"
    total = sum(word for (word,) in struct.iter_unpack("!H", data))
    while total >> 16:
        total = (total & 0xFFFF) + (total >> 16)
    result = ~total & 0xFFFF
    return 0xFFFF if result == 0 else result


def sealed(packet, password, rng):
    """The packet with its checksum and MD5 authentication made anew."""
    packet = bytearray(packet)
    packet[12:14] = b"\0\0"
    packet[16:24] = bytes(8)
    packet[12:14] = struct.pack("!H", ones_complement(bytes(packet)))
    packet[16:20] = bytes(rng.randrange(256) for _ in range(4))
    unsigned = bytearray(packet)
    unsigned[12:14] = b"\0\0"
    packet[20:24] = hmac.new(password, bytes(unsigned), "md5").digest()[:4]
    return bytes(packet)


def main():
    iface, host, password, seed = sys.argv[1], int(sys.argv[2]), sys.argv[3].encode(), int(sys.argv[4])
    rng = random.Random(seed)

    def is_hello(frame):
        raw = bytes(frame)
        return (len(raw) >= 22 + 40 and struct.unpack("!H", raw[12:14])[0] <= 1500 and raw[14:17] == SNAP and
                struct.unpack("!H", raw[20:22])[0] == PID and raw[23] == 1 and
                struct.unpack("!I", raw[26:30])[0] == host)

    caught = sniff(iface=iface, count=1, timeout=15, lfilter=is_hello)
    if not caught:
        print("no Hello of host %d" % host)
        sys.exit(1)
    raw = bytes(caught[0])
    link = raw[:22]
    (length,) = struct.unpack("!H", raw[24:26])
    hello = raw[22:22 + length]

    def frame(packet):
        payload = link[14:22] + packet
        return link[:12] + struct.pack("!H", len(payload)) + payload

    socket = conf.L2socket(iface=iface)
    for case in sys.argv[5:]:
        packets = []
        if case == "flips":
            for at in range(len(hello)):
                changed = bytearray(hello)
                changed[at] ^= rng.randrange(1, 256)
                packets.append(bytes(changed))
        elif case == "control":
            packets.append(sealed(hello, password, rng))
        else:
            name, value = case.rsplit("-", 1)
            value = int(value, 0)
            changed = bytearray(hello)
            if name == "length":
                changed = changed[:value]
                changed[2:4] = struct.pack("!H", value)
            elif name == "host":
                changed[4:8] = struct.pack("!I", value)
            elif name == "version":
                changed[0] = value
            elif name == "stack":
                changed[8:12] = struct.pack("!I", value)
            elif name == "dead":
                changed[28:32] = struct.pack("!I", value)
            else:
                print("unknown case %s" % case)
                sys.exit(2)
            packets.append(sealed(changed, password, rng))
        for packet in packets:
            socket.send(frame(packet))
        print("sent %s %d" % (case, len(packets)))
    socket.close()


if __name__ == "__main__":
    main()
