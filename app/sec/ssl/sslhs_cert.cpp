// The peer's certificate: the first of its list is kept for the engine,
// checked against the host the client asked for, and judged by the
// certificate database, whose verdict may come later. While it is out the
// connection's busy flags hold its records back.
#include "pkicert.h"
#include "pkienco.h"
#include "sslhsrole.h"

namespace {

constexpr uint32_t LIST_LENGTHS_SIZE = 6;  // list length, first certificate's length
// Connections whose certificate the database is still judging.
constexpr uint32_t PENDING_MAX = 64;
struct pendingT {
    uint32_t connId;
    sslConnT *conn;
};
pendingT pending_f[PENDING_MAX];

bool live_f(const pendingT &entry)
{
    return entry.conn != nullptr && entry.conn->magic == SSL_CONN_MAGIC && entry.conn->connId == entry.connId;
}

bool pendingAdd_f(sslConnT *conn)
{
    for (pendingT &entry : pending_f) {
        if (!live_f(entry) || entry.conn == conn) {
            entry = {conn->connId, conn};
            return true;
        }
    }
    return false;
}

sslConnT *pendingTake_f(uint32_t connId)
{
    for (pendingT &entry : pending_f) {
        if (entry.conn != nullptr && entry.connId == connId) {
            sslConnT *conn = live_f(entry) ? entry.conn : nullptr;
            entry = {};
            return conn;
        }
    }
    return nullptr;
}

uint32_t badCertificate_f(sslConnT *conn)
{
    ++sslGlobal_g.counters.alertsSent.badCertificate;
    return sslHsFail(conn, SSL_ALERT_BAD_CERTIFICATE);
}

constexpr uint32_t BUSY = SSL_FLAG_DECODE_BUSY | SSL_FLAG_ENCODE_BUSY;

}  // namespace

uint32_t sslCertificateReceive(sslConnT *conn, encoPacketT *message)
{
    uint8_t lengths[LIST_LENGTHS_SIZE] = {};
    const uint32_t bodyLength = sslChainLength(message) - SSL_HANDSHAKE_HEADER_SIZE;
    sslChainPeek(lengths, message, SSL_HANDSHAKE_HEADER_SIZE,
                 bodyLength < LIST_LENGTHS_SIZE ? bodyLength : LIST_LENGTHS_SIZE);
    uint32_t offset = 0, length = 0;
    if (sslHsCertificateLocate(lengths, bodyLength, &offset, &length) == 0) {
        encoPacketChainFree(message);
        return badCertificate_f(conn);
    }
    if (length == 0) {
        encoPacketChainFree(message);
        if (conn->isServer == 0)
            return badCertificate_f(conn);
        // The client has no certificate: none to verify later.
        conn->received &= ~sslHsBit(SSL_HS_CERTIFICATE);
        return SSL_HS_DONE;
    }
    encoPacketChainFree(sslChainSplit(&message, SSL_HANDSHAKE_HEADER_SIZE + offset));
    encoPacketT *certificate = sslChainSplit(&message, length);
    encoPacketChainFree(message);
    if (certificate == nullptr)
        return badCertificate_f(conn);
    encoPacketChainFree(conn->peerCertificate);
    conn->peerCertificate = certificate;

    if (conn->isServer == 0 && conn->peerName[0] != '\0' && sslHsPeerNameMatch(certificate, conn->peerName) == 0) {
        sslTrace(conn, "SSL(%u) TRACE: Certificate does not name %s.\r\n", conn->connId, conn->peerName);
        return badCertificate_f(conn);
    }

    switchPktT *copy = utlPktDuplicate(sslPktOf(certificate));
    pkiPeerAddressT peer{};
    peer.kind = PKI_PEER_ADDR_IPV4;
    peer.ipv4 = conn->peerAddress;
    const uint32_t verdict = copy != nullptr ? pkiCertPeerAdd(copy, PKI_PEER_MODULE_SSL, conn->connId,
                                                              conn->peerAddress != 0 ? &peer : nullptr)
                                             : PKI_PEER_NOT_ADDED;
    if (verdict == PKI_PEER_TRUSTED)
        return SSL_HS_DONE;
    if (verdict == PKI_PEER_VALIDATING && pendingAdd_f(conn)) {
        conn->flags |= BUSY;
        return SSL_HS_WAITING;
    }
    ++sslGlobal_g.counters.enco.certUntrusted;
    sslTrace(conn, "SSL(%u) TRACE: Certificate not trusted.\r\n", conn->connId);
    return badCertificate_f(conn);
}

void sslCertificateResult(uint32_t requesterId, uint32_t ok, const pkiCertT *certificate)
{
    sslConnT *conn = pendingTake_f(requesterId);
    if (conn == nullptr) {
        ++sslGlobal_g.counters.enco.addCertNoConnection;
        sslTrace(nullptr, "SSL(%u) TRACE: Attempt to add certificate with no SSL connection - userId:%u.\r\n",
                 requesterId, requesterId);
        return;
    }
    conn->flags &= ~BUSY;
    if (ok == 0) {
        ++sslGlobal_g.counters.enco.newNoTrustCert;
        sslTrace(conn, "SSL(%u) TRACE: Received a new untrusted certificate.\r\n", conn->connId);
        badCertificate_f(conn);
        return;
    }
    sslTrace(conn, "SSL(%u) TRACE: Certificate \"%s\" added to PKI module.\r\n", conn->connId,
             certificate != nullptr ? certificate->name : "");
    ++sslGlobal_g.counters.enco.addCertGood;
    sslHandshakeContinue(conn);
}
