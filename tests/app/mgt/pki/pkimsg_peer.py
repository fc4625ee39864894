#!/usr/bin/python3
# The certification authority's side of the enrollment messages, for the
# component tests: decodes the unit's IR, KUR, Conf and PKCS #10 requests
# with pyasn1-modules' RFC 4210/4211/2986 schemas and checks their MAC and
# signatures (hashlib, hmac, cryptography); and writes answers (IP, error)
# with chosen faults for the verification tests.
#
#   decode FILE SECRET [OLDCERT.pem]   a PKIMessage: one "name=value" line per field
#   pkcs10 FILE                        a CertificationRequest, likewise
#   answer SPEC.json                   the DER answer, in hex, on stdout
import hashlib
import hmac
import json
import sys

from cryptography import x509
from cryptography.hazmat.primitives import hashes, serialization
from cryptography.hazmat.primitives.asymmetric import padding
from pyasn1.codec.der import decoder, encoder
from pyasn1.type import univ
from pyasn1_modules import rfc2986, rfc4210, rfc4211, rfc5280

OID_PBM = univ.ObjectIdentifier('1.2.840.113533.7.66.13')
OID_SHA1 = univ.ObjectIdentifier('1.3.14.3.2.26')
OID_MD5 = univ.ObjectIdentifier('1.2.840.113549.2.5')
OID_HMAC_SHA1 = univ.ObjectIdentifier('1.3.6.1.5.5.8.1.2')
OID_HMAC_MD5 = univ.ObjectIdentifier('1.3.6.1.5.5.8.1.1')
OID_SHA1_RSA = univ.ObjectIdentifier('1.2.840.113549.1.1.5')


def out(name, value):
    print('%s=%s' % (name, value))


SHORT_NAMES = {'2.5.4.3': 'CN', '2.5.4.6': 'C', '2.5.4.7': 'L', '2.5.4.8': 'ST', '2.5.4.10': 'O', '2.5.4.11': 'OU'}


def rdns_text(der):
    """A DER Name as RFC 4514 text (last RDN first)."""
    sequence, _ = decoder.decode(der, asn1Spec=rfc5280.RDNSequence())
    parts = []
    for rdn in sequence:
        for attribute in rdn:
            value, _ = decoder.decode(attribute['value'])
            parts.append('%s=%s' % (SHORT_NAMES.get(str(attribute['type']), str(attribute['type'])), value))
    return ','.join(reversed(parts))


def name_text(general_name):
    if not general_name.isValue:
        return ''
    der = encoder.encode(general_name['directoryName'].getComponent())
    return rdns_text(der) if der != b'\x30\x00' else '(empty)'


def public_key_of(spki):
    return serialization.load_der_public_key(encoder.encode(spki, asn1Spec=rfc5280.SubjectPublicKeyInfo()))


def verify(key, signature, data):
    try:
        key.verify(signature, data, padding.PKCS1v15(), hashes.SHA1())
        return 1
    except Exception:
        return 0


def spki_from_template(template_key):
    spki = rfc5280.SubjectPublicKeyInfo()
    spki['algorithm'] = template_key['algorithm']
    spki['subjectPublicKey'] = template_key['subjectPublicKey']
    return spki


def decode_cert_requests(body, tag):
    messages = body[tag]
    out('requests', len(messages))
    message = messages[0]
    request = message['certReq']
    out('certReqId', int(request['certReqId']))
    template = request['certTemplate']
    if template['subject'].isValue:
        rdns = encoder.encode(template['subject'].getComponent())
        out('subject', rdns_text(rdns))
    spki = spki_from_template(template['publicKey'])
    key = public_key_of(spki)
    out('key_bits', key.key_size)
    for control in request['controls']:
        oid = str(control['type'])
        if oid == '1.3.6.1.5.5.7.5.1.3':
            info, _ = decoder.decode(control['value'], asn1Spec=rfc4211.PKIPublicationInfo())
            out('publication_action', int(info['action']))
        elif oid == '1.3.6.1.5.5.7.5.1.5':
            old, _ = decoder.decode(control['value'], asn1Spec=rfc4211.OldCertId())
            out('old_serial', int(old['serialNumber']))
            out('old_issuer', name_text(old['issuer']))
    pop = message['pop']['signature']
    out('pop_alg', str(pop['algorithmIdentifier']['algorithm']))
    signed = encoder.encode(request)
    out('pop_ok', verify(key, pop['signature'].asOctets(), signed))


def decode(path, secret, old_cert_path):
    data = open(path, 'rb').read()
    message, rest = decoder.decode(data, asn1Spec=rfc4210.PKIMessage())
    out('rest', len(rest))
    out('reencodes', int(encoder.encode(message) == data))
    header = message['header']
    body = message['body']
    out('pvno', int(header['pvno']))
    out('sender', name_text(header['sender']))
    out('recipient', name_text(header['recipient']))
    out('messageTime', int(header['messageTime'].isValue))
    out('transactionID', header['transactionID'].asOctets().hex())
    out('senderNonce', header['senderNonce'].asOctets().hex())
    out('recipNonce', header['recipNonce'].asOctets().hex() if header['recipNonce'].isValue else '')
    out('senderKID', header['senderKID'].asOctets().hex() if header['senderKID'].isValue else '')
    out('extraCerts', int(message['extraCerts'].isValue))
    kind = body.getName()
    out('body', kind)
    protected = rfc4210.ProtectedPart()
    protected['header'] = header
    protected['infoValue'] = body
    protected_der = encoder.encode(protected)
    protection = message['protection'].asOctets()
    algorithm = header['protectionAlg']
    if algorithm['algorithm'] == OID_PBM:
        parameters, _ = decoder.decode(algorithm['parameters'], asn1Spec=rfc4210.PBMParameter())
        salt = parameters['salt'].asOctets()
        out('salt', salt.hex())
        out('iterations', int(parameters['iterationCount']))
        out('owf', str(parameters['owf']['algorithm']))
        out('mac', str(parameters['mac']['algorithm']))
        basekey = hashlib.sha1(secret.encode() + salt).digest()
        for _ in range(int(parameters['iterationCount']) - 1):
            basekey = hashlib.sha1(basekey).digest()
        out('mac_ok', int(hmac.new(basekey, protected_der, hashlib.sha1).digest() == protection))
    elif algorithm['algorithm'] == OID_SHA1_RSA:
        old = x509.load_pem_x509_certificate(open(old_cert_path, 'rb').read())
        out('signature_ok', verify(old.public_key(), protection, protected_der))
    if kind in ('ir', 'kur'):
        decode_cert_requests(body, kind)


def decode_pkcs10(path):
    data = open(path, 'rb').read()
    request, rest = decoder.decode(data, asn1Spec=rfc2986.CertificationRequest())
    out('rest', len(rest))
    out('reencodes', int(encoder.encode(request) == data))
    info = request['certificationRequestInfo']
    out('version', int(info['version']))
    out('attributes', len(info['attributes']))
    for attribute in info['attributes']:
        out('attribute', str(attribute['type']))
        for value in attribute['values']:
            extensions, _ = decoder.decode(value, asn1Spec=rfc5280.Extensions())
            for extension in extensions:
                names, _ = decoder.decode(extension['extnValue'], asn1Spec=rfc5280.GeneralNames())
                for name in names:
                    chosen = name.getName()
                    component = name[chosen]
                    if chosen == 'iPAddress':
                        text = component.asOctets().hex()
                    elif chosen == 'directoryName':
                        text = rdns_text(encoder.encode(component.getComponent()))
                    else:
                        text = str(component)
                    out('altName', '%s:%s' % (chosen, text))


# --- answers ---------------------------------------------------------------------

def tlv(tag, content):
    length = len(content)
    if length < 0x80:
        head = bytes([length])
    else:
        octets = length.to_bytes((length.bit_length() + 7) // 8, 'big')
        head = bytes([0x80 | len(octets)]) + octets
    return bytes([tag]) + head + content


def seq(*parts):
    return tlv(0x30, b''.join(parts))


def integer(value):
    return tlv(0x02, value.to_bytes(max(1, (value.bit_length() + 8) // 8), 'big'))


def octets(data):
    return tlv(0x04, data)


def oid(dotted):
    return encoder.encode(univ.ObjectIdentifier(dotted))


def alg(dotted, parameters=b'\x05\x00'):
    return seq(oid(dotted), parameters)


def answer(spec):
    tid = bytes.fromhex(spec['tid'])
    sender_nonce = bytes.fromhex(spec.get('senderNonce', '11' * 16))
    salt = bytes(range(20))
    owf = {'sha1': '1.3.14.3.2.26', 'md5': '1.2.840.113549.2.5'}[spec.get('owf', 'sha1')]
    mac = {'hmac-sha1': '1.3.6.1.5.5.8.1.2', 'hmac-md5': '1.3.6.1.5.5.8.1.1'}[spec.get('mac', 'hmac-sha1')]
    iterations = spec.get('iterations', 1)
    protect = spec.get('protect', 'mac')
    if protect == 'mac':
        protection_alg = alg('1.2.840.113533.7.66.13', seq(octets(salt), alg(owf), integer(iterations), alg(mac)))
    elif protect == 'sig':
        protection_alg = alg('1.2.840.113549.1.1.5')
    else:
        protection_alg = None
    empty_name = tlv(0xa4, b'\x30\x00')
    fields = [integer(spec.get('pvno', 1)), empty_name, empty_name]
    if protection_alg is not None:
        fields.append(tlv(0xa1, protection_alg))
    fields.append(tlv(0xa4, octets(tid)))
    fields.append(tlv(0xa5, octets(sender_nonce)))
    if spec.get('recipNonce'):
        fields.append(tlv(0xa6, octets(bytes.fromhex(spec['recipNonce']))))
    header = seq(*fields)
    if spec.get('headerLength'):
        # generalInfo [8] filler bringing the whole header to the length asked.
        want = spec['headerLength']
        for filler in range(want, 0, -1):
            candidate = seq(*fields, tlv(0xa8, octets(b'\x00' * filler)))
            if len(candidate) <= want:
                break
        while len(candidate) < want:
            filler += 1
            candidate = seq(*fields, tlv(0xa8, octets(b'\x00' * filler)))
        header = candidate
    if spec.get('body', 'ip') == 'error':
        body = tlv(0xb7, seq(seq(integer(2))))
    else:
        # CertRepMessage { response { CertResponse { certReqId 0, status { accepted } } } }
        body = tlv(0xa1, seq(seq(seq(integer(0), seq(integer(0))))))
    protected = seq(header, body)
    parts = [header, body]
    if protect == 'mac':
        secret = spec.get('secret', '').encode()
        basekey = (hashlib.sha1 if owf == '1.3.14.3.2.26' else hashlib.md5)(secret + salt).digest()
        for _ in range(iterations - 1):
            basekey = (hashlib.sha1 if owf == '1.3.14.3.2.26' else hashlib.md5)(basekey).digest()
        digest = hmac.new(basekey, protected, hashlib.sha1 if mac == '1.3.6.1.5.5.8.1.2' else hashlib.md5).digest()
        parts.append(tlv(0xa0, tlv(0x03, b'\x00' + digest)))
    elif protect == 'sig':
        key = serialization.load_pem_private_key(open(spec['key'], 'rb').read(), None)
        signature = key.sign(protected, padding.PKCS1v15(), hashes.SHA1())
        if spec.get('flip'):
            signature = bytes([signature[0] ^ 1]) + signature[1:]
        parts.append(tlv(0xa0, tlv(0x03, b'\x00' + signature)))
        if spec.get('extraCert'):
            cert = x509.load_pem_x509_certificate(open(spec['extraCert'], 'rb').read())
            parts.append(tlv(0xa1, seq(cert.public_bytes(serialization.Encoding.DER))))
    print(seq(*parts).hex())


if __name__ == '__main__':
    if sys.argv[1] == 'decode':
        decode(sys.argv[2], sys.argv[3], sys.argv[4] if len(sys.argv) > 4 else None)
    elif sys.argv[1] == 'pkcs10':
        decode_pkcs10(sys.argv[2])
    else:
        answer(json.load(open(sys.argv[2])))
