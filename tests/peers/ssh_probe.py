#!/usr/bin/python3
"""Plain TCP probes of an SSH or telnet server, every wait bounded.

ssh_probe.py ident ADDR PORT
    Connects and prints "ident " and the repr of the first line the server
    sends (up to 100 bytes), "closed" when it closes before sending any,
    "refused" when the connection is refused, "silent" when nothing comes
    within 10 s.
ssh_probe.py stall ADDR PORT COUNT SECONDS
    Opens COUNT connections, reads each one's identification line and
    answers it with a protocol 1.5 line of its own, then says nothing more.
    Prints "held K" (K connections got an identification), then for each
    connection the server ends "closed I T" (I from 0, T the seconds since
    it was opened) until every one has ended or SECONDS have passed.
"""
import select
import socket
import sys
import time


def first_line(sock):
    line = b""
    while not line.endswith(b"\n") and len(line) < 100:
        chunk = sock.recv(1)
        if not chunk:
            break
        line += chunk
    return line


def ident(address, port):
    try:
        sock = socket.create_connection((address, port), timeout=10)
    except ConnectionRefusedError:
        print("refused", flush=True)
        return
    except socket.timeout:
        print("silent", flush=True)
        return
    try:
        line = first_line(sock)
    except socket.timeout:
        print("silent", flush=True)
        return
    except ConnectionResetError:
        line = b""
    print("ident " + repr(line) if line else "closed", flush=True)


def stall(address, port, count, seconds):
    opened = []
    held = 0
    for _ in range(count):
        sock = socket.create_connection((address, port), timeout=10)
        started = time.monotonic()
        try:
            if first_line(sock).startswith(b"SSH-"):
                sock.sendall(b"SSH-1.5-probe\n")
                held += 1
        except (socket.timeout, ConnectionResetError):
            pass
        opened.append((sock, started))
    print("held %d" % held, flush=True)
    live = {sock: (i, started) for i, (sock, started) in enumerate(opened)}
    deadline = time.monotonic() + seconds
    while live and time.monotonic() < deadline:
        ready, _, _ = select.select(list(live), [], [], max(0.0, deadline - time.monotonic()))
        for sock in ready:
            try:
                data = sock.recv(4096)
            except (ConnectionResetError, socket.timeout):
                data = b""
            if not data:
                i, started = live.pop(sock)
                print("closed %d %.2f" % (i, time.monotonic() - started), flush=True)


if __name__ == "__main__":
    if sys.argv[1] == "ident":
        ident(sys.argv[2], int(sys.argv[3]))
    else:
        stall(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), float(sys.argv[5]))
