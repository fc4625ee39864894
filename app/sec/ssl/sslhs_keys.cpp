// The steps of the key exchange both roles share: handing a message body to
// an engine job, the trace of the randoms once the master secret is made,
// and switching the encode direction to the new keys.
#include "sslhsrole.h"

namespace {

constexpr uint32_t HEX_LINE = 16;

void randomTrace_f(const sslConnT *conn, const char *title, const uint8_t *random)
{
    sslTrace(conn, title, SSL_RANDOM_SIZE);
    for (uint32_t i = 0; i < SSL_RANDOM_SIZE; ++i) {
        if (i % HEX_LINE == 0)
            sslTrace(conn, "\r\n        ");
        sslTrace(conn, "%h ", random + i, 1u);
    }
}

}  // namespace

uint32_t sslHsBodyJob(sslConnT *conn, uint32_t job, encoPacketT *&message)
{
    encoPacketT *header = sslChainSplit(&message, SSL_HANDSHAKE_HEADER_SIZE);
    encoPacketChainFree(header);
    encoPacketT *body = message;
    message = nullptr;
    if (body == nullptr || sslChainLength(body) == 0) {
        encoPacketChainFree(body);
        return sslHsHandshakeFailure(conn);
    }
    if (sslEngineJob(conn, job, body) == 0)
        return sslHsHandshakeFailure(conn);
    return SSL_HS_WAITING;
}

void sslHsRandomsTrace(const sslConnT *conn)
{
    if (sslDebugOn(conn, SSL_DEBUG_TRACE) == 0)
        return;
    sslTrace(conn, "SSL(%u) TRACE:\r\n", conn->connId);
    randomTrace_f(conn, "\r\n    Client Random[%u]:", conn->clientRandom);
    randomTrace_f(conn, "\r\n    Server Random[%u]:", conn->serverRandom);
    sslTrace(conn, "\r\n");
}

uint32_t sslHsChangeCipherSpecSend(sslConnT *conn)
{
    encoPacketT *ccs = sslBufferGet(SSL_PRIORITY_MESSAGE);
    if (ccs == nullptr)
        return 0;
    ccs->data[0] = 1;
    ccs->length = 1;
    ccs->totalLength = 1;
    sslRecordSend(conn, ccs, SSL_CT_CHANGE_CIPHER_SPEC);
    sslEngineReset(conn, SSL_DIRECTION_ENCODE);
    conn->flags |= SSL_FLAG_WRITE_CIPHER_ON;
    return 1;
}
