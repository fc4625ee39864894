#!/usr/bin/python3
"""Two requests close together, each on its own connection.

    gui_pair.py PORT FIRST_FILE SECOND_FILE

Sends the first request to 127.0.0.1:PORT, then at once the second on a
new connection, and reads both answers until each connection closes (at
most 30 s). Prints the names (first, second) in the order their answers
began to arrive, then each answer:

    began NAME NAME
    answer NAME LENGTH   then LENGTH bytes of the answer and a newline
"""

import select
import socket
import sys
import time


def main():
    port = int(sys.argv[1])
    requests = []
    for path in sys.argv[2:4]:
        with open(path, "rb") as request_file:
            requests.append(request_file.read())
    open_sockets = {}
    for name, request in zip(("first", "second"), requests):
        connection = socket.create_connection(("127.0.0.1", port), timeout=10)
        connection.sendall(request)
        open_sockets[connection] = (name, bytearray())
    deadline = time.monotonic() + 30
    began = []
    answers = {}
    out = sys.stdout.buffer
    while open_sockets and time.monotonic() < deadline:
        ready, _, _ = select.select(list(open_sockets), [], [], max(0.0, deadline - time.monotonic()))
        for connection in ready:
            chunk = connection.recv(65536)
            name, answer = open_sockets[connection]
            if chunk:
                if not answer:
                    began.append(name)
                answer += chunk
                continue
            answers[name] = answer
            connection.close()
            del open_sockets[connection]
    out.write(("began %s\n" % " ".join(began)).encode())
    for name, answer in sorted(answers.items()):
        out.write(("answer %s %d\n" % (name, len(answer))).encode() + bytes(answer) + b"\n")
    out.flush()
    return 0 if not open_sockets else 2


if __name__ == "__main__":
    sys.exit(main())
