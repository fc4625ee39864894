#!/usr/bin/python3
"""An HTTP server for the loader's peer tests: serves the files of a
directory and writes each request it reads (request line and header lines,
as received) to a record file, answering in the way its mode says:

  plain     200 with Content-Length
  lower     200 with the header names in lower case ("content-length"),
            then bytes past the body before closing, so only a client that
            read the length stores the file's bytes
  upper     the same with the header names in upper case ("CONTENT-LENGTH")
  nolength  200 without Content-Length, the body ended by closing
  chunked   200 with chunked transfer coding (chunks of several sizes, one
            with an extension)
  short     200 with Content-Length, half of the body, then closing
  stall     200 with Content-Length, 64 KB of the body, then nothing until
            the test ends the server or its lifetime ends

A file the directory lacks is answered 404. It serves one connection at a
time and runs until it is ended (at most --lifetime seconds).
"""
import argparse
import os
import socket
import sys
import time

STALL_BYTES = 64 * 1024
PAST_BODY = b"EXTRA"
CHUNK_SIZES = [1, 1000, 4096, 3, 65536, 17]


def read_request(conn):
    data = b""
    while b"\r\n\r\n" not in data and len(data) < 65536:
        piece = conn.recv(4096)
        if not piece:
            break
        data += piece
    return data.split(b"\r\n\r\n", 1)[0] + b"\r\n\r\n" if b"\r\n\r\n" in data else data


def header(mode, name):
    if mode == "lower":
        return name.lower()
    if mode == "upper":
        return name.upper()
    return name


def answer(conn, mode, directory, request, end):
    line = request.split(b"\r\n", 1)[0].decode("latin-1")
    words = line.split(" ")
    path = words[1] if len(words) > 1 else "/"
    if path.startswith("http://"):
        path = "/" + path.split("/", 3)[3] if path.count("/") >= 3 else "/"
    name = os.path.basename(path)
    file = os.path.join(directory, name)
    if not name or not os.path.isfile(file):
        body = b"<html>not here</html>"
        conn.sendall(b"HTTP/1.1 404 Not Found\r\nContent-Type: text/html\r\nContent-Length: %d\r\n"
                     b"Connection: close\r\n\r\n" % len(body) + body)
        return
    with open(file, "rb") as f:
        body = f.read()
    head = "HTTP/1.1 200 OK\r\n%s: application/octet-stream\r\n" % header(mode, "Content-Type")
    if mode == "chunked":
        head += "%s: chunked\r\n" % header(mode, "Transfer-Encoding")
    elif mode != "nolength":
        head += "%s: %d\r\n" % (header(mode, "Content-Length"), len(body))
    head += "%s: close\r\n\r\n" % header(mode, "Connection")
    conn.sendall(head.encode("latin-1"))
    if mode == "chunked":
        at = 0
        k = 0
        while at < len(body):
            size = CHUNK_SIZES[k % len(CHUNK_SIZES)]
            piece = body[at:at + size]
            extension = ";part=%d" % k if k == 2 else ""
            conn.sendall(b"%x%s\r\n" % (len(piece), extension.encode()) + piece + b"\r\n")
            at += len(piece)
            k += 1
        conn.sendall(b"0\r\n\r\n")
    elif mode == "short":
        conn.sendall(body[:len(body) // 2])
    elif mode == "stall":
        conn.sendall(body[:STALL_BYTES])
        time.sleep(max(0.0, end - time.monotonic()))
    elif mode in ("lower", "upper"):
        conn.sendall(body + PAST_BODY)
    else:
        conn.sendall(body)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bind", required=True)
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--directory", required=True)
    parser.add_argument("--record", required=True)
    parser.add_argument("--mode", default="plain",
                        choices=["plain", "lower", "upper", "nolength", "chunked", "short", "stall"])
    parser.add_argument("--lifetime", type=float, default=600)
    options = parser.parse_args()
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind((options.bind, options.port))
    listener.listen(4)
    print("listening", flush=True)
    end = time.monotonic() + options.lifetime
    while time.monotonic() < end:
        listener.settimeout(max(0.1, end - time.monotonic()))
        try:
            conn, _ = listener.accept()
        except socket.timeout:
            break
        conn.settimeout(30)
        try:
            request = read_request(conn)
            with open(options.record, "ab") as record:
                record.write(request)
            print("request", flush=True)
            answer(conn, options.mode, options.directory, request, end)
        except OSError as error:
            print("connection: %s" % error, flush=True)
        finally:
            conn.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
