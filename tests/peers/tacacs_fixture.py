#!/usr/bin/python3
# An extended TACACS server (RFC 1492) on UDP port 49 for the booted tests:
# it accepts the one name and password it is given and rejects any other
# LOGIN; LOGOUT, SLIPON and SLIPOFF are accepted. With --silent it reads
# every request and answers none. Each request is printed on a line of its
# own ("request TYPE NAME from ADDRESS"), after "ready" once it listens. It
# ends by itself after --seconds.
#
# usage: tacacs_fixture.py ADDRESS NAME PASSWORD [--silent] [--seconds N]
import select
import socket
import struct
import sys
import time

HEADER = struct.Struct("!BBHBBBBIIHHIH")  # 26 bytes
VERSION = 0x80
ANSWER = 2
LOGIN = 1
ACCEPTED = 1
REJECTED = 2


def main():
    address, name, password = sys.argv[1:4]
    silent = "--silent" in sys.argv
    seconds = 300
    if "--seconds" in sys.argv:
        seconds = int(sys.argv[sys.argv.index("--seconds") + 1])
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    sock.bind((address, 49))
    print("ready", flush=True)
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if not select.select([sock], [], [], 0.2)[0]:
            continue
        data, peer = sock.recvfrom(2048)
        if len(data) < HEADER.size:
            continue
        fields = list(HEADER.unpack_from(data))
        version, kind, nonce, name_length, password_length = fields[:5]
        strings = data[HEADER.size:]
        if version != VERSION or len(strings) < name_length + password_length:
            continue
        user = strings[:name_length].decode(errors="replace")
        given = strings[name_length:name_length + password_length].decode(errors="replace")
        print("request %d %s from %s" % (kind, user, peer[0]), flush=True)
        if silent:
            continue
        right = user == name and given == password
        fields[1] = ANSWER
        fields[4] = 0  # no password in an answer
        fields[5] = ACCEPTED if kind != LOGIN or right else REJECTED
        fields[6] = 0  # reason: none
        sock.sendto(HEADER.pack(*fields) + user.encode(), peer)


if __name__ == "__main__":
    main()
