#!/usr/bin/python3
"""Reads the stacking frames of a pcap file and checks each one as a peer
would: LLC AA-AA-03, the OUI and protocol id 0x8158, version 4, the packet's
length against its type and the frame, the one's-complement checksum (0
sent as 0xffff), the 4 digest bytes of MD5 (or the plain password), and for
updates every record's length and Fletcher checksum.

usage: stack_wire_reader.py CAPTURE OUI PASSWORD

Prints "bad: frame N: why" for each fault, then one line
"packets 1=H 2=D 3=R 4=U 5=A max-dd=N max-sr=N max-su=N max-sack=N hello-neighbours=N".
"""
import hmac
import struct
import sys

HEADER = 24
SNAP_PID = 0x8158


def ones_complement(data):
    if len(data) % 2:
        data += b"\0"
    total = 0
    for (word,) in struct.iter_unpack("!H", data):
        total += word
    while total >> 16:
        total = (total & 0xFFFF) + (total >> 16)
    result = ~total & 0xFFFF
    return 0xFFFF if result == 0 else result


def fletcher_ok(record):
    # ISO 8473 over the record from its options byte on, checksum in place.
    c0 = c1 = 0
    for byte in record[2:]:
        c0 = (c0 + byte) % 255
        c1 = (c1 + c0) % 255
    return c0 == 0 and c1 == 0


def frames(path):
    with open(path, "rb") as capture:
        head = capture.read(24)
        magic = struct.unpack("<I", head[:4])[0]
        order = "<" if magic in (0xA1B2C3D4, 0xA1B23C4D) else ">"
        while True:
            record = capture.read(16)
            if len(record) < 16:
                return
            _, _, caplen, _ = struct.unpack(order + "IIII", record)
            yield capture.read(caplen)


def check(packet, number, oui, password, seen, bad):
    def fault(why):
        bad.append("bad: frame %d: %s" % (number, why))

    if len(packet) < HEADER:
        return fault("%d bytes, shorter than the header" % len(packet))
    version, kind, length, sender, stack, checksum, auth = struct.unpack("!BBHIIHH", packet[:16])
    if version != 4:
        fault("version %d" % version)
    if length < HEADER or length > len(packet):
        return fault("length %d of %d bytes" % (length, len(packet)))
    if not 1 <= sender <= 32:
        fault("sender host id %d" % sender)
    body = bytearray(packet[:length])
    body[12:14] = b"\0\0"
    authentication = bytes(body[16:24])
    body[16:24] = bytes(8)
    if ones_complement(bytes(body)) != checksum:
        fault("checksum %04x, computed %04x" % (checksum, ones_complement(bytes(body))))
    if auth == 2:
        body[16:20] = authentication[:4]
        digest = hmac.new(password.encode(), bytes(body), "md5").digest()[:4]
        if digest != authentication[4:]:
            fault("digest %s, computed %s" % (authentication[4:].hex(), digest.hex()))
    elif auth == 1:
        if authentication != password.encode().ljust(8, b"\0"):
            fault("simple password %s" % authentication.hex())
    elif auth != 0 or authentication != bytes(8):
        fault("authentication type %d" % auth)
    seen["count"][kind] = seen["count"].get(kind, 0) + 1
    if kind == 1:
        if length < 40 or (length - 40) % 4 or length > 1488:
            fault("hello length %d" % length)
        seen["hello-neighbours"] = max(seen["hello-neighbours"], (length - 40) // 4)
    elif kind == 2:
        if length < 32 or (length - 32) % 24 or (length - 32) // 24 > 56:
            fault("dd length %d" % length)
        seen["max-dd"] = max(seen["max-dd"], (length - 32) // 24)
    elif kind == 3:
        if (length - HEADER) % 16 or (length - HEADER) // 16 > 85:
            fault("sr length %d" % length)
        seen["max-sr"] = max(seen["max-sr"], (length - HEADER) // 16)
    elif kind == 4:
        if length < 28 or length > 1400:
            fault("su length %d" % length)
        (count,) = struct.unpack("!I", packet[24:28])
        at = 28
        for _ in range(count):
            if at + HEADER > length:
                fault("su of %d records ends at %d" % (count, at))
                break
            (size,) = struct.unpack("!H", packet[at + 22:at + 24])
            if size < HEADER or at + size > length:
                fault("record length %d at %d" % (size, at))
                break
            if not fletcher_ok(packet[at:at + size]):
                fault("record fletcher at %d (type %d)" % (at, packet[at + 3]))
            at += size
        if at != length:
            fault("su records end at %d of %d" % (at, length))
        seen["max-su"] = max(seen["max-su"], length)
    elif kind == 5:
        if (length - HEADER) % 24 or (length - HEADER) // 24 > 57 or length == HEADER:
            fault("sack length %d" % length)
        seen["max-sack"] = max(seen["max-sack"], (length - HEADER) // 24)
    else:
        fault("type %d" % kind)


def main():
    path, oui, password = sys.argv[1], int(sys.argv[2], 16), sys.argv[3]
    seen = {"count": {}, "max-dd": 0, "max-sr": 0, "max-su": 0, "max-sack": 0, "hello-neighbours": 0}
    bad = []
    for number, frame in enumerate(frames(path), 1):
        if len(frame) < 22:
            continue
        (kind,) = struct.unpack("!H", frame[12:14])
        if kind > 1500:
            continue  # Ethernet II: not a stacking frame
        llc = frame[14:17]
        snap_oui = int.from_bytes(frame[17:20], "big")
        (pid,) = struct.unpack("!H", frame[20:22])
        if pid != SNAP_PID:
            continue
        if llc != b"\xaa\xaa\x03":
            bad.append("bad: frame %d: llc %s" % (number, llc.hex()))
        if snap_oui != oui:
            bad.append("bad: frame %d: oui %06x in %s" % (number, snap_oui, frame[:32].hex()))
        if kind < 8 or kind > len(frame) - 14:
            bad.append("bad: frame %d: 802.3 length %d" % (number, kind))
        check(frame[22:14 + kind], number, oui, password, seen, bad)
    for line in bad:
        print(line)
    counts = " ".join("%d=%d" % (k, seen["count"].get(k, 0)) for k in range(1, 6))
    print("packets %s max-dd=%d max-sr=%d max-su=%d max-sack=%d hello-neighbours=%d" %
          (counts, seen["max-dd"], seen["max-sr"], seen["max-su"], seen["max-sack"], seen["hello-neighbours"]))


if __name__ == "__main__":
    main()
