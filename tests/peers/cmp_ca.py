#!/usr/bin/python3
"""A small certification authority speaking CMP over TCP for the tests.

It listens on ADDRESS:PORT, reads the length-prefixed frames of the TCP
transport (version 10: length, 10, flags, type, value; version 9: length,
type, value), decodes every PKIMessage with pyasn1-modules' RFC 4210
schemas, checks what the unit sent (pvno, the PasswordBasedMac with the
shared secret by hashlib and hmac, the proof of possession and a key update
request's signature with cryptography) and answers:

  IR   -> IP with a certificate for the request's public key, MAC-protected
  KUR  -> KUP with a certificate for the new key, signed by the CA with the
          CA certificate as the first extra certificate
  Conf -> the transport's "no further messages" frame

Modes: normal; poll (the first request is answered with a poll answer, the
poll request with the response); v9 (version-10 frames make it close the
connection without a word, version-9 frames are served); silent (requests
are read and logged, never answered).

The CA's key and self-signed certificate are made at start in WORKDIR
(ca.key, ca.pem, ca.der). One line per event goes to LOG, flushed at once:
  IR pvno=1 framing=10 mac=ok pop=ok kid=REF subject=CN=x,O=y|none
  CONF framing=10 mac=ok
  KUR framing=10 sig=ok pop=ok
  POLL ref=1
  ISSUED serial=N
  CLOSED-V10
and "READY" when it listens.
"""

import argparse
import warnings
import datetime
import hashlib
import hmac
import os
import socket
import struct
import sys

from cryptography import x509
from cryptography.hazmat.primitives import hashes, serialization
from cryptography.hazmat.primitives.asymmetric import padding, rsa
from cryptography.x509.oid import NameOID
from pyasn1.codec.der import decoder, encoder
from pyasn1_modules import rfc4210

OID_PBM = "1.2.840.113533.7.66.13"
OID_SHA1 = "1.3.14.3.2.26"
OID_HMAC_SHA1 = "1.3.6.1.5.5.8.1.2"
OID_SHA1_RSA = "1.2.840.113549.1.1.5"
POLL_REFERENCE = 1
POLL_SECONDS = 1

# SHA-1 is what the unit signs and checks with.
warnings.simplefilter("ignore")


# --- DER by hand for the answers ---------------------------------------------

def der_length(n):
    if n < 0x80:
        return bytes([n])
    body = n.to_bytes((n.bit_length() + 7) // 8, "big")
    return bytes([0x80 | len(body)]) + body


def tlv(tag, content):
    return bytes([tag]) + der_length(len(content)) + content


def seq(*parts):
    return tlv(0x30, b"".join(parts))


def integer(value):
    body = value.to_bytes(max(1, (value.bit_length() + 8) // 8), "big", signed=True)
    return tlv(0x02, body)


def octets(data):
    return tlv(0x04, data)


def bits(data):
    return tlv(0x03, b"\x00" + data)


def oid(dotted):
    parts = [int(p) for p in dotted.split(".")]
    body = bytes([parts[0] * 40 + parts[1]])
    for part in parts[2:]:
        chunk = [part & 0x7F]
        part >>= 7
        while part:
            chunk.insert(0, 0x80 | (part & 0x7F))
            part >>= 7
        body += bytes(chunk)
    return tlv(0x06, body)


def explicit(number, content):
    return tlv(0xA0 | number, content)


def elements(data):
    """The top-level TLVs of `data` as raw byte strings."""
    out = []
    at = 0
    while at < len(data):
        first = data[at + 1]
        if first < 0x80:
            header, length = 2, first
        else:
            count = first & 0x7F
            header, length = 2 + count, int.from_bytes(data[at + 2:at + 2 + count], "big")
        out.append(data[at:at + header + length])
        at += header + length
    return out


def content(element):
    first = element[1]
    return element[2:] if first < 0x80 else element[2 + (first & 0x7F):]


# --- the CA ---------------------------------------------------------------------

class Authority:
    def __init__(self, args):
        self.args = args
        self.log = open(args.log, "a", buffering=1)
        self.key = rsa.generate_private_key(public_exponent=65537, key_size=1024)
        name = x509.Name([x509.NameAttribute(NameOID.ORGANIZATION_NAME, "test"),
                          x509.NameAttribute(NameOID.COMMON_NAME, "cmp ca")])
        now = datetime.datetime.utcnow()
        self.cert = (x509.CertificateBuilder().subject_name(name).issuer_name(name)
                     .public_key(self.key.public_key()).serial_number(1)
                     .not_valid_before(now - datetime.timedelta(days=1))
                     .not_valid_after(now + datetime.timedelta(days=3650))
                     .add_extension(x509.BasicConstraints(ca=True, path_length=None), critical=True)
                     .add_extension(x509.SubjectKeyIdentifier.from_public_key(self.key.public_key()),
                                    critical=False)
                     .sign(self.key, hashes.SHA1()))
        with open(os.path.join(args.workdir, "ca.pem"), "wb") as out:
            out.write(self.cert.public_bytes(serialization.Encoding.PEM))
        with open(os.path.join(args.workdir, "ca.der"), "wb") as out:
            out.write(self.cert.public_bytes(serialization.Encoding.DER))
        self.issued = {}  # subject key identifier -> certificate
        self.serial = 100
        self.polled = False
        self.pending_poll = None

    def note(self, line):
        self.log.write(line + "\n")

    # Protection checks.
    def mac(self, params_der, protected):
        params, _ = decoder.decode(params_der, asn1Spec=rfc4210.PBMParameter())
        if str(params["owf"]["algorithm"]) != OID_SHA1 or str(params["mac"]["algorithm"]) != OID_HMAC_SHA1:
            return None, None
        salt = bytes(params["salt"])
        key = self.args.secret.encode() + salt
        for _ in range(int(params["iterationCount"])):
            key = hashlib.sha1(key).digest()
        return hmac.new(key, protected, hashlib.sha1).digest(), salt

    def issue(self, public_der, subject):
        public = serialization.load_der_public_key(public_der)
        self.serial += 1
        now = datetime.datetime.utcnow()
        cert = (x509.CertificateBuilder().subject_name(subject).issuer_name(self.cert.subject)
                .public_key(public).serial_number(self.serial)
                .not_valid_before(now - datetime.timedelta(days=1))
                .not_valid_after(now + datetime.timedelta(days=30))
                .add_extension(x509.SubjectKeyIdentifier.from_public_key(public), critical=False)
                .add_extension(x509.AuthorityKeyIdentifier.from_issuer_public_key(self.key.public_key()),
                               critical=False)
                .sign(self.key, hashes.SHA1()))
        self.issued[x509.SubjectKeyIdentifier.from_public_key(public).digest] = cert
        self.note("ISSUED serial=%d" % self.serial)
        return cert.public_bytes(serialization.Encoding.DER)

    def handle(self, message, framing):
        """The answer (frame type, value) to one PKIMessage, or None."""
        parts = elements(content(message))
        header_raw, body_raw = parts[0], parts[1]
        protection_raw = parts[2] if len(parts) > 2 else None
        protected = seq(header_raw, body_raw)
        decoded, _ = decoder.decode(message, asn1Spec=rfc4210.PKIMessage())
        header = decoded["header"]
        body = decoded["body"]
        kind = body.getName()
        pvno = int(header["pvno"])
        algorithm = str(header["protectionAlg"]["algorithm"]) if header["protectionAlg"].isValue else ""
        protection = bytes(decoded["protection"].asOctets()) if protection_raw else b""
        verdict = "none"
        if algorithm == OID_PBM:
            expected, _ = self.mac(bytes(header["protectionAlg"]["parameters"]), protected)
            verdict = "mac=ok" if expected is not None and hmac.compare_digest(expected, protection) else "mac=bad"
        elif algorithm == OID_SHA1_RSA:
            verdict = "sig=" + self.signature_check(bytes(header["senderKID"]), protected, protection)
        transaction = bytes(header["transactionID"])
        sender_nonce = bytes(header["senderNonce"])
        if kind in ("ir", "kur"):
            request = body[kind][0]
            cert_req = request["certReq"]
            template = cert_req["certTemplate"]
            public_der = b"\x30" + encoder.encode(template["publicKey"])[1:]
            pop = self.pop_check(public_der, encoder.encode(cert_req), request["pop"])
            subject = _name_of(template["subject"]) if template["subject"].isValue else None
            extra = ""
            if kind == "ir":
                extra = " kid=" + bytes(header["senderKID"]).decode(errors="replace")
                extra += " subject=" + (subject.rfc4514_string() if subject is not None else "none")
            self.note("%s pvno=%d framing=%d %s pop=%s%s" % (kind.upper(), pvno, framing, verdict, pop, extra))
            if self.args.mode == "silent" or verdict.endswith("bad") or pop != "ok":
                return None
            certificate = self.issue(public_der, subject or x509.Name.from_rfc4514_string("CN=enrolled"))
            answer = self.response(kind, header, transaction, sender_nonce, certificate)
            if self.args.mode == "poll" and not self.polled:
                self.polled = True
                self.pending_poll = answer
                return 1, struct.pack(">II", POLL_REFERENCE, POLL_SECONDS)
            return 5, answer
        if kind == "pkiconf":
            self.note("CONF pvno=%d framing=%d %s" % (pvno, framing, verdict))
            return 3, b""
        self.note("OTHER %s" % kind)
        return None

    def signature_check(self, kid, protected, signature):
        cert = self.issued.get(kid)
        if cert is None:
            return "unknown-key"
        try:
            cert.public_key().verify(signature, protected, padding.PKCS1v15(), hashes.SHA1())
            return "ok"
        except Exception:  # noqa: BLE001 - a bad signature is what the log says
            return "bad"

    @staticmethod
    def pop_check(public_der, cert_req_der, popo):
        try:
            signing = popo["signature"]
            key = serialization.load_der_public_key(public_der)
            key.verify(bytes(signing["signature"].asOctets()), cert_req_der, padding.PKCS1v15(), hashes.SHA1())
            return "ok"
        except Exception:  # noqa: BLE001
            return "bad"

    def response(self, kind, header, transaction, recip_nonce, certificate):
        ip = kind == "ir"
        ca_name = explicit(4, self.cert.subject.public_bytes())
        recipient = encoder.encode(header["sender"])
        salt = os.urandom(20)
        if ip:
            params = seq(octets(salt), seq(oid(OID_SHA1), b"\x05\x00"), integer(1), seq(oid(OID_HMAC_SHA1), b"\x05\x00"))
            protection_alg = seq(oid(OID_PBM), params)
        else:
            protection_alg = seq(oid(OID_SHA1_RSA), b"\x05\x00")
        now = datetime.datetime.utcnow().strftime("%Y%m%d%H%M%SZ").encode()
        new_header = seq(integer(1), ca_name, recipient, explicit(0, tlv(0x18, now)),
                         explicit(1, protection_alg), explicit(4, octets(transaction)),
                         explicit(5, octets(os.urandom(16))), explicit(6, octets(recip_nonce)))
        cert_response = seq(integer(0), seq(integer(0)), seq(explicit(0, certificate)))
        body = tlv(0xA1 if ip else 0xA8, seq(seq(cert_response)))
        protected = seq(new_header, body)
        if ip:
            key = self.args.secret.encode() + salt
            key = hashlib.sha1(key).digest()
            protection = hmac.new(key, protected, hashlib.sha1).digest()
            return seq(new_header, body, explicit(0, bits(protection)))
        signature = self.key.sign(protected, padding.PKCS1v15(), hashes.SHA1())
        ca_der = self.cert.public_bytes(serialization.Encoding.DER)
        return seq(new_header, body, explicit(0, bits(signature)), explicit(1, seq(ca_der)))


def _name_of(name):
    """A pyasn1 Name as cryptography's."""
    attributes = []
    for rdn in name[0]:
        for atv in rdn:
            value, _ = decoder.decode(bytes(atv["value"]))
            attributes.append(x509.NameAttribute(x509.ObjectIdentifier(str(atv["type"])), str(value)))
    return x509.Name(attributes)


def frame(framing, type_, value):
    if framing == 10:
        return struct.pack(">IBBB", len(value) + 3, 10, 0, type_) + value
    return struct.pack(">IB", len(value) + 1, type_) + value


def serve(ca, connection):
    data = b""
    while True:
        chunk = connection.recv(65536)
        if not chunk:
            return
        data += chunk
        while len(data) >= 4:
            length = struct.unpack(">I", data[:4])[0]
            if len(data) < 4 + length:
                break
            payload, data = data[4:4 + length], data[4 + length:]
            if payload[0] == 10:
                framing, type_, value = 10, payload[2], payload[3:]
                if ca.args.mode == "v9":
                    ca.note("CLOSED-V10")
                    return
            else:
                framing, type_, value = 9, payload[0], payload[1:]
            answer = None
            if type_ == 0:
                answer = ca.handle(value, framing)
            elif type_ == 2:
                reference = struct.unpack(">I", value[:4])[0]
                ca.note("POLL ref=%d framing=%d" % (reference, framing))
                if reference == POLL_REFERENCE and ca.pending_poll is not None:
                    answer = (5, ca.pending_poll)
                    ca.pending_poll = None
            if answer is not None:
                connection.sendall(frame(framing, answer[0], answer[1]))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--address", required=True)
    parser.add_argument("--port", type=int, default=829)
    parser.add_argument("--mode", choices=["normal", "poll", "v9", "silent"], default="normal")
    parser.add_argument("--secret", required=True)
    parser.add_argument("--workdir", required=True)
    parser.add_argument("--log", required=True)
    args = parser.parse_args()
    ca = Authority(args)
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind((args.address, args.port))
    listener.listen(4)
    ca.note("READY")
    while True:
        connection, _ = listener.accept()
        try:
            serve(ca, connection)
        except Exception as error:  # noqa: BLE001 - the log tells the test what went wrong
            ca.note("ERROR %r" % (error,))
        finally:
            connection.close()


if __name__ == "__main__":
    sys.exit(main())
