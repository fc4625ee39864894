// SSL connection records: finding the live record of a TCB or of an engine
// handle, starting one when its TCB is established, giving it back, and the
// name a client's server certificate must carry.
#include <array>
#include <cstdarg>
#include <cstring>

#include "log.h"
#include "sslint.h"
#include "tcp.h"
#include "utl_memory.h"

namespace {

constexpr uint32_t LOG_TYPE_f = 56;
constexpr uint32_t LOG_SEVERITY_f = 4;

// Live records by slot; an engine handle names its slot and is kept in the
// record, so a handle of a record given back (or of its slot's next record)
// finds nothing.
constexpr uint32_t SLOT_BITS_f = 12;
constexpr uint32_t SLOTS_f = 1u << SLOT_BITS_f;
static_assert(SLOTS_f >= 2 * TCP_TCB_MAX, "a record may outlive its TCB until its channel is detached");
std::array<sslConnT *, SLOTS_f> live_f{};
uint32_t handleSequence_f = 0;

// Host names given for TCBs that are not established yet.
struct peerNameT {
    const tcpTcbT *tcb;
    uint32_t tcbId;
    char name[SSL_PEER_NAME_MAX];
};
constexpr uint32_t PEER_NAMES_f = 32;
std::array<peerNameT, PEER_NAMES_f> peerNames_f{};

bool peerNameStale_f(const peerNameT &entry)
{
    return entry.tcb == nullptr || entry.tcb->magic != TCP_MAGIC || entry.tcb->tcbId != entry.tcbId;
}

peerNameT *peerNameOf_f(const tcpTcbT *tcb)
{
    for (peerNameT &entry : peerNames_f)
        if (entry.tcb == tcb && !peerNameStale_f(entry))
            return &entry;
    return nullptr;
}

void peerNameTake_f(sslConnT *conn)
{
    peerNameT *entry = peerNameOf_f(conn->tcb);
    if (entry == nullptr)
        return;
    std::memcpy(conn->peerName, entry->name, sizeof conn->peerName);
    *entry = {};
}

uint32_t slotTake_f(sslConnT *conn)
{
    for (uint32_t slot = 0; slot < SLOTS_f; ++slot) {
        if (live_f[slot] == nullptr) {
            live_f[slot] = conn;
            ++handleSequence_f;
            conn->handle = SSL_CONN_MAGIC ^ ((handleSequence_f << SLOT_BITS_f) | slot);
            return 1;
        }
    }
    return 0;
}

}  // namespace

void sslLog(uint32_t subtype, const char *source, const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    logMessageGenerateV(source, __LINE__, SSL_MODULE_ID, LOG_TYPE_f, subtype, LOG_SEVERITY_f, "SSL", 0, 0, format,
                        arguments);
    va_end(arguments);
}

void sslLogNoResources()
{
    sslLog(SSL_LOG_NO_RESOURCES, "sslmain.c", "Failed to establish resources for encryption/decryption.");
}

sslConnT *sslConnOfTcb(const tcpTcbT *tcb)
{
    if (tcb == nullptr)
        return nullptr;
    auto *conn = static_cast<sslConnT *>(tcb->sslConnection);
    return conn != nullptr && conn->magic == SSL_CONN_MAGIC && conn->tcb == tcb ? conn : nullptr;
}

sslConnT *sslConnOfHandle(uint32_t userHandle)
{
    const uint32_t slot = (userHandle ^ SSL_CONN_MAGIC) & (SLOTS_f - 1);
    sslConnT *conn = live_f[slot];
    return conn != nullptr && conn->magic == SSL_CONN_MAGIC && conn->handle == userHandle ? conn : nullptr;
}

uint32_t sslTcbIsListener(const tcpTcbT *tcb)
{
    return tcb != nullptr && tcb->tcpConnState == TCP_STATE_LISTEN ? 1 : 0;
}

uint32_t sslCipherParamsSet(sslConnT *conn, uint32_t suite)
{
    for (const sslCipherSuiteParamsT &entry : sslCipherParamsTable) {
        if (entry.suite == suite) {
            conn->cipherSuite = suite;
            conn->cipherParams = entry.params;
            return 1;
        }
    }
    return 0;
}

uint32_t sslPeerNameSet(tcpTcbT *tcb, const char *name)
{
    if (tcb == nullptr || tcb->magic != TCP_MAGIC)
        return 0;
    const bool clear = name == nullptr || name[0] == '\0';
    if (!clear && std::strlen(name) >= SSL_PEER_NAME_MAX)
        return 0;
    peerNameT *entry = peerNameOf_f(tcb);
    if (entry == nullptr && !clear) {
        for (peerNameT &candidate : peerNames_f) {
            if (peerNameStale_f(candidate)) {
                entry = &candidate;
                break;
            }
        }
    }
    if (clear) {
        if (entry != nullptr)
            *entry = {};
        return 1;
    }
    if (entry == nullptr)
        return 0;
    *entry = {tcb, tcb->tcbId, {}};
    std::memcpy(entry->name, name, std::strlen(name) + 1);
    return 1;
}

void sslConnTcpClose(sslConnT *conn)
{
    tcpTcbT *tcb = conn->tcb;
    if (tcb != nullptr && tcb->magic == TCP_MAGIC)
        TCP_SslCloseDone(tcb);
}

uint32_t sslConnStart(tcpTcbT *tcb, uint32_t isServer)
{
    auto *conn = static_cast<sslConnT *>(utlFreeListGetZeroed(&sslGlobal_g.connFree));
    if (conn == nullptr)
        return 0;
    conn->magic = SSL_CONN_MAGIC;
    conn->tcb = tcb;
    conn->peerAddress = tcb->tcpConnRemAddress;
    conn->isServer = isServer;
    conn->keyNumber = tcb->sslContextId;
    conn->connId = sslGlobal_g.connectionCount;
    if ((tcb->sslParam & SSL_ENABLE_CLIENT_AUTH) != 0)
        conn->flags |= SSL_FLAG_REQUEST_CLIENT_CERTIFICATE;
    utlQueueInit(&conn->handshakeQueue);
    utlQueueInit(&conn->encodeHeld);
    utlQueueInit(&conn->tcpHeld);
    utlMd5Init(&conn->md5Hash);
    utlSha1Init(&conn->sha1Hash);
    if (slotTake_f(conn) == 0) {
        conn->magic = 0;
        utlFreeListPut(&sslGlobal_g.connFree, conn);
        return 0;
    }
    tcb->sslConnection = conn;
    if (isServer == 0)
        peerNameTake_f(conn);
    ++sslEncoCounters().attach;
    // Until the channel is up nothing can be decoded or computed for the
    // connection: received records wait for the attach to complete.
    conn->flags |= SSL_FLAG_DECODE_BUSY;
    if (sslEngineAttach(conn) == 0) {
        ++sslEncoCounters().attachFail;
        sslTrace(conn, "SSL(%u) TRACE: No ENCO resources.\r\n", conn->connId);
        sslLogNoResources();
        tcb->sslConnection = nullptr;
        sslConnRelease(conn);
        return 0;
    }
    if (isServer != 0) {
        sslState(conn, "SSL(%u) STATE: Starting as server.\r\n", conn->connId);
        ++sslGlobal_g.counters.server.serverStart;
        conn->expected = 1u << 1;  // CLIENT HELLO
    } else {
        sslState(conn, "SSL(%u) STATE: Starting as client.\r\n", conn->connId);
        ++sslGlobal_g.counters.client.clientStart;
        conn->expected = 0;
        sslHandshakeOps().clientHelloSend(conn);
    }
    return 1;
}

void sslConnRelease(sslConnT *conn)
{
    const uint32_t slot = (conn->handle ^ SSL_CONN_MAGIC) & (SLOTS_f - 1);
    if (live_f[slot] == conn)
        live_f[slot] = nullptr;
    // The secrets, keys and hashes of the connection go with it.
    UtlMemWipe(conn, sizeof *conn);
    utlFreeListPut(&sslGlobal_g.connFree, conn);
}

void sslConnConnected(tcpTcbT *tcb, uint32_t isServer)
{
    ++sslGlobal_g.connectionCount;
    ++sslTcpCounters().tcpEstablished;
    const uint32_t connId = sslGlobal_g.connectionCount;
    if (isServer != 0)
        sslState(nullptr, "\r\nSSL(%u) STATE: New Conn. %I:%u to %I:%u (Time=%TC).\r\n", connId,
                 tcb->tcpConnRemAddress, 0u, tcb->tcpConnRemPort, tcb->tcpConnLocalAddress, 0u, tcb->tcpConnLocalPort);
    else
        sslState(nullptr, "\r\nSSL(%u) STATE: New Conn. %I:%u to %I:%u (Time=%TC).\r\n", connId,
                 tcb->tcpConnLocalAddress, 0u, tcb->tcpConnLocalPort, tcb->tcpConnRemAddress, 0u, tcb->tcpConnRemPort);
    sslTimestamp(nullptr, SSL_TS_NEW_CONNECTION);
    if (isServer != 0 && sslTcbCertificate(tcb) == nullptr) {
        encoPacketT *certificate = tcb->sslShare != nullptr ? sslCertificateLoad(tcb->sslContextId) : nullptr;
        if (certificate == nullptr) {
            sslTrace(nullptr, "SSL(%u) TRACE: Certificate required for server.\r\n", connId);
            sslLog(SSL_LOG_NO_CERTIFICATE, "ssltcp.c", "The server failed to load a certificate.");
            ++sslGlobal_g.counters.server.noCertLoaded;
            tcb->sslConnection = nullptr;
            TCP_SslCloseDone(tcb);
            return;
        }
        // Kept in the context the listener shares with its connections.
        TCP_SslBufferSet(tcb, certificate);
    }
    if (sslConnStart(tcb, isServer) == 0) {
        ++sslTcpCounters().startFailed;
        tcb->sslConnection = nullptr;
        TCP_SslCloseDone(tcb);
    }
}
