// The handshake's message parsers on any bytes, both roles: the first byte
// picks the role, the version, whether a CHANGE CIPHER SPEC was already
// seen and whether every message type is expected (to reach the handlers of
// a later flight at once); the rest is a run of records, each a flag byte
// (0x80: the SSL 2.0 form), a 16-bit length and that many bytes, handed to
// the handshake as the record layer would. The connection has a TCB that
// is not established, so whatever it sends is refused and given back, and
// no engine channel, so every engine job is refused; the client checks the
// server's name and the server takes no certificate, so no certificate
// reaches the database. Afterwards every buffer is back in the pool (but
// those the certificate parser's free lists took as they grew).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "mono.h"
#include "pkix509.h"
#include "ssl.h"
#include "sslhs.h"
#include "sys.h"
#include "tcp.h"
#include "utlasn1int.h"
#include "utlfree.h"
#include "utlprint.h"

namespace {

[[noreturn]] void Fail(const char *what)
{
    std::fprintf(stderr, "ssl_handshake: %s\n", what);
    std::abort();
}

constexpr uint32_t RECORD_MAX = 16384 + 2048;

// Units the certificate parser's free lists hold, in use or not: they grow
// with pool buffers the first time a larger tree is parsed, and keep them.
uint32_t parserUnits_f()
{
    return utlFreeListInUseGet(&utlAsn1Nodes_g) + utlFreeListFreeCountGet(&utlAsn1Nodes_g) +
           utlFreeListInUseGet(&utlAsn1DnAttrs_g) + utlFreeListFreeCountGet(&utlAsn1DnAttrs_g);
}

encoPacketT *chainOf_f(const uint8_t *bytes, uint32_t length)
{
    encoPacketT *first = nullptr;
    encoPacketT **tail = &first;
    uint32_t at = 0;
    do {
        encoPacketT *buffer = sslBufferGet(SSL_PRIORITY_RECORD);
        if (buffer == nullptr)
            Fail("pool empty");
        const uint32_t room = 1400;
        const uint32_t n = length - at < room ? length - at : room;
        if (n != 0)
            std::memcpy(buffer->data, bytes + at, n);
        buffer->length = static_cast<uint16_t>(n);
        *tail = buffer;
        tail = &buffer->next;
        at += n;
    } while (at < length);
    first->totalLength = length;
    return first;
}

void setUp_f()
{
    sysUtilitiesInitialise();
    // The parser's diagnostics go to handle 16; taken after each input so
    // that the print engine holds no buffer.
    utlPrintCaptureSet(true);
    pkiX509Init();
    sslSessionCacheCreate();
    sslGlobal_g.cipherList[0] = SSL_RSA_WITH_3DES_EDE_CBC_SHA;
    sslGlobal_g.cipherList[1] = SSL_RSA_WITH_DES_CBC_SHA;
    sslGlobal_g.cipherList[2] = SSL_RSA_EXPORT_WITH_DES40_CBC_SHA;
    sslGlobal_g.cipherList[3] = 0;
    sslGlobal_g.maxSessions = SSL_MAX_SESSIONS_DEFAULT;
    sslGlobal_g.cacheTimeout = SSL_CACHE_TIMEOUT_DEFAULT;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool initialised = monoAppBufferPoolCreate(monoAppBufferPoolSizeGet()) && (setUp_f(), true);
    (void)initialised;
    if (size < 1)
        return 0;
    const uint32_t freeAtStart = monoAppBufferFreeCountGet();
    const uint32_t unitsAtStart = parserUnits_f();
    const uint32_t nodesInUse = utlFreeListInUseGet(&utlAsn1Nodes_g);
    static tcpTcbT tcb;
    std::memset(&tcb, 0, sizeof tcb);
    static sslConnT conn;
    std::memset(&conn, 0, sizeof conn);
    conn.magic = SSL_CONN_MAGIC;
    conn.tcb = &tcb;
    conn.keyNumber = SSL_KEY_NONE;
    conn.connId = 1;
    conn.isServer = (data[0] & 0x01) != 0 ? 0 : 1;
    conn.version = (data[0] & 0x02) != 0 ? SSL_VERSION_SSL3 : SSL_VERSION_TLS1;
    if ((data[0] & 0x04) != 0)
        conn.flags |= SSL_FLAG_READ_CIPHER_ON;
    std::strcpy(conn.peerName, "fuzz.example.net");
    utlQueueInitNoLock(&conn.handshakeQueue);
    utlMd5Init(&conn.md5Hash);
    utlSha1Init(&conn.sha1Hash);
    if (conn.isServer != 0)
        conn.expected = 1u << 1;
    else
        sslClientHelloSend(&conn);
    // Every type expected but, for the server, CERTIFICATE: a client's
    // certificate would go to the certificate database, which is not here
    // (the client role parses certificate lists up to its name check).
    if ((data[0] & 0x08) != 0)
        conn.expected = conn.isServer != 0 ? ~(1u << 11) : 0xFFFFFFFF;

    size_t at = 1;
    static uint8_t record[RECORD_MAX + 2];
    while (at + 3 <= size && (conn.flags & (SSL_FLAG_DECODE_BUSY | SSL_FLAG_CLOSE_AFTER_ALERT)) == 0) {
        const uint8_t flag = data[at];
        uint32_t length = static_cast<uint32_t>(data[at + 1]) << 8 | data[at + 2];
        at += 3;
        if (length > size - at)
            length = static_cast<uint32_t>(size - at);
        if ((flag & 0x80) != 0) {
            if (length > 255)
                length = 255;
            record[0] = 0x80;
            record[1] = static_cast<uint8_t>(length);
            std::memcpy(record + 2, data + at, length);
            sslSsl2HelloReceive(&conn, chainOf_f(record, length + 2));
        } else {
            sslHandshakeRecordReceive(&conn, chainOf_f(data + at, length));
        }
        at += length;
        if (conn.magic != SSL_CONN_MAGIC)
            Fail("the connection record was overwritten");
    }
    utlQueueFreeAll(&conn.handshakeQueue);
    encoPacketChainFree(conn.peerCertificate);
    encoPacketChainFree(conn.engineKeyBuffer);
    sslSessionDelete(conn.sessionId);
    utlPrintCaptureTake(SSL_DEBUG_OUTPUT_DEFAULT);
    if (utlFreeListInUseGet(&utlAsn1Nodes_g) != nodesInUse)
        Fail("a parsed certificate was not released");
    if (monoAppBufferFreeCountGet() != freeAtStart && parserUnits_f() == unitsAtStart)
        Fail("a buffer was not given back");
    return 0;
}
