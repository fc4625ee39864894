#!/usr/bin/python3
"""SSL 3.0 / TLS 1.0 peer built on scapy's TLS layer, for the SSL suites.

client ADDRESS PORT ROW...   one fresh connection (two for a resumption)
                             per row; each row prints one line
                             "ROW <row> ok|fail key=value ...".
server PORT CERT KEY         accepts connections one after the other and
                             prints "CONN <n> ok|fail key=value ..." for each:
                             the handshake with --suite and at most --version
                             (asking for the client's certificate with
                             --request-cert, whose CERTIFICATE VERIFY is then
                             checked; for the export suite scapy's SERVER KEY
                             EXCHANGE, or with --ske ours), then --send as
                             data that must come back, or with --http the
                             answer to one GET.

Client rows:
  full:VERSION:SUITE    handshake, FINISHED checked, data echoed back
                        (VERSION ssl30 or tls10, SUITE 000a, 0009, 0008);
                        prints the client random and the master secret
  bulk:VERSION:SUITE    as full, with 15,000 bytes in five records echoed
  ext:VERSION:SUITE     as full, the CLIENT HELLO carrying extensions
  sslv2:SUITE           the SSL 2.0-compatible CLIENT HELLO, then as full
  resume:VERSION:SUITE  a full handshake, then a second connection naming
                        its session id and completing with the kept master
                        secret (no CERTIFICATE expected)
  flip:mac / flip:pad   after the handshake, one data record with a byte
                        flipped in its first / last cipher block
  suites                a CLIENT HELLO offering only suites the unit lacks
  ckelen                a CLIENT KEY EXCHANGE whose handshake header names
                        more bytes than its record holds
  badpms:random|other   a CLIENT KEY EXCHANGE of random bytes, or one
                        well formed for another pre-master secret, then
                        CHANGE CIPHER SPEC and FINISHED: when and how the
                        unit answers
  badfinished           a right CLIENT KEY EXCHANGE and a wrong FINISHED
  https:VERSION:PATH    GET PATH inside the TLS data (--user/--password for
                        Basic credentials); prints the status line
  plainhttp:PATH        GET PATH as plain HTTP; prints what came back
  gnutls:echo           gnutls-cli (TLS 1.0, 3DES, --cafile) sends a line
                        that must come back
  gnutls:https:PATH     gnutls-cli sends GET PATH; prints the status line

The session keys scapy derives decrypt the unit's records: a wrong key
block shows as a failed MAC or a wrong echo.
"""

import argparse
import base64
import hashlib
import os
import socket
import struct
import time

from scapy.config import conf
from scapy.layers.tls.cert import Cert, PrivKey
from scapy.layers.tls.handshake import (TLSCertificate, TLSCertificateRequest,
                                        TLSCertificateVerify, TLSClientHello,
                                        TLSClientKeyExchange, TLSFinished,
                                        TLSServerHello, TLSServerHelloDone,
                                        TLSServerKeyExchange)
from scapy.layers.tls.handshake_sslv2 import SSLv2ClientHello
from scapy.layers.tls.record import (TLS, TLSAlert, TLSApplicationData,
                                     TLSChangeCipherSpec)
from scapy.layers.tls.record_sslv2 import SSLv2
from scapy.layers.tls.session import tlsSession

conf.logLevel = 40

VERSIONS = {"ssl30": 0x0300, "tls10": 0x0301}
TIMEOUT = 20.0


class PeerError(Exception):
    """A row's failure, with what to print."""


class Records:
    """Whole records from a socket, parsed in a scapy TLS session."""

    def __init__(self, sock, session):
        self.sock = sock
        self.session = session
        self.pending = b""
        self.messages = []

    def send(self, *messages, version=None):
        record = TLS(tls_session=self.session, msg=list(messages))
        if version is not None:
            record.version = version
        self.sock.sendall(record.raw_stateful())

    def send_raw(self, data):
        self.sock.sendall(data)

    def _fill(self, deadline):
        while True:
            if len(self.pending) >= 5:
                length = struct.unpack("!H", self.pending[3:5])[0] + 5
                if len(self.pending) >= length:
                    record, self.pending = self.pending[:length], self.pending[length:]
                    return record
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                raise PeerError("timeout")
            self.sock.settimeout(remaining)
            try:
                data = self.sock.recv(65536)
            except socket.timeout:
                raise PeerError("timeout")
            except ConnectionResetError:
                raise PeerError("reset")
            if not data:
                raise PeerError("closed")
            self.pending += data

    def next(self, deadline=None):
        """The next message (handshake message, alert, CCS or data)."""
        deadline = deadline or time.monotonic() + TIMEOUT
        while not self.messages:
            raw = self._fill(deadline)
            parsed = TLS(raw, tls_session=self.session)
            self.session = parsed.tls_session
            self.messages.extend(parsed.msg)
        return self.messages.pop(0)

    def expect(self, kind):
        message = self.next()
        if isinstance(message, TLSAlert):
            raise PeerError("alert=%u:%u" % (message.level, message.descr))
        if not isinstance(message, kind):
            raise PeerError("unexpected=%s" % message.__class__.__name__)
        return message

    def alert(self):
        """The alert that ends the connection, as "level:description"."""
        try:
            while True:
                message = self.next()
                if isinstance(message, TLSAlert):
                    return "%u:%u" % (message.level, message.descr)
        except PeerError as error:
            return "none(%s)" % error


def connect(address, port):
    sock = socket.create_connection((address, port), timeout=TIMEOUT)
    sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    return sock


def finished_expected(session, sender):
    """The FINISHED value the peer (sender "client" or "server") must send,
    over the handshake messages before that FINISHED."""
    messages = b"".join(session.handshake_messages[:-1])
    reader = "client" if sender == "server" else "server"
    return session.rcs.prf.compute_verify_data(reader, "read", messages, session.master_secret)


def client_hello(version, suites, sid=b"", extensions=None):
    if extensions is None:
        return TLSClientHello(version=version, ciphers=suites, comp=[0], sid=sid)
    return TLSClientHello(version=version, ciphers=suites, comp=[0], sid=sid, ext=extensions)


class Client:
    """One client connection in a scapy session."""

    def __init__(self, address, port, version):
        session = tlsSession(connection_end="client")
        session.advertised_tls_version = version
        self.records = Records(connect(address, port), session)

    def close(self):
        self.records.sock.close()

    def server_flight(self):
        """SERVER HELLO to SERVER HELLO DONE; the SERVER HELLO."""
        hello = self.records.expect(TLSServerHello)
        while True:
            message = self.records.expect((TLSCertificate, TLSServerKeyExchange, TLSCertificateRequest,
                                           TLSServerHelloDone))
            if isinstance(message, TLSServerHelloDone):
                return hello

    def key_exchange(self):
        self.records.send(TLSClientKeyExchange())

    def change_cipher_and_finish(self, vdata=None):
        self.records.send(TLSChangeCipherSpec())
        finished = TLSFinished() if vdata is None else TLSFinished(vdata=vdata)
        self.records.send(finished)

    def server_finish(self):
        self.records.expect(TLSChangeCipherSpec)
        finished = self.records.expect(TLSFinished)
        session = self.records.session
        if finished.vdata != finished_expected(session, "server"):
            raise PeerError("server-finished=wrong")

    def echo(self, text, records=1):
        # One line: line-buffered echo servers answer at its end.
        data = (text + "\n").encode()
        piece = (len(data) + records - 1) // records
        for start in range(0, len(data), piece):
            self.records.send(TLSApplicationData(data=data[start:start + piece]))
        received = b""
        while len(received) < len(data):
            try:
                message = self.records.expect(TLSApplicationData)
            except PeerError as error:
                raise PeerError("%s received=%u/%u" % (error, len(received), len(data)))
            received += message.data
        if received != data:
            raise PeerError("echo=%r" % received[:40])

    def summary(self, hello):
        return "version=0x%04x suite=0x%04x sid=%s" % (hello.version, hello.cipher, bytes(hello.sid).hex())


def suite_of(text):
    return int(text, 16)


def row_full(args, version, suite, extensions=None):
    client = Client(args.address, args.port, version)
    try:
        client.records.send(client_hello(version, [suite], extensions=extensions), version=version)
        hello = client.server_flight()
        if hello.cipher != suite or hello.version != version:
            raise PeerError("hello=0x%04x/0x%04x" % (hello.version, hello.cipher))
        client.key_exchange()
        client.change_cipher_and_finish()
        client.server_finish()
        client.echo("echo over %04x/%04x" % (version, suite))
        session = client.records.session
        secrets = " random=%s master=%s" % (session.client_random.hex(), session.master_secret.hex())
        return client.summary(hello) + secrets, client
    except Exception:
        client.close()
        raise


def run_full(args, parts):
    detail, client = row_full(args, VERSIONS[parts[1]], suite_of(parts[2]))
    # A clean close keeps the session in the unit's cache.
    client.records.send(TLSAlert(level=1, descr=0))
    client.close()
    return detail


def run_bulk(args, parts):
    """15,000 bytes in five records after a full handshake: more than the
    unit's echo buffer holds, so its records wait for TCP's room."""
    version = VERSIONS[parts[1]]
    client = Client(args.address, args.port, version)
    try:
        client.records.send(client_hello(version, [suite_of(parts[2])]), version=version)
        hello = client.server_flight()
        client.key_exchange()
        client.change_cipher_and_finish()
        client.server_finish()
        text = "".join(chr(ord("a") + n % 26) for n in range(14999))
        client.echo(text, records=5)
        return client.summary(hello) + " bytes=%u" % (len(text) + 1)
    finally:
        client.close()


def run_ext(args, parts):
    """A full handshake whose CLIENT HELLO carries an extensions block (the
    renegotiation_info and server_name extensions every current client
    sends), which the server must hash and otherwise ignore."""
    from scapy.layers.tls.extensions import TLS_Ext_RenegotiationInfo, TLS_Ext_ServerName, ServerName
    extensions = [TLS_Ext_RenegotiationInfo(), TLS_Ext_ServerName(servernames=[ServerName(servername=b"unit")])]
    detail, client = row_full(args, VERSIONS[parts[1]], suite_of(parts[2]), extensions)
    client.records.send(TLSAlert(level=1, descr=0))
    client.close()
    return detail


def run_sslv2(args, parts):
    suite = suite_of(parts[1])
    client = Client(args.address, args.port, 0x0301)
    try:
        challenge = os.urandom(16)
        hello = SSLv2ClientHello(version=0x0301, ciphers=[suite], challenge=challenge)
        record = SSLv2(tls_session=client.records.session, msg=[hello])
        client.records.send_raw(record.raw_stateful())
        session = client.records.session
        # The client random of the compatible hello is the challenge,
        # right-aligned in 32 bytes.
        session.client_random = b"\x00" * (32 - len(challenge)) + challenge
        session.advertised_tls_version = 0x0301
        server_hello = client.server_flight()
        if server_hello.version != 0x0301 or server_hello.cipher != suite:
            raise PeerError("hello=0x%04x/0x%04x" % (server_hello.version, server_hello.cipher))
        client.key_exchange()
        client.change_cipher_and_finish()
        client.server_finish()
        client.echo("echo after an SSL 2.0 hello")
        return client.summary(server_hello)
    finally:
        client.close()


def run_resume(args, parts):
    version = VERSIONS[parts[1]]
    suite = suite_of(parts[2])
    _, first = row_full(args, version, suite)
    first_session = first.records.session
    sid = bytes(first_session.sid)
    master = first_session.master_secret
    # A clean close keeps the session in the unit's cache.
    first.records.send(TLSAlert(level=1, descr=0))
    first.close()
    if len(sid) != 32:
        raise PeerError("sid-length=%u" % len(sid))
    client = Client(args.address, args.port, version)
    try:
        client.records.send(client_hello(version, [suite], sid=sid), version=version)
        hello = client.records.expect(TLSServerHello)
        if bytes(hello.sid) != sid:
            # A full handshake: report that it was not resumed.
            return "resumed=no sid=%s" % bytes(hello.sid).hex()
        session = client.records.session
        session.master_secret = master
        session.compute_ms_and_derive_keys()
        message = client.records.next()
        if not isinstance(message, TLSChangeCipherSpec):
            raise PeerError("resumed-with=%s" % message.__class__.__name__)
        finished = client.records.expect(TLSFinished)
        if finished.vdata != finished_expected(client.records.session, "server"):
            raise PeerError("server-finished=wrong")
        client.change_cipher_and_finish()
        client.echo("echo on a resumed session")
        return "resumed=yes sid=%s" % sid.hex()
    finally:
        client.close()


def run_flip(args, parts):
    _, client = row_full(args, 0x0301, 0x000A)
    try:
        record = TLS(tls_session=client.records.session,
                     msg=[TLSApplicationData(data=b"x" * 40)]).raw_stateful()
        flipped = bytearray(record)
        # The first cipher block carries data and MAC; the last one the
        # padding.
        where = 5 if parts[1] == "mac" else len(flipped) - 1
        flipped[where] ^= 0x01
        client.records.send_raw(bytes(flipped))
        return "alert=%s" % client.records.alert()
    finally:
        client.close()


def run_suites(args, parts):
    client = Client(args.address, args.port, 0x0301)
    try:
        client.records.send(client_hello(0x0301, [0x0004, 0x0005, 0x002F]), version=0x0301)
        return "alert=%s" % client.records.alert()
    finally:
        client.close()


def flight_one(args, version=0x0301, suite=0x000A):
    client = Client(args.address, args.port, version)
    client.records.send(client_hello(version, [suite]), version=version)
    client.server_flight()
    return client


def run_ckelen(args, parts):
    client = flight_one(args)
    try:
        # The handshake header names more bytes than the record carries.
        secret = os.urandom(128)
        body = struct.pack("!H", len(secret)) + secret
        message = struct.pack("!B", 16) + struct.pack("!I", len(body) + 70)[1:] + body
        client.records.send_raw(struct.pack("!BHH", 22, 0x0301, len(message)) + message)
        return "alert=%s" % client.records.alert()
    finally:
        client.close()


def quiet(records, seconds):
    """What the peer sent within the time, before we go on: "none" or the
    alert or message it sent."""
    try:
        message = records.next(time.monotonic() + seconds)
    except PeerError as error:
        return "none" if str(error) == "timeout" else str(error)
    if isinstance(message, TLSAlert):
        return "alert=%u:%u" % (message.level, message.descr)
    return message.__class__.__name__


def run_badpms(args, parts):
    """A CLIENT KEY EXCHANGE the unit cannot use: random bytes ("random") or
    a well-formed encryption of another pre-master secret ("other"). Our
    keys come from our own secret either way, so our FINISHED cannot be
    read by the unit; what it answers, and when, must not tell the two
    apart."""
    client = flight_one(args)
    try:
        session = client.records.session
        TLS(tls_session=session, msg=[TLSClientKeyExchange()]).raw_stateful()
        modulus_bytes = len(bytes(session.handshake_messages_parsed[-1].exchkeys)) - 2
        if parts[1] == "random":
            secret = os.urandom(modulus_bytes)
        else:
            from cryptography import x509
            from cryptography.hazmat.primitives.asymmetric import padding
            certificate = x509.load_der_x509_certificate(bytes(session.server_certs[0].der))
            secret = certificate.public_key().encrypt(b"\x03\x01" + os.urandom(46), padding.PKCS1v15())
        body = struct.pack("!H", len(secret)) + secret
        message = struct.pack("!B", 16) + struct.pack("!I", len(body))[1:] + body
        # Our FINISHED is computed over the message the unit received.
        session.handshake_messages[-1] = message
        client.records.send_raw(struct.pack("!BHH", 22, 0x0301, len(message)) + message)
        early = quiet(client.records, 1.0)
        client.change_cipher_and_finish()
        return "early=%s alert=%s" % (early, client.records.alert())
    finally:
        client.close()


def run_badfinished(args, parts):
    client = flight_one(args)
    try:
        client.key_exchange()
        client.change_cipher_and_finish(vdata=b"\x00" * 12)
        return "alert=%s" % client.records.alert()
    finally:
        client.close()


def peer_names(session):
    """The server certificate's subject and issuer, "subject/issuer" in
    RFC 4514 form with blanks as "_"."""
    from cryptography import x509
    certificate = x509.load_der_x509_certificate(bytes(session.server_certs[0].der))
    names = "%s/%s" % (certificate.subject.rfc4514_string(), certificate.issuer.rfc4514_string())
    return names.replace(" ", "_")


def http_get(path, args):
    lines = ["GET %s HTTP/1.0" % path, "Host: %s" % args.address]
    if args.user:
        token = base64.b64encode(("%s:%s" % (args.user, args.password)).encode()).decode()
        lines.append("Authorization: Basic %s" % token)
    return ("\r\n".join(lines) + "\r\n\r\n").encode()


def run_https(args, parts):
    version = VERSIONS[parts[1]]
    path = ":".join(parts[2:]) or "/"
    client = Client(args.address, args.port, version)
    try:
        client.records.send(client_hello(version, [0x000A]), version=version)
        client.server_flight()
        client.key_exchange()
        client.change_cipher_and_finish()
        client.server_finish()
        client.records.send(TLSApplicationData(data=http_get(path, args)))
        body = b""
        try:
            while True:
                message = client.records.next()
                if isinstance(message, TLSAlert):
                    break
                if isinstance(message, TLSApplicationData):
                    body += message.data
        except PeerError:
            pass
        status = body.split(b"\r\n", 1)[0].decode(errors="replace")
        found = "yes" if args.expect and args.expect.encode() in body else "no"
        page = body.split(b"\r\n\r\n", 1)[-1][:120].decode(errors="replace")
        return "status=%s bytes=%u found=%s peer=%s page=%s" % (status.replace(" ", "_"), len(body), found,
                                                                peer_names(client.records.session),
                                                                "_".join(page.split()))
    finally:
        client.close()


def run_plainhttp(args, parts):
    path = ":".join(parts[1:]) or "/"
    sock = connect(args.address, args.port)
    try:
        sock.sendall(http_get(path, args))
        received = b""
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            sock.settimeout(deadline - time.monotonic())
            try:
                data = sock.recv(65536)
            except (socket.timeout, ConnectionResetError):
                break
            if not data:
                break
            received += data
        page = b"HTTP/" in received
        return "bytes=%u page=%s first=%s" % (len(received), "yes" if page else "no", received[:5].hex())
    finally:
        sock.close()


GNUTLS_PRIORITY = "NONE:+VERS-TLS1.0:+3DES-CBC:+RSA:+SHA1:+COMP-NULL:+SIGN-ALL"


def run_gnutls(args, parts):
    """gnutls-cli with the TLS 1.0 3DES priority, the unit's certificate
    checked against --cafile and the address: "echo" sends a line that must
    come back, "https:PATH" a GET whose answer's status line is printed."""
    import select
    import subprocess
    # The test CA signs with SHA-1, which GnuTLS refuses in chains unless told.
    command = ["gnutls-cli", "--priority", GNUTLS_PRIORITY, "--verify-allow-broken", "--x509cafile", args.cafile,
               "-p", str(args.port), args.address]
    process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    if parts[1] == "echo":
        sent = b"a line through gnutls\n"
        wanted = sent
    else:
        sent = http_get(":".join(parts[2:]) or "/", args)
        wanted = b"\r\n\r\n"
    output = b""
    deadline = time.monotonic() + TIMEOUT
    try:
        # The data goes once the handshake is reported done.
        while b"Handshake was completed" not in output and time.monotonic() < deadline:
            ready, _, _ = select.select([process.stdout], [], [], 0.2)
            if ready:
                chunk = os.read(process.stdout.fileno(), 65536)
                if not chunk:
                    break
                output += chunk
        if b"Handshake was completed" not in output:
            raise PeerError("handshake=%s" % output[-200:].decode(errors="replace").replace(" ", "_"))
        mark = len(output)
        process.stdin.write(sent)
        process.stdin.flush()
        while wanted not in output[mark:] and time.monotonic() < deadline:
            ready, _, _ = select.select([process.stdout], [], [], 0.2)
            if ready:
                chunk = os.read(process.stdout.fileno(), 65536)
                if not chunk:
                    break
                output += chunk
        answer = output[mark:]
    finally:
        process.kill()
        process.wait()
    description = [line for line in output.split(b"\n") if b"- Description:" in line]
    detail = "description=%s" % (description[0].split(b":", 1)[1].strip().decode() if description else "none")
    if parts[1] == "echo":
        return "%s echo=%s" % (detail, "yes" if sent in answer else "no")
    status = answer.lstrip().split(b"\r\n", 1)[0].decode(errors="replace")
    return "%s status=%s" % (detail, status.replace(" ", "_"))


ROWS = {"gnutls": run_gnutls, "full": run_full, "bulk": run_bulk, "ext": run_ext, "sslv2": run_sslv2, "resume": run_resume,
        "flip": run_flip, "suites": run_suites,
        "ckelen": run_ckelen, "badpms": run_badpms, "badfinished": run_badfinished, "https": run_https,
        "plainhttp": run_plainhttp}


def client_main(args):
    for row in args.rows:
        parts = row.split(":")
        try:
            detail = ROWS[parts[0]](args, parts)
            print("ROW %s ok %s" % (row, detail), flush=True)
        except PeerError as error:
            print("ROW %s fail %s" % (row, error), flush=True)
        except Exception as error:  # a scapy failure is the row's
            print("ROW %s fail error=%s" % (row, repr(error).replace(" ", "_")), flush=True)


def certificate_verify_good(session, verify):
    """Whether the client's CERTIFICATE VERIFY is its key's signature over
    the handshake so far: MD5 and SHA-1 of the messages (TLS 1.0), or the
    SSL 3.0 hashes with the master secret and pads."""
    from cryptography import x509
    messages = b"".join(session.handshake_messages[:-1])
    master = session.master_secret
    if session.tls_version == 0x0300:
        md5 = hashlib.md5(master + b"\x5c" * 48 + hashlib.md5(messages + master + b"\x36" * 48).digest()).digest()
        sha = hashlib.sha1(master + b"\x5c" * 40 + hashlib.sha1(messages + master + b"\x36" * 40).digest()).digest()
        digest = md5 + sha
    else:
        digest = hashlib.md5(messages).digest() + hashlib.sha1(messages).digest()
    certificate = x509.load_der_x509_certificate(bytes(session.client_certs[0].der))
    numbers = certificate.public_key().public_numbers()
    size = (numbers.n.bit_length() + 7) // 8
    signature = bytes(verify.sig.sig_val)
    block = pow(int.from_bytes(signature, "big"), numbers.e, numbers.n).to_bytes(size, "big")
    return block == b"\x00\x01" + b"\xff" * (size - 3 - len(digest)) + b"\x00" + digest


def own_key_exchange(session, args, version):
    """A SERVER KEY EXCHANGE record for the export suite built here: a new
    512-bit temporary key (kept in the session for the CLIENT KEY EXCHANGE),
    the signed block the 36 bytes of MD5 and SHA-1 over the randoms and
    parameters ("exact"), or those with one byte more ("extra": correctly
    padded and signed with the server's key, but not a block a client may
    accept)."""
    from cryptography.hazmat.primitives import serialization
    from cryptography.hazmat.primitives.asymmetric import rsa
    temporary = rsa.generate_private_key(public_exponent=65537, key_size=512)
    session.server_tmp_rsa_key = PrivKey(temporary.private_bytes(
        serialization.Encoding.PEM, serialization.PrivateFormat.TraditionalOpenSSL, serialization.NoEncryption()))
    public = temporary.public_key().public_numbers()

    def vector(number):
        data = number.to_bytes((number.bit_length() + 7) // 8, "big")
        return struct.pack("!H", len(data)) + data
    params = vector(public.n) + vector(public.e)
    signed = session.client_random + session.server_random + params
    block = hashlib.md5(signed).digest() + hashlib.sha1(signed).digest()
    if args.ske == "extra":
        block += b"\x00"
    with open(args.key, "rb") as pem:
        key = serialization.load_pem_private_key(pem.read(), password=None).private_numbers()
    size = (key.public_numbers.n.bit_length() + 7) // 8
    padded = b"\x00\x01" + b"\xff" * (size - 3 - len(block)) + b"\x00" + block
    signature = pow(int.from_bytes(padded, "big"), key.d, key.public_numbers.n).to_bytes(size, "big")
    body = params + struct.pack("!H", len(signature)) + signature
    message = struct.pack("!B", 12) + struct.pack("!I", len(body))[1:] + body
    # Hashed as the client hashes it, for both FINISHED.
    session.handshake_messages.append(message)
    return struct.pack("!BHH", 22, version, len(message)) + message


def serve_one(sock, args, detail):
    """One server-side handshake and data exchange; what it found goes to
    detail (the CONN line's, also when it fails)."""
    session = tlsSession(connection_end="server")
    session.server_certs = [Cert(args.cert)]
    session.server_key = PrivKey(args.key)
    session.server_rsa_key = session.server_key
    records = Records(sock, session)
    hello = records.expect(TLSClientHello)
    offered = list(hello.ciphers or [])
    suite = suite_of(args.suite)
    if suite not in offered:
        raise PeerError("offered=%s" % ",".join("%04x" % c for c in offered))
    version = min(hello.version, VERSIONS[args.version])
    flight = [TLSServerHello(version=version, cipher=suite, sid=os.urandom(32), comp=[0]),
              TLSCertificate(certs=session.server_certs)]
    if suite == 0x0008 and args.ske != "scapy":
        records.send(*flight, version=version)
        records.send_raw(own_key_exchange(records.session, args, version))
        flight = []
    elif suite == 0x0008:
        flight.append(TLSServerKeyExchange())
    if args.request_cert:
        flight.append(TLSCertificateRequest(ctypes=[1]))
    flight.append(TLSServerHelloDone())
    records.send(*flight, version=version)
    detail += ["version=0x%04x" % version, "suite=0x%04x" % suite,
               "offered=%s" % ",".join("%04x" % c for c in offered)]
    while True:
        message = records.expect((TLSCertificate, TLSClientKeyExchange, TLSCertificateVerify, TLSChangeCipherSpec))
        if isinstance(message, TLSCertificate):
            detail.append("clientcert=%s" % ("given" if message.certs else "empty"))
        elif isinstance(message, TLSCertificateVerify):
            detail.append("verify=%s" % ("good" if certificate_verify_good(records.session, message) else "bad"))
        elif isinstance(message, TLSChangeCipherSpec):
            break
    finished = records.expect(TLSFinished)
    if finished.vdata != finished_expected(records.session, "client"):
        raise PeerError("client-finished=wrong")
    records.send(TLSChangeCipherSpec())
    records.send(TLSFinished())
    detail.append("handshake=done")
    if args.http:
        request = b""
        while b"\r\n\r\n" not in request:
            request += records.expect(TLSApplicationData).data
        body = args.send.encode()
        records.send(TLSApplicationData(data=b"HTTP/1.0 200 OK\r\nContent-Length: %u\r\n\r\n%s" % (len(body), body)))
        detail.append("request=%s" % request.split(b"\r\n", 1)[0].decode(errors="replace").replace(" ", "_"))
    else:
        sent = (args.send + "\n").encode()
        records.send(TLSApplicationData(data=sent))
        received = b""
        while len(received) < len(sent):
            received += records.expect(TLSApplicationData).data
        detail.append("echo=%s" % ("yes" if received == sent else "no"))
    records.send(TLSAlert(level=1, descr=0))


def server_main(args):
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind((args.address, args.port))
    listener.listen(4)
    print("LISTENING %u" % args.port, flush=True)
    number = 0
    while args.count == 0 or number < args.count:
        sock, _ = listener.accept()
        number += 1
        detail = []
        try:
            serve_one(sock, args, detail)
            print("CONN %u ok %s" % (number, " ".join(detail)), flush=True)
        except PeerError as error:
            print("CONN %u fail %s %s" % (number, error, " ".join(detail)), flush=True)
        except Exception as error:  # a scapy failure is the connection's
            print("CONN %u fail error=%s %s" % (number, repr(error).replace(" ", "_"), " ".join(detail)), flush=True)
        finally:
            sock.close()


def main():
    parser = argparse.ArgumentParser()
    sub = parser.add_subparsers(dest="mode", required=True)
    client = sub.add_parser("client")
    client.add_argument("address")
    client.add_argument("port", type=int)
    client.add_argument("rows", nargs="+")
    client.add_argument("--user", default="")
    client.add_argument("--password", default="")
    client.add_argument("--expect", default="")
    client.add_argument("--cafile", default="")
    server = sub.add_parser("server")
    server.add_argument("port", type=int)
    server.add_argument("cert")
    server.add_argument("key")
    server.add_argument("--address", default="0.0.0.0")
    server.add_argument("--suite", default="000a")
    server.add_argument("--version", default="tls10", choices=sorted(VERSIONS), help="the highest version answered")
    server.add_argument("--request-cert", action="store_true")
    server.add_argument("--ske", default="scapy", choices=["scapy", "exact", "extra"],
                        help="export suite: scapy's SERVER KEY EXCHANGE, or ours with the 36-byte block or one more")
    server.add_argument("--http", action="store_true", help="answer one GET with --send as the body")
    server.add_argument("--send", default="hello from the server")
    server.add_argument("--count", type=int, default=0)
    args = parser.parse_args()
    if args.mode == "client":
        client_main(args)
    else:
        server_main(args)


if __name__ == "__main__":
    main()
