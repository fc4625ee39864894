// The server role: answering CLIENT HELLO with a full or a resumed
// handshake, the client's key exchange, certificate verify and FINISHED,
// and the server's CHANGE CIPHER SPEC and FINISHED.
#include "log.h"
#include "sslhsrole.h"
#include "utlrandom.h"
#include "utlstr.h"

namespace {

constexpr uint32_t LOG_TYPE_SSL = 56;
constexpr uint32_t LOG_SUBTYPE_CACHE_FULL = 2;
constexpr uint32_t LOG_SEVERITY = 4;

sslServerCountersT &counters_f()
{
    return sslGlobal_g.counters.server;
}
sslAlertsSentCountersT &alerts_f()
{
    return sslGlobal_g.counters.alertsSent;
}

uint8_t minorOf_f(const sslConnT *conn)
{
    return conn->version == SSL_VERSION_SSL3 ? 0 : 1;
}

void put24_f(uint8_t *p, uint32_t value)
{
    p[0] = static_cast<uint8_t>(value >> 16);
    p[1] = static_cast<uint8_t>(value >> 8);
    p[2] = static_cast<uint8_t>(value);
}

// SERVER HELLO with the connection's version, serverRandom, sessionId and
// suite.
bool serverHelloBuildSend_f(sslConnT *conn)
{
    uint8_t body[2 + SSL_RANDOM_SIZE + 1 + SSL_SESSION_ID_MAX + 2 + 1];
    uint32_t at = 0;
    body[at++] = 3;
    body[at++] = minorOf_f(conn);
    utlMemCpy(body + at, conn->serverRandom, SSL_RANDOM_SIZE);
    at += SSL_RANDOM_SIZE;
    body[at++] = SSL_SESSION_ID_MAX;
    utlMemCpy(body + at, conn->sessionId, SSL_SESSION_ID_MAX);
    at += SSL_SESSION_ID_MAX;
    body[at++] = static_cast<uint8_t>(conn->cipherSuite >> 8);
    body[at++] = static_cast<uint8_t>(conn->cipherSuite);
    body[at++] = 0;
    encoPacketT *message = sslHsMessageBuild(SSL_HS_SERVER_HELLO, body, at, nullptr);
    if (message == nullptr)
        return false;
    sslHsMessageSend(conn, message);
    return true;
}

uint32_t noCipher_f(sslConnT *conn)
{
    sslTrace(conn, "SSL(%u) TRACE: Client and Server do not support a common cipher.\r\n", conn->connId);
    ++counters_f().noCipherMatch;
    ++alerts_f().hanshakeFailure;
    return sslHsFail(conn, SSL_ALERT_HANDSHAKE_FAILURE);
}

uint32_t versionRefused_f(sslConnT *conn)
{
    sslTrace(conn, "SSL(%u) TRACE: Client does not support SSLv3 or TLSv1.\r\n", conn->connId);
    ++counters_f().sslVersion;
    ++alerts_f().protocolVersion;
    return sslHsFail(conn, SSL_ALERT_PROTOCOL_VERSION);
}

// A CLIENT HELLO starts the handshake's clock and counts into the rate.
void handshakeBegin_f(sslConnT *conn)
{
    conn->handshakeStart = sslTickNow();
    sslHandshakeRateCount(conn->handshakeStart);
}

// The session of a full handshake whose client FINISHED was right.
void sessionKeep_f(sslConnT *conn)
{
    if (sslSessionCount() >= sslGlobal_g.maxSessions) {
        sslTrace(conn, "SSL(%u) TRACE: Session resumption cache full.\r\n", conn->connId);
        ++counters_f().cacheFull;
        logMessageGenerate("sslmain.c", __LINE__, SSL_MODULE_ID, LOG_TYPE_SSL, LOG_SUBTYPE_CACHE_FULL, LOG_SEVERITY,
                           "SSL", 0, 0, "The session resumption cache is full.");
        return;
    }
    if (sslSessionCreate(conn) == 0) {
        sslTrace(conn, "SSL(%u): Session database failed to create and add a new session.\r\n", conn->connId);
        ++sslGlobal_g.counters.cache.sessionCreateFail;
        return;
    }
    sslTrace(conn, "SSL(%u) TRACE: Session created in session resumption database.\r\n", conn->connId);
    ++sslGlobal_g.counters.cache.sessionCreated;
    const uint32_t count = sslSessionCount();
    if (count > sslGlobal_g.peakSessions)
        sslGlobal_g.peakSessions = count;
}

// A CKE or CV whose body is not as long as its header says.
bool lengthsInconsistent_f(sslConnT *conn, const encoPacketT *message, const char *trace)
{
    uint8_t header[SSL_HANDSHAKE_HEADER_SIZE] = {};
    sslChainPeek(header, message, 0, sizeof header);
    const uint32_t said =
        (static_cast<uint32_t>(header[1]) << 16) | (static_cast<uint32_t>(header[2]) << 8) | header[3];
    if (sslChainLength(message) - SSL_HANDSHAKE_HEADER_SIZE == said)
        return false;
    sslTrace(conn, trace, conn->connId);
    sslHsHandshakeFailure(conn);
    return true;
}

}  // namespace

uint32_t sslServerHelloSend(sslConnT *conn)
{
    utlRandomBytesGet(conn->serverRandom, SSL_RANDOM_SIZE);
    utlRandomBytesGet(conn->sessionId, SSL_SESSION_ID_MAX);
    sslState(conn, "\r\nSSL(%u) STATE: Tx SERVER_HELLO\r\n", conn->connId);
    ++counters_f().outServerHello;
    if (!serverHelloBuildSend_f(conn))
        return sslHsHandshakeFailure(conn);

    const encoPacketT *certificate = sslConnCertificate(conn);
    if (certificate == nullptr) {
        ++counters_f().noCertLoaded;
        if (conn->version == SSL_VERSION_SSL3) {
            ++alerts_f().noCertificate;
            return sslHsFail(conn, SSL_ALERT_NO_CERTIFICATE);
        }
        ++alerts_f().certUnknown;
        return sslHsFail(conn, SSL_ALERT_CERTIFICATE_UNKNOWN);
    }
    encoPacketT *message = sslHsCertificateMessage(certificate);
    if (message == nullptr)
        return sslHsHandshakeFailure(conn);
    sslState(conn, "\r\nSSL(%u) STATE: Server Tx CERTIFICATE.\r\n", conn->connId);
    ++counters_f().outCert;
    sslHsMessageSend(conn, message);

    if ((conn->flags & SSL_FLAG_REQUEST_CLIENT_CERTIFICATE) != 0) {
        // One certificate type, rsa_sign; no certificate authorities named.
        constexpr uint8_t REQUEST[] = {1, SSL_CERT_TYPE_RSA_SIGN, 0, 0};
        message = sslHsMessageBuild(SSL_HS_CERTIFICATE_REQUEST, REQUEST, sizeof REQUEST, nullptr);
        if (message == nullptr)
            return sslHsHandshakeFailure(conn);
        sslState(conn, "\r\nSSL(%u) STATE: Server Tx CERTIFICATE REQUEST.\r\n", conn->connId);
        ++counters_f().outCertRequest;
        sslHsMessageSend(conn, message);
        conn->expected |= sslHsBit(SSL_HS_CERTIFICATE) | sslHsBit(SSL_HS_CERTIFICATE_VERIFY);
    }

    message = sslHsMessageBuild(SSL_HS_SERVER_HELLO_DONE, nullptr, 0, nullptr);
    if (message == nullptr)
        return sslHsHandshakeFailure(conn);
    sslState(conn, "\r\nSSL(%u) STATE: Server Tx HELLO DONE\r\n", conn->connId);
    ++counters_f().outHelloDone;
    sslHsMessageSend(conn, message);
    conn->expected |= sslHsBit(SSL_HS_CLIENT_KEY_EXCHANGE) | sslHsBit(SSL_HS_FINISHED);
    return SSL_HS_DONE;
}

uint32_t sslServerFinishedSend(sslConnT *conn)
{
    sslState(conn, "\r\nSSL(%u) STATE: Server Tx CHANGE CIPHER SPEC.\r\n", conn->connId);
    ++counters_f().outChangeCS;
    if (sslHsChangeCipherSpecSend(conn) == 0)
        return sslHsHandshakeFailure(conn);
    uint8_t finished[SSL3_FINISHED_SIZE];
    const uint32_t length = sslHsFinishedCompute(conn, 0, finished);
    encoPacketT *message = length != 0 ? sslHsMessageBuild(SSL_HS_FINISHED, finished, length, nullptr) : nullptr;
    utlMemSet(finished, 0, sizeof finished);
    if (message == nullptr)
        return sslHsHandshakeFailure(conn);
    sslHandshakeTimeAdd(sslTickElapsed(conn->handshakeStart, sslTickNow()));
    sslState(conn, "\r\nSSL(%u) STATE: Server Tx FINISHED.", conn->connId);
    ++counters_f().outFinished;
    sslHsMessageSend(conn, message);
    conn->flags |= SSL_FLAG_APP_DATA_OPEN;
    // A resumed handshake still waits for the client's FINISHED; after a
    // full one the client may start a new handshake at any time.
    conn->expected |= (conn->flags & SSL_FLAG_RESUMED) != 0 ? sslHsBit(SSL_HS_FINISHED) : sslHsBit(SSL_HS_CLIENT_HELLO);
    if ((conn->flags & SSL_FLAG_APP_TX_PENDING) != 0)
        sslAppDataSend(conn->tcb);
    return SSL_HS_DONE;
}

uint32_t sslClientHelloReceive(sslConnT *conn, encoPacketT *&message)
{
    sslState(conn, "SSL(%u) STATE: Rx CLIENT HELLO.\r\n", conn->connId);
    ++counters_f().inClientHello;
    handshakeBegin_f(conn);
    conn->flags &= ~SSL_FLAG_APP_DATA_OPEN;

    uint32_t length = 0, said = 0;
    const uint8_t *body = sslHsBody(message, &length, &said);
    sslHsClientHelloT hello{};
    const uint32_t parsed = body != nullptr ? sslHsClientHelloParse(body, length, &hello) : SSL_HS_PARSE_LAYOUT;
    if (parsed == SSL_HS_PARSE_SESSION_ID_LONG) {
        sslTrace(conn, "SSL(%u) TRACE: Session ID too long (%u, max=%u)\r\n", conn->connId, hello.sessionIdLength,
                 SSL_SESSION_ID_MAX);
        ++counters_f().badSessionIdLen;
        return sslHsHandshakeFailure(conn);
    }
    if (parsed != SSL_HS_PARSE_OK) {
        sslTrace(conn, "SSL(%u) TRACE: packet parse error\r\n", conn->connId);
        return sslHsHandshakeFailure(conn);
    }
    if (hello.major < 3)
        return versionRefused_f(conn);
    conn->version = hello.minor == 0 ? SSL_VERSION_SSL3 : SSL_VERSION_TLS1;
    utlMemCpy(conn->clientRandom, hello.random, SSL_RANDOM_SIZE);

    if (hello.sessionIdLength != 0) {
        sslTrace(conn, "SSL(%u) TRACE: Rx CLIENT HELLO requesting session resumption.\r\n", conn->connId);
        ++counters_f().resumeRequest;
        utlMemSet(conn->sessionId, 0, SSL_SESSION_ID_MAX);
        utlMemCpy(conn->sessionId + SSL_SESSION_ID_MAX - hello.sessionIdLength, hello.sessionId, hello.sessionIdLength);
        const sslSessionT *session = sslSessionFind(conn->sessionId);
        if (session != nullptr) {
            conn->flags |= SSL_FLAG_RESUMED;
            sslTrace(conn, "SSL(%u) TRACE: Session found in cache.\r\n", conn->connId);
            ++counters_f().cacheHit;
            if (sslHsSuiteOffered(hello.suites, hello.suiteCount, session->cipherSuite) == 0) {
                sslTrace(conn, "SSL(%u) TRACE: Resumption attempted with a different cipher.\r\n", conn->connId);
                ++counters_f().resumeDiffCipher;
                return sslHsHandshakeFailure(conn);
            }
            utlMemCpy(conn->masterSecret, session->masterSecret, SSL_SECRET_SIZE);
            conn->keyBlockReady = 0;  // the next CHANGE CIPHER SPEC derives keys from it
            sslCipherParamsSet(conn, session->cipherSuite);
            conn->version = session->version;
            return sslServerHelloResumeSend(conn);
        }
        sslTrace(conn, "SSL(%u) TRACE: Resumption failed - Session not found in cache.\r\n", conn->connId);
        ++counters_f().cacheMiss;
    }
    conn->flags &= ~SSL_FLAG_RESUMED;
    const uint32_t suite = sslHsSuiteChoose(hello.suites, hello.suiteCount, sslGlobal_g.cipherList);
    if (suite == 0)
        return noCipher_f(conn);
    sslCipherParamsSet(conn, suite);
    return sslServerHelloSend(conn);
}

uint32_t sslSsl2HelloReceive(sslConnT *conn, encoPacketT *record)
{
    ++sslGlobal_g.counters.main.inHSMessages;
    if ((conn->expected & sslHsBit(SSL_HS_CLIENT_HELLO)) == 0 || conn->isServer == 0) {
        ++sslGlobal_g.counters.main.inUnexpected;
        ++alerts_f().unexpectedMessage;
        sslTrace(conn, "SSL(%u) TRACE: Rx unexpected SSLv2 CLIENT HELLO.\r\n", conn->connId);
        encoPacketChainFree(record);
        return sslHsFail(conn, SSL_ALERT_UNEXPECTED_MESSAGE);
    }
    conn->expected &= ~sslHsBit(SSL_HS_CLIENT_HELLO);
    conn->received = sslHsBit(SSL_HS_CLIENT_HELLO);
    static uint8_t flat[SSL2_RECORD_HEADER_SIZE + 255];
    const uint32_t length = sslHsFlatten(record, flat, sizeof flat);
    encoPacketChainFree(record);
    sslHsHashRestart(conn);
    if (length > SSL2_RECORD_HEADER_SIZE)
        sslHsHashBytes(conn, flat + SSL2_RECORD_HEADER_SIZE, length - SSL2_RECORD_HEADER_SIZE);
    return sslSsl2HelloProcess(conn, flat, length);
}

uint32_t sslSsl2HelloProcess(sslConnT *conn, const uint8_t *record, uint32_t length)
{
    sslState(conn, "SSL(%u) STATE: Rx SSLv2 CLIENT HELLO.\r\n", conn->connId);
    ++counters_f().inSSLv2ClientHello;
    conn->handshakeStart = sslTickNow();
    conn->flags &= ~(SSL_FLAG_APP_DATA_OPEN | SSL_FLAG_RESUMED);
    sslHsSsl2HelloT hello{};
    switch (sslHsSsl2HelloParse(record, length, &hello)) {
    case SSL2_PARSE_TYPE:
        sslTrace(conn, "SSL(%u) TRACE: Rx unsupported SSLv2 Message.\r\n", conn->connId);
        ++sslGlobal_g.counters.main.inUnexpected;
        ++alerts_f().unexpectedMessage;
        return sslHsFail(conn, SSL_ALERT_UNEXPECTED_MESSAGE);
    case SSL2_PARSE_VERSION:
        return versionRefused_f(conn);
    case SSL2_PARSE_SESSION_ID:
        sslTrace(conn, "SSL(%u) TRACE: ERROR SSLv2 Client Hello sessionIDLength non zero.\r\n", conn->connId);
        ++counters_f().sslv2ResumeRequest;
        ++alerts_f().protocolVersion;
        return sslHsFail(conn, SSL_ALERT_PROTOCOL_VERSION);
    case SSL2_PARSE_CHALLENGE:
        sslTrace(conn, "SSL(%u) TRACE: ERROR bad challenge length.\r\n", conn->connId);
        return sslHsHandshakeFailure(conn);
    case SSL2_PARSE_LENGTH:
        sslTrace(conn, "SSL(%u) TRACE: ERROR incorrect packet length (%u != pkt[%u])\r\n", conn->connId,
                 hello.expectedLength, length);
        return sslHsHandshakeFailure(conn);
    default:
        break;
    }
    conn->version = hello.minor == 0 ? SSL_VERSION_SSL3 : SSL_VERSION_TLS1;
    uint32_t suite = 0;
    for (uint32_t i = 0; i < hello.specCount && suite == 0; ++i) {
        const uint8_t *spec = hello.specs + 3 * i;
        suite = sslHsSuiteChoose(spec + 1, 1, sslGlobal_g.cipherList);
    }
    if (suite == 0)
        return noCipher_f(conn);
    sslCipherParamsSet(conn, suite);
    // The challenge, right-aligned in the 32-byte client random.
    utlMemSet(conn->clientRandom, 0, SSL_RANDOM_SIZE);
    utlMemCpy(conn->clientRandom + SSL_RANDOM_SIZE - hello.challengeLength, hello.challenge, hello.challengeLength);
    return sslServerHelloSend(conn);
}

uint32_t sslServerHelloResumeSend(sslConnT *conn)
{
    utlRandomBytesGet(conn->serverRandom, SSL_RANDOM_SIZE);
    sslState(conn, "\r\nSSL(%u) STATE: Tx SERVER_HELLO.\r\n", conn->connId);
    ++counters_f().outServerHello;
    if (!serverHelloBuildSend_f(conn))
        return sslHsHandshakeFailure(conn);
    return sslServerFinishedSend(conn);
}

uint32_t sslClientKeyExchangeReceive(sslConnT *conn, encoPacketT *&message)
{
    sslState(conn, "SSL(%u) STATE: Rx CLIENT KEY EXCHANGE.\r\n", conn->connId);
    ++counters_f().inClientKeyExchange;
    if (lengthsInconsistent_f(conn, message, "SSL(%u) TRACE: CKE handshake header has inconsistant lengths.\r\n"))
        return SSL_HS_DONE;
    return sslHsBodyJob(conn, SSL_JOB_PROCESS_CKE, message);
}

void sslKeyExchangeDone(sslConnT *conn)
{
    sslHsRandomsTrace(conn);
    sslHandshakeContinue(conn);
}

uint32_t sslCertificateVerifyReceive(sslConnT *conn, encoPacketT *&message)
{
    sslState(conn, "SSL(%u) STATE: Rx CERTIFICATE VERIFY.\r\n", conn->connId);
    ++counters_f().inCertVerify;
    if (lengthsInconsistent_f(conn, message, "SSL(%u) TRACE: CV handshake header has inconsistant lengths.\r\n"))
        return SSL_HS_DONE;
    return sslHsBodyJob(conn, SSL_JOB_PROCESS_CV, message);
}

void sslCertVerifyDone(sslConnT *conn, encoPacketT *message)
{
    // The checked message joins the hashes with its header put back.
    const uint32_t length = sslChainLength(message);
    uint8_t header[SSL_HANDSHAKE_HEADER_SIZE] = {SSL_HS_CERTIFICATE_VERIFY};
    put24_f(header + 1, length);
    sslHsHashBytes(conn, header, sizeof header);
    sslHsHashChain(conn, message);
    encoPacketChainFree(message);
    sslHandshakeContinue(conn);
}

uint32_t sslServerFinishedReceive(sslConnT *conn, encoPacketT *&message)
{
    sslState(conn, "SSL(%u) STATE: Server Rx FINISHED.\r\n", conn->connId);
    ++counters_f().inFinished;
    if ((conn->flags & SSL_FLAG_READ_CIPHER_ON) == 0) {
        sslTrace(conn, "SSL(%u) TRACE: Server received FINISHED before CHANGE CIPHER SPEC.\r\n", conn->connId);
        ++counters_f().finishBeforeCCS;
        ++alerts_f().unexpectedMessage;
        return sslHsFail(conn, SSL_ALERT_UNEXPECTED_MESSAGE);
    }
    const bool resumed = (conn->flags & SSL_FLAG_RESUMED) != 0;
    if (!resumed) {
        uint32_t needed = sslHsBit(SSL_HS_CLIENT_HELLO) | sslHsBit(SSL_HS_CLIENT_KEY_EXCHANGE);
        if ((conn->received & sslHsBit(SSL_HS_CERTIFICATE)) != 0)
            needed |= sslHsBit(SSL_HS_CERTIFICATE_VERIFY);
        if ((conn->received & needed) != needed) {
            sslTrace(conn, "SSL(%u) TRACE: Server requires CLIENT HELLO and CLIENT KEY EXCHANGE.\r\n", conn->connId);
            ++counters_f().missingMessageCheckFail;
            return sslHsHandshakeFailure(conn);
        }
    }
    const sslHsFinishedCountersT counters{&counters_f().hsHashFailMd5, &counters_f().hsHashFailSha,
                                          &counters_f().hsHashFailTls};
    if (sslHsFinishedCheck(conn, message, 1, counters) == 0)
        return sslHsHandshakeFailure(conn);
    sslHsHashChain(conn, message);
    if (resumed) {
        conn->expected |= sslHsBit(SSL_HS_CLIENT_HELLO);
        return SSL_HS_DONE;
    }
    sessionKeep_f(conn);
    return sslServerFinishedSend(conn);
}
