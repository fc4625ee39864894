// What the handshake's files share: message types and their mask bits, the
// parsed forms of the hellos, message building and hashing, FINISHED
// values and the host-name check.
#pragma once

#include <cstdint>

#include "sslhs.h"

// Handshake message types; bit n of the expected and received masks stands
// for type n.
inline constexpr uint8_t SSL_HS_HELLO_REQUEST = 0;
inline constexpr uint8_t SSL_HS_CLIENT_HELLO = 1;
inline constexpr uint8_t SSL_HS_SERVER_HELLO = 2;
inline constexpr uint8_t SSL_HS_CERTIFICATE = 11;
inline constexpr uint8_t SSL_HS_SERVER_KEY_EXCHANGE = 12;
inline constexpr uint8_t SSL_HS_CERTIFICATE_REQUEST = 13;
inline constexpr uint8_t SSL_HS_SERVER_HELLO_DONE = 14;
inline constexpr uint8_t SSL_HS_CERTIFICATE_VERIFY = 15;
inline constexpr uint8_t SSL_HS_CLIENT_KEY_EXCHANGE = 16;
inline constexpr uint8_t SSL_HS_FINISHED = 20;
constexpr uint32_t sslHsBit(uint8_t type)
{
    return 1u << type;
}

inline constexpr uint32_t SSL_RANDOM_SIZE = 32;
inline constexpr uint32_t SSL_SESSION_ID_MAX = 32;
inline constexpr uint32_t SSL_SECRET_SIZE = 48;
inline constexpr uint32_t SSL_CERT_TYPE_RSA_SIGN = 1;
// SSL 2.0 challenge lengths a CLIENT HELLO may carry.
inline constexpr uint32_t SSL2_CHALLENGE_MIN = 16;
inline constexpr uint32_t SSL2_CHALLENGE_MAX = 32;
inline constexpr uint8_t SSL2_MT_CLIENT_HELLO = 1;
// FINISHED bodies: SSL 3.0 MD5 then SHA-1, TLS 1.0 PRF output.
inline constexpr uint32_t SSL3_FINISHED_SIZE = 36;
inline constexpr uint32_t TLS1_FINISHED_SIZE = 12;
// The longest handshake message this layer parses in place (a record's
// payload and its header).
inline constexpr uint32_t SSL_HS_PARSE_MAX = 16384 + SSL_HANDSHAKE_HEADER_SIZE;

// ------------------------------------------------------------ parsing

// A CLIENT HELLO body (3.0/1.0 form, an extensions block after the
// compression methods allowed); pointers into the parsed bytes.
struct sslHsClientHelloT {
    uint8_t major, minor;
    const uint8_t *random;
    uint32_t sessionIdLength;
    const uint8_t *sessionId;
    uint32_t suiteCount;
    const uint8_t *suites;  // suiteCount big-endian u16
};
inline constexpr uint32_t SSL_HS_PARSE_OK = 0;
inline constexpr uint32_t SSL_HS_PARSE_SESSION_ID_LONG = 1;  // length in sessionIdLength
inline constexpr uint32_t SSL_HS_PARSE_LAYOUT = 2;           // lengths past the end, or bytes beyond them
uint32_t sslHsClientHelloParse(const uint8_t *body, uint32_t length, sslHsClientHelloT *hello);

// The SSL 2.0 CLIENT HELLO record (with its 2-byte header), checked in the
// order the answers below are listed.
struct sslHsSsl2HelloT {
    uint8_t messageType;
    uint8_t major, minor;
    uint32_t specCount;
    const uint8_t *specs;  // specCount 3-byte kinds
    uint32_t sessionIdLength;
    uint32_t challengeLength;
    const uint8_t *challenge;
    uint32_t expectedLength;  // 11 + specs + challenge
};
inline constexpr uint32_t SSL2_PARSE_OK = 0;
inline constexpr uint32_t SSL2_PARSE_TYPE = 1;
inline constexpr uint32_t SSL2_PARSE_VERSION = 2;
inline constexpr uint32_t SSL2_PARSE_SESSION_ID = 3;
inline constexpr uint32_t SSL2_PARSE_CHALLENGE = 4;
inline constexpr uint32_t SSL2_PARSE_LENGTH = 5;
uint32_t sslHsSsl2HelloParse(const uint8_t *record, uint32_t length, sslHsSsl2HelloT *hello);

// A SERVER HELLO body; the compression method and anything after it are
// not examined.
struct sslHsServerHelloT {
    uint8_t major, minor;
    const uint8_t *random;
    uint32_t sessionIdLength;
    const uint8_t *sessionId;
    uint32_t suite;
};
inline constexpr uint32_t SSL_HS_PARSE_VERSION = 3;
uint32_t sslHsServerHelloParse(const uint8_t *body, uint32_t length, sslHsServerHelloT *hello);

// 1 when a CERTIFICATE REQUEST body's certificate types include rsa_sign.
uint32_t sslHsCertRequestHasRsa(const uint8_t *body, uint32_t length);

// The first certificate of a CERTIFICATE body whose first six bytes are
// `lengths` (the list length, then the first certificate's): 1, or 0
// when the lengths do not fit the body; an empty list gives 1 and length 0.
uint32_t sslHsCertificateLocate(const uint8_t *lengths, uint32_t bodyLength, uint32_t *offset, uint32_t *length);

// The first of the `count` offered suites (big-endian u16, the offerer's
// order) that the module's zero-terminated list holds; 0 for none.
uint32_t sslHsSuiteChoose(const uint8_t *suites, uint32_t count, const uint16_t *list);
// 1 when `suite` is among the offered ones.
uint32_t sslHsSuiteOffered(const uint8_t *suites, uint32_t count, uint32_t suite);

// ------------------------------------------------- messages and hashes

// A new message chain: the 4-byte header {type, 24-bit length}, then
// `prefix`, then the bytes of `tail` (a chain, or nullptr). nullptr when
// the pool is empty.
encoPacketT *sslHsMessageBuild(uint8_t type, const uint8_t *prefix, uint32_t prefixLength, const encoPacketT *tail);
// A CERTIFICATE message of one DER certificate (its list and its own
// length in front), or of an empty list for nullptr.
encoPacketT *sslHsCertificateMessage(const encoPacketT *certificate);
// Hashes the message and sends it as a handshake record; takes it.
void sslHsMessageSend(sslConnT *conn, encoPacketT *message);
// The running hashes: restarted, and fed a chain or bytes.
void sslHsHashRestart(sslConnT *conn);
void sslHsHashChain(sslConnT *conn, const encoPacketT *chain);
void sslHsHashBytes(sslConnT *conn, const uint8_t *bytes, uint32_t length);
// A message's body (header stripped) flattened into the handshake's parse
// area, which holds it until the next call: nullptr when the message is
// longer than SSL_HS_PARSE_MAX. bodyLength is what the chain holds behind
// the header, headerLength what the header's 24-bit length says.
const uint8_t *sslHsBody(const encoPacketT *message, uint32_t *bodyLength, uint32_t *headerLength);
// The whole chain flattened into `out` (at most `size` bytes): its length,
// or 0 when it does not fit.
uint32_t sslHsFlatten(const encoPacketT *chain, uint8_t *out, uint32_t size);

// SSL 3.0's FINISHED over copies of the running hashes: MD5 then SHA-1 of
// (messages, the 4-byte sender, master secret, pad1) under (master secret,
// pad2).
void sslSsl3FinishedHash(const sslConnT *conn, const uint8_t *sender, uint8_t (&out)[SSL3_FINISHED_SIZE]);
// The FINISHED body a side sends (fromClient 1: the client's) over copies of
// the running hashes, which are left as they were: its length (36 or 12).
uint32_t sslHsFinishedCompute(const sslConnT *conn, uint32_t fromClient, uint8_t (&out)[SSL3_FINISHED_SIZE]);

// Sends the fatal alert; SSL_HS_FAILED.
uint32_t sslHsFail(sslConnT *conn, uint8_t description);

// ------------------------------------------------------- certificates

// A peer's CERTIFICATE message (header in front; taken): keeps the first
// certificate as peerCertificate and has PKI judge it.
uint32_t sslCertificateReceive(sslConnT *conn, encoPacketT *message);
// 1 when the certificate (DER chain) names the host: a dotted IPv4
// address one of its iPAddress names, a host name one of its dNSName
// names, or without subjectAltName its subject's common name.
uint32_t sslHsPeerNameMatch(const encoPacketT *der, const char *host);
// One dNSName (or common name) pattern of patternLength bytes against the
// host; a left-most "*" label stands for exactly one label.
uint32_t sslHsDnsNameMatch(const char *pattern, uint32_t patternLength, const char *host);
