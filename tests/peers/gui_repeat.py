#!/usr/bin/python3
"""A browser that gives up on a page and asks for it again.

    gui_repeat.py PORT REQUEST_FILE DELAY_MS

Sends the request on a connection to 127.0.0.1:PORT, waits DELAY_MS and
resets that connection (SO_LINGER 0, so the server sees the connection go,
not a half-close), then sends the same request on a new connection and
prints every byte the server answers on it until it closes (at most 30 s).
"""

import socket
import struct
import sys
import time


def main():
    port = int(sys.argv[1])
    with open(sys.argv[2], "rb") as request_file:
        request = request_file.read()
    delay = float(sys.argv[3]) / 1000
    first = socket.create_connection(("127.0.0.1", port), timeout=10)
    first.sendall(request)
    time.sleep(delay)
    first.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
    first.close()
    second = socket.create_connection(("127.0.0.1", port), timeout=30)
    second.sendall(request)
    answer = b""
    try:
        while True:
            chunk = second.recv(65536)
            if not chunk:
                break
            answer += chunk
    except socket.timeout:
        pass
    sys.stdout.buffer.write(answer)
    return 0


if __name__ == "__main__":
    sys.exit(main())
