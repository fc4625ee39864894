#!/usr/bin/python3
# A small SSH protocol 1.5 server for the booted tests, so the unit's SSH
# client and SCP client have a real server to meet. It speaks the protocol
# of the public SSH 1.5 description: binary packets with CRC-32 (reflected
# polynomial, start 0, no final inversion), the public-key message with a
# host key and a server key, the session key double-encrypted with PKCS#1
# type 2 padding, DES-CBC or the three-stage triple DES of protocol 1
# (each stage its own CBC chain), password and RSA challenge logins, a pty,
# a shell or one command run by /bin/sh in --dir (so "scp -t NAME" and
# "scp -f NAME" work as the remote side of a copy).
#
# It prints "port N" and then "ready" once it listens, and one line per
# event ("client ID", "login USER cipher C method M", "refused USER",
# "exec CMD", "shell", "exit STATUS", "disconnect REASON", "closed"). It
# ends by itself after --seconds.
#
# usage: ssh1_server.py [--address A] [--port N] [--user NAME:PASSWORD]...
#        [--rsa-user NAME:PUBFILE]... [--ciphers 2,3] [--auths 2,3]
#        [--version LINE] [--host-key KEYFILE] [--host-bits B]
#        [--server-bits B] [--refuse MSGTYPE]... [--dir DIR] [--seconds N]
# PUBFILE is an SSH-1 public key line "BITS EXPONENT MODULUS [COMMENT]".
# --host-key loads the host key from KEYFILE ("E N D" in decimal), or makes
# one and writes it there, so a restarted server keeps its host key. --refuse answers FAILURE
# to a preparatory request of that message type (10 pty, 38 packet size).
import argparse
import fcntl
import hashlib
import os
import pty
import socket
import struct
import subprocess
import sys
import termios
import threading
import time

import warnings

from cryptography.hazmat.primitives.ciphers import Cipher, modes

with warnings.catch_warnings():
    warnings.simplefilter("ignore")
    try:
        from cryptography.hazmat.decrepit.ciphers.algorithms import TripleDES
    except ImportError:
        from cryptography.hazmat.primitives.ciphers.algorithms import TripleDES

MSG_DISCONNECT = 1
SMSG_PUBLIC_KEY = 2
CMSG_SESSION_KEY = 3
CMSG_USER = 4
CMSG_AUTH_RSA = 6
SMSG_AUTH_RSA_CHALLENGE = 7
CMSG_AUTH_RSA_RESPONSE = 8
CMSG_AUTH_PASSWORD = 9
CMSG_REQUEST_PTY = 10
CMSG_WINDOW_SIZE = 11
CMSG_EXEC_SHELL = 12
CMSG_EXEC_CMD = 13
SMSG_SUCCESS = 14
SMSG_FAILURE = 15
CMSG_STDIN_DATA = 16
SMSG_STDOUT_DATA = 17
SMSG_STDERR_DATA = 18
CMSG_EOF = 19
SMSG_EXITSTATUS = 20
MSG_IGNORE = 32
CMSG_EXIT_CONFIRMATION = 33
MSG_DEBUG = 36
CMSG_MAX_PACKET_SIZE = 38

CIPHER_DES = 2
CIPHER_3DES = 3
AUTH_RSA = 2
AUTH_PASSWORD = 3
MAX_PACKET = 262144
OUT = threading.Lock()


def say(text):
    with OUT:
        print(text, flush=True)


def crc_table():
    table = []
    for n in range(256):
        c = n
        for _ in range(8):
            c = (c >> 1) ^ 0xEDB88320 if c & 1 else c >> 1
        table.append(c)
    return table


CRC_TABLE = crc_table()


def crc32(data):
    crc = 0
    for b in data:
        crc = CRC_TABLE[(crc ^ b) & 0xFF] ^ (crc >> 8)
    return crc


def int_bytes(value, length=None):
    if length is None:
        length = (value.bit_length() + 7) // 8
    return value.to_bytes(length, "big")


def mpint(value):
    return struct.pack("!H", value.bit_length()) + int_bytes(value)


def string(data):
    return struct.pack("!I", len(data)) + data


def rsa_encrypt(data, e, n):
    """PKCS#1 type 2 padding, then the public operation."""
    k = (n.bit_length() + 7) // 8
    if len(data) > k - 11:
        raise ValueError("data too long for key")
    pad = b""
    while len(pad) < k - 3 - len(data):
        pad += bytes(b for b in os.urandom(k) if b)
    block = b"\x00\x02" + pad[:k - 3 - len(data)] + b"\x00" + data
    return pow(int.from_bytes(block, "big"), e, n)


def probable_prime(n):
    if n < 4:
        return n in (2, 3)
    for p in (3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37):
        if n % p == 0:
            return n == p
    d, s = n - 1, 0
    while d % 2 == 0:
        d, s = d // 2, s + 1
    for _ in range(24):
        x = pow(int.from_bytes(os.urandom(16), "big") % (n - 3) + 2, d, n)
        if x in (1, n - 1):
            continue
        for _ in range(s - 1):
            x = pow(x, 2, n)
            if x == n - 1:
                break
        else:
            return False
    return True


class RsaKey:
    """An RSA key of exactly BITS bits with exponent 65537 (the key sizes
    of protocol 1 go below what the cryptography package makes)."""

    def __init__(self, bits=None, text=None):
        if text:
            self.e, self.n, self.d = (int(f) for f in text.split())
            return
        self.e = 65537
        while True:
            p, q = self.prime(bits - bits // 2), self.prime(bits // 2)
            n = p * q
            phi = (p - 1) * (q - 1)
            if p != q and n.bit_length() == bits and phi % self.e:
                self.n, self.d = n, pow(self.e, -1, phi)
                return

    @staticmethod
    def prime(bits):
        while True:
            c = int.from_bytes(os.urandom((bits + 7) // 8), "big") & ((1 << bits) - 1)
            c |= (3 << (bits - 2)) | 1
            if probable_prime(c):
                return c

    def text(self):
        return "%d %d %d\n" % (self.e, self.n, self.d)


def rsa_decrypt(value, key):
    n = key.n
    k = (n.bit_length() + 7) // 8
    if value >= n:
        raise ValueError("value beyond modulus")
    block = int_bytes(pow(value, key.d, n), k)
    if block[0:2] != b"\x00\x02" or b"\x00" not in block[2:]:
        raise ValueError("bad padding")
    return block[block.index(b"\x00", 2) + 1:]


def des(key8):
    return TripleDES(key8 * 3)


class DesCbc:
    def __init__(self, key):
        self.enc = Cipher(des(key[0:8]), modes.CBC(bytes(8))).encryptor()
        self.dec = Cipher(des(key[0:8]), modes.CBC(bytes(8))).decryptor()

    def encrypt(self, data):
        return self.enc.update(data)

    def decrypt(self, data):
        return self.dec.update(data)


class Des3Inner:
    """Protocol 1's triple DES: encrypt k1, decrypt k2, encrypt k3, each a
    CBC chain of its own with a zero start vector."""

    def __init__(self, key):
        k = [key[0:8], key[8:16], key[16:24]]
        iv = bytes(8)
        self.enc = [Cipher(des(k[0]), modes.CBC(iv)).encryptor(),
                    Cipher(des(k[1]), modes.CBC(iv)).decryptor(),
                    Cipher(des(k[2]), modes.CBC(iv)).encryptor()]
        self.dec = [Cipher(des(k[2]), modes.CBC(iv)).decryptor(),
                    Cipher(des(k[1]), modes.CBC(iv)).encryptor(),
                    Cipher(des(k[0]), modes.CBC(iv)).decryptor()]

    def encrypt(self, data):
        for stage in self.enc:
            data = stage.update(data)
        return data

    def decrypt(self, data):
        for stage in self.dec:
            data = stage.update(data)
        return data


class Reader:
    def __init__(self, data):
        self.data = data
        self.at = 0

    def take(self, count):
        if self.at + count > len(self.data):
            raise ValueError("field beyond packet")
        part = self.data[self.at:self.at + count]
        self.at += count
        return part

    def u32(self):
        return struct.unpack("!I", self.take(4))[0]

    def string(self):
        return self.take(self.u32())

    def mpint(self):
        bits = struct.unpack("!H", self.take(2))[0]
        return int.from_bytes(self.take((bits + 7) // 8), "big")


def take_terminal():
    """In the shell's child: a session of its own with the pty (its standard
    input) as controlling terminal, so the shell has job control."""
    os.setsid()
    fcntl.ioctl(0, termios.TIOCSCTTY, 0)


class Closed(Exception):
    pass


class Connection:
    def __init__(self, sock, peer, server):
        self.sock = sock
        self.peer = peer
        self.server = server
        self.cipher = None
        self.send_lock = threading.Lock()
        self.process = None
        self.master = None
        self.pty = False
        # The client's largest packet (CMSG_MAX_PACKET_SIZE); output data go
        # in pieces that keep each packet within it.
        self.max_packet = None

    def read_exact(self, count):
        data = b""
        while len(data) < count:
            part = self.sock.recv(count - len(data))
            if not part:
                raise Closed()
            data += part
        return data

    def send_packet(self, kind, payload=b""):
        body = bytes([kind]) + payload
        length = len(body) + 4
        padding = os.urandom(8 - length % 8) if self.cipher else bytes(8 - length % 8)
        framed = padding + body
        framed += struct.pack("!I", crc32(framed))
        with self.send_lock:
            if self.cipher:
                framed = self.cipher.encrypt(framed)
            self.sock.sendall(struct.pack("!I", length) + framed)

    def recv_packet(self):
        while True:
            length = struct.unpack("!I", self.read_exact(4))[0]
            if length < 5 or length > MAX_PACKET:
                self.disconnect("bad packet length %d" % length)
            padded = length + 8 - length % 8
            framed = self.read_exact(padded)
            if self.cipher:
                framed = self.cipher.decrypt(framed)
            if crc32(framed[:-4]) != struct.unpack("!I", framed[-4:])[0]:
                self.disconnect("crc error")
            kind = framed[padded - length]
            payload = framed[padded - length + 1:-4]
            if kind in (MSG_IGNORE, MSG_DEBUG):
                continue
            if kind == MSG_DISCONNECT:
                say("disconnect %s" % Reader(payload).string().decode(errors="replace"))
                raise Closed()
            return kind, Reader(payload)

    def disconnect(self, reason):
        say("disconnect %s" % reason)
        try:
            self.send_packet(MSG_DISCONNECT, string(reason.encode()))
        except OSError:
            pass
        raise Closed()

    def identify(self):
        self.sock.sendall(self.server.version.encode() + b"\n")
        line = b""
        while not line.endswith(b"\n"):
            line += self.read_exact(1)
            if len(line) > 255:
                raise Closed()
        line = line.rstrip(b"\r\n").decode(errors="replace")
        say("client %s" % line)
        if not (line.startswith("SSH-1.5-") or line.startswith("SSH-1.99-")):
            raise Closed()

    def key_exchange(self):
        srv = self.server
        cookie = os.urandom(8)
        sn, hn = srv.server_pub.n, srv.host_pub.n
        payload = (cookie
                   + struct.pack("!I", sn.bit_length()) + mpint(srv.server_pub.e) + mpint(sn)
                   + struct.pack("!I", hn.bit_length()) + mpint(srv.host_pub.e) + mpint(hn)
                   + struct.pack("!III", 0, srv.ciphers, srv.auths))
        self.send_packet(SMSG_PUBLIC_KEY, payload)
        self.session_id = hashlib.md5(int_bytes(hn) + int_bytes(sn) + cookie).digest()
        kind, r = self.recv_packet()
        if kind != CMSG_SESSION_KEY:
            self.disconnect("expected session key, got %d" % kind)
        cipher = r.take(1)[0]
        if r.take(8) != cookie:
            self.disconnect("invalid cookie")
        value = r.mpint()
        r.u32()
        if not (srv.ciphers >> cipher) & 1 or cipher not in (CIPHER_DES, CIPHER_3DES):
            self.disconnect("cipher %d not offered" % cipher)
        outer, inner = srv.host_key, srv.server_key
        if sn > hn:
            outer, inner = inner, outer
        try:
            middle = int.from_bytes(rsa_decrypt(value, outer), "big")
            key = int.from_bytes(rsa_decrypt(middle, inner), "big")
        except ValueError as fault:
            self.disconnect("session key: %s" % fault)
        if key.bit_length() > 256:
            self.disconnect("session key too long")
        key = bytearray(int_bytes(key, 32))
        for i in range(16):
            key[i] ^= self.session_id[i]
        self.cipher = DesCbc(bytes(key)) if cipher == CIPHER_DES else Des3Inner(bytes(key))
        self.cipher_name = "3des" if cipher == CIPHER_3DES else "des"
        self.send_packet(SMSG_SUCCESS)

    def authenticate(self):
        srv = self.server
        kind, r = self.recv_packet()
        if kind != CMSG_USER:
            self.disconnect("expected user, got %d" % kind)
        user = r.string().decode(errors="replace")
        self.send_packet(SMSG_FAILURE)
        for _ in range(8):
            kind, r = self.recv_packet()
            method = None
            if kind == CMSG_AUTH_PASSWORD and srv.auths & (1 << AUTH_PASSWORD):
                given = r.string().decode(errors="replace")
                if user in srv.passwords and srv.passwords[user] == given:
                    method = "password"
            elif kind == CMSG_AUTH_RSA and srv.auths & (1 << AUTH_RSA):
                method = self.rsa_challenge(user, r.mpint())
            if method:
                say("login %s cipher %s method %s" % (user, self.cipher_name, method))
                self.send_packet(SMSG_SUCCESS)
                return
            say("refused %s" % user)
            self.send_packet(SMSG_FAILURE)
        self.disconnect("too many authentication failures")

    def rsa_challenge(self, user, modulus):
        key = self.server.rsa_users.get(user)
        if not key or key[1] != modulus:
            return None
        challenge = os.urandom(32)
        self.send_packet(SMSG_AUTH_RSA_CHALLENGE, mpint(rsa_encrypt(challenge, key[0], key[1])))
        kind, r = self.recv_packet()
        if kind != CMSG_AUTH_RSA_RESPONSE:
            self.disconnect("expected rsa response, got %d" % kind)
        if r.take(16) != hashlib.md5(challenge + self.session_id).digest():
            return None
        return "rsa"

    def prepare(self):
        while True:
            kind, r = self.recv_packet()
            if kind in self.server.refuse:
                self.send_packet(SMSG_FAILURE)
            elif kind == CMSG_REQUEST_PTY:
                term = r.string().decode(errors="replace")
                rows, cols = r.u32(), r.u32()
                say("pty %s %dx%d" % (term, cols, rows))
                self.pty = True
                self.send_packet(SMSG_SUCCESS)
            elif kind == CMSG_MAX_PACKET_SIZE:
                self.max_packet = r.u32()
                say("max packet %d" % self.max_packet)
                self.send_packet(SMSG_SUCCESS)
            elif kind == CMSG_WINDOW_SIZE:
                pass
            elif kind == CMSG_EXEC_SHELL:
                say("shell")
                return ["/bin/sh", "-i"] if self.pty else ["/bin/sh"]
            elif kind == CMSG_EXEC_CMD:
                command = r.string().decode(errors="replace")
                say("exec %s" % command)
                return ["/bin/sh", "-c", command]
            else:
                self.send_packet(SMSG_FAILURE)

    def start(self, argv):
        env = {"PATH": "/usr/bin:/bin", "HOME": self.server.dir, "TERM": "vt100"}
        if self.pty:
            self.master, slave = pty.openpty()
            self.process = subprocess.Popen(argv, stdin=slave, stdout=slave, stderr=slave,
                                            cwd=self.server.dir, env=env, preexec_fn=take_terminal)
            os.close(slave)
            pumps = [(self.master, SMSG_STDOUT_DATA)]
        else:
            self.process = subprocess.Popen(argv, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                            stderr=subprocess.PIPE, cwd=self.server.dir, env=env)
            pumps = [(self.process.stdout.fileno(), SMSG_STDOUT_DATA),
                     (self.process.stderr.fileno(), SMSG_STDERR_DATA)]
        threads = [threading.Thread(target=self.pump, args=p, daemon=True) for p in pumps]
        for t in threads:
            t.start()
        threading.Thread(target=self.finish, args=(threads,), daemon=True).start()

    def pump(self, fd, kind):
        # A packet holds its type, the data's length word, the data and the
        # CRC, with up to 8 bytes of padding: the data keep the whole within
        # the client's limit.
        piece = 4096
        if self.max_packet is not None:
            piece = max(1, min(piece, self.max_packet - 1 - 4 - 4 - 8))
        while True:
            try:
                data = os.read(fd, piece)
            except OSError:
                return
            if not data:
                return
            try:
                self.send_packet(kind, string(data))
            except OSError:
                return

    def finish(self, threads):
        status = self.process.wait()
        for t in threads:
            t.join(timeout=10)
        say("exit %d" % status)
        try:
            self.send_packet(SMSG_EXITSTATUS, struct.pack("!I", status & 0xFFFFFFFF))
        except OSError:
            pass

    def write_input(self, data):
        if self.master is not None:
            os.write(self.master, data)
        elif self.process.stdin:
            self.process.stdin.write(data)
            self.process.stdin.flush()

    def interact(self):
        while True:
            kind, r = self.recv_packet()
            if kind == CMSG_STDIN_DATA:
                try:
                    self.write_input(r.string())
                except OSError:
                    pass
            elif kind == CMSG_EOF:
                if self.master is not None:
                    os.write(self.master, b"\x04")
                elif self.process.stdin:
                    self.process.stdin.close()
                    self.process.stdin = None
            elif kind == CMSG_EXIT_CONFIRMATION:
                return

    def run(self):
        try:
            self.identify()
            self.key_exchange()
            self.authenticate()
            self.start(self.prepare())
            self.interact()
        except (Closed, OSError, ValueError):
            pass
        finally:
            if self.process and self.process.poll() is None:
                self.process.kill()
                self.process.wait()
            if self.master is not None:
                os.close(self.master)
            self.sock.close()
            say("closed")


class Server:
    def __init__(self, args):
        self.version = args.version
        self.ciphers = sum(1 << int(c) for c in args.ciphers.split(","))
        self.auths = sum(1 << int(a) for a in args.auths.split(","))
        self.refuse = set(args.refuse)
        self.dir = os.path.abspath(args.dir)
        self.passwords = dict(u.split(":", 1) for u in args.user)
        self.rsa_users = {}
        for entry in args.rsa_user:
            name, path = entry.split(":", 1)
            with open(path) as f:
                fields = f.read().split()
            self.rsa_users[name] = (int(fields[1]), int(fields[2]))
        self.host_key = self.load_host_key(args.host_key, args.host_bits)
        self.server_key = RsaKey(args.server_bits)
        self.host_pub = self.host_key
        self.server_pub = self.server_key

    @staticmethod
    def load_host_key(path, bits):
        if path and os.path.exists(path):
            with open(path) as f:
                return RsaKey(text=f.read())
        key = RsaKey(bits)
        if path:
            with open(path + ".tmp", "w") as f:
                f.write(key.text())
            os.rename(path + ".tmp", path)
        return key


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--address", default="127.0.0.1")
    p.add_argument("--port", type=int, default=0)
    p.add_argument("--user", action="append", default=[])
    p.add_argument("--rsa-user", action="append", default=[])
    p.add_argument("--ciphers", default="2,3")
    p.add_argument("--auths", default="2,3")
    p.add_argument("--version", default="SSH-1.5-Fixture")
    p.add_argument("--host-key")
    p.add_argument("--host-bits", type=int, default=1024)
    p.add_argument("--server-bits", type=int, default=768)
    p.add_argument("--refuse", type=int, action="append", default=[])
    p.add_argument("--dir", default=".")
    p.add_argument("--seconds", type=float, default=300)
    args = p.parse_args()
    server = Server(args)
    family = socket.AF_INET6 if ":" in args.address else socket.AF_INET
    listener = socket.socket(family, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind((args.address, args.port))
    listener.listen(8)
    say("port %d" % listener.getsockname()[1])
    say("ready")
    end = time.monotonic() + args.seconds
    while True:
        left = end - time.monotonic()
        if left <= 0:
            break
        listener.settimeout(left)
        try:
            sock, peer = listener.accept()
        except socket.timeout:
            break
        sock.settimeout(max(end - time.monotonic(), 1))
        threading.Thread(target=Connection(sock, peer, server).run, daemon=True).start()
    sys.stdout.flush()
    os._exit(0)


if __name__ == "__main__":
    main()
