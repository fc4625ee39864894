// The client role: CLIENT HELLO, the server's hello, key exchange,
// certificate request and FINISHED, the client's certificate, key exchange,
// certificate verify and FINISHED.
#include "sslhsrole.h"
#include "tcp.h"
#include "utlrandom.h"
#include "utlstr.h"

namespace {

sslClientCountersT &counters_f()
{
    return sslGlobal_g.counters.client;
}
sslAlertsSentCountersT &alerts_f()
{
    return sslGlobal_g.counters.alertsSent;
}

// What the client offers: the module's cipher list.
uint32_t ownSuites_f(uint8_t *out)
{
    uint32_t n = 0;
    for (const uint16_t *suite = sslGlobal_g.cipherList; *suite != 0; ++suite) {
        out[2 * n] = static_cast<uint8_t>(*suite >> 8);
        out[2 * n + 1] = static_cast<uint8_t>(*suite);
        ++n;
    }
    return n;
}

void appDataOpen_f(sslConnT *conn)
{
    conn->flags |= SSL_FLAG_APP_DATA_OPEN;
    if ((conn->flags & SSL_FLAG_APP_TX_PENDING) != 0)
        sslAppDataSend(conn->tcb);
}

// The certificate of the connection's own key: the one its TCB keeps, else
// the database's certificate of that key, kept in the TCB from then on.
const encoPacketT *ownCertificate_f(sslConnT *conn)
{
    const encoPacketT *certificate = sslConnCertificate(conn);
    if (certificate != nullptr || conn->keyNumber == SSL_KEY_NONE || conn->tcb == nullptr)
        return certificate;
    encoPacketT *loaded = sslCertificateLoad(conn->keyNumber);
    if (loaded != nullptr)
        TCP_SslBufferSet(conn->tcb, loaded);
    return sslConnCertificate(conn);
}

}  // namespace

void sslClientCertificateSend(sslConnT *conn)
{
    const encoPacketT *certificate = ownCertificate_f(conn);
    if (certificate == nullptr) {
        sslTrace(conn, "SSL(%u) TRACE: Failed to find certificate, empty CERTIFICATE sent.\r\n", conn->connId);
        ++counters_f().noCert;
        // No CERTIFICATE VERIFY follows an empty list.
        conn->received &= ~sslHsBit(SSL_HS_CERTIFICATE_REQUEST);
    }
    encoPacketT *message = sslHsCertificateMessage(certificate);
    sslState(conn, "SSL(%u) STATE: Client Tx CERTIFICATE.\r\n", conn->connId);
    ++counters_f().outCert;
    if (message != nullptr)
        sslHsMessageSend(conn, message);
}

// The pre-master secret {3, 1} and 46 random bytes, encrypted by the engine.
uint32_t sslPreMasterMake(sslConnT *conn)
{
    conn->preMasterSecret[0] = 3;
    conn->preMasterSecret[1] = 1;
    utlRandomBytesGet(conn->preMasterSecret + 2, SSL_SECRET_SIZE - 2);
    if (sslEngineJob(conn, SSL_JOB_GENERATE_CKE, nullptr) == 0)
        return sslHsHandshakeFailure(conn);
    return SSL_HS_WAITING;
}

void sslClientFinishedSend(sslConnT *conn)
{
    sslState(conn, "\r\nSSL(%u) STATE: Client Tx CHANGE CIPHER SPEC.\r\n", conn->connId);
    ++counters_f().outChangeCS;
    if (sslHsChangeCipherSpecSend(conn) == 0) {
        sslHsHandshakeFailure(conn);
        return;
    }
    uint8_t finished[SSL3_FINISHED_SIZE];
    const uint32_t length = sslHsFinishedCompute(conn, 1, finished);
    encoPacketT *message = length != 0 ? sslHsMessageBuild(SSL_HS_FINISHED, finished, length, nullptr) : nullptr;
    utlMemSet(finished, 0, sizeof finished);
    if (message == nullptr) {
        sslHsHandshakeFailure(conn);
        return;
    }
    sslState(conn, "\r\nSSL(%u) STATE: Client Tx FINISHED.\r\n", conn->connId);
    ++counters_f().outFinished;
    sslHsMessageSend(conn, message);
    if (conn->version == SSL_VERSION_SSL3)
        appDataOpen_f(conn);
    conn->expected |= sslHsBit(SSL_HS_FINISHED);
}

void sslClientHelloSend(sslConnT *conn)
{
    conn->flags &= ~SSL_FLAG_APP_DATA_OPEN;
    conn->received = 0;
    sslHsHashRestart(conn);
    utlRandomBytesGet(conn->clientRandom, SSL_RANDOM_SIZE);
    uint8_t body[2 + SSL_RANDOM_SIZE + 1 + 2 + 2 * SSL_CIPHER_LIST_SIZE + 2];
    uint32_t at = 0;
    body[at++] = 3;
    body[at++] = 1;
    utlMemCpy(body + at, conn->clientRandom, SSL_RANDOM_SIZE);
    at += SSL_RANDOM_SIZE;
    body[at++] = 0;  // no session id: the client never resumes
    const uint32_t count = ownSuites_f(body + at + 2);
    body[at++] = static_cast<uint8_t>((2 * count) >> 8);
    body[at++] = static_cast<uint8_t>(2 * count);
    at += 2 * count;
    body[at++] = 1;  // one compression method, null
    body[at++] = 0;
    encoPacketT *message = sslHsMessageBuild(SSL_HS_CLIENT_HELLO, body, at, nullptr);
    if (message == nullptr) {
        sslHsHandshakeFailure(conn);
        return;
    }
    sslState(conn, "\r\nSSL(%u) STATE: Tx CLIENT HELLO.\r\n", conn->connId);
    ++counters_f().outClientHello;
    sslHsMessageSend(conn, message);
    conn->expected |= sslHsBit(SSL_HS_SERVER_HELLO) | sslHsBit(SSL_HS_CERTIFICATE) |
                      sslHsBit(SSL_HS_SERVER_KEY_EXCHANGE) | sslHsBit(SSL_HS_CERTIFICATE_REQUEST) |
                      sslHsBit(SSL_HS_SERVER_HELLO_DONE) | sslHsBit(SSL_HS_FINISHED);
}

uint32_t sslHelloRequestReceive(sslConnT *conn)
{
    sslState(conn, "SSL(%u) STATE: Client Rx HELLO REQUEST.\r\n", conn->connId);
    ++counters_f().inHelloRequest;
    conn->expected = 0;
    sslClientHelloSend(conn);
    return SSL_HS_DONE;
}

uint32_t sslServerHelloReceive(sslConnT *conn, encoPacketT *&message)
{
    sslState(conn, "SSL(%u) STATE: Rx SERVER HELLO.\r\n", conn->connId);
    ++counters_f().inServerHello;
    uint32_t length = 0, said = 0;
    const uint8_t *body = sslHsBody(message, &length, &said);
    sslHsServerHelloT hello{};
    const uint32_t parsed = body != nullptr ? sslHsServerHelloParse(body, length, &hello) : SSL_HS_PARSE_LAYOUT;
    if (parsed == SSL_HS_PARSE_VERSION) {
        sslTrace(conn, "SSL(%u) TRACE: Unsupported SSL Version.\r\n", conn->connId);
        ++counters_f().sslVersionFail;
        ++alerts_f().protocolVersion;
        return sslHsFail(conn, SSL_ALERT_PROTOCOL_VERSION);
    }
    if (parsed == SSL_HS_PARSE_SESSION_ID_LONG) {
        sslTrace(conn, "SSL(%u) TRACE: Session ID too long (%u, max=%u).\r\n", conn->connId, hello.sessionIdLength,
                 SSL_SESSION_ID_MAX);
        ++counters_f().badSessionIdLen;
        return sslHsHandshakeFailure(conn);
    }
    if (parsed != SSL_HS_PARSE_OK)
        return sslHsHandshakeFailure(conn);
    uint8_t offered[2 * SSL_CIPHER_LIST_SIZE];
    if (sslHsSuiteOffered(offered, ownSuites_f(offered), hello.suite) == 0)
        return sslHsHandshakeFailure(conn);
    conn->version = hello.minor == 0 ? SSL_VERSION_SSL3 : SSL_VERSION_TLS1;
    utlMemCpy(conn->serverRandom, hello.random, SSL_RANDOM_SIZE);
    utlMemSet(conn->sessionId, 0, SSL_SESSION_ID_MAX);
    utlMemCpy(conn->sessionId, hello.sessionId, hello.sessionIdLength);
    sslCipherParamsSet(conn, hello.suite);
    return SSL_HS_DONE;
}

uint32_t sslServerKeyExchangeReceive(sslConnT *conn, encoPacketT *&message)
{
    sslState(conn, "SSL(%u) STATE: Rx SERVER KEY EXCHANGE.\r\n", conn->connId);
    ++counters_f().inSKE;
    return sslHsBodyJob(conn, SSL_JOB_PROCESS_SKE, message);
}

void sslSkeDone(sslConnT *conn)
{
    sslHandshakeContinue(conn);
}

uint32_t sslCertificateRequestReceive(sslConnT *conn, encoPacketT *&message)
{
    sslState(conn, "SSL(%u) STATE: Client Rx CERTIFICATE REQUEST.\r\n", conn->connId);
    ++counters_f().inCertRequest;
    uint32_t length = 0, said = 0;
    const uint8_t *body = sslHsBody(message, &length, &said);
    if (body == nullptr || sslHsCertRequestHasRsa(body, length) == 0) {
        sslTrace(conn, "SSL(%u) TRACE: CERTIFICATE REQUEST does not include RSA signiture.\r\n", conn->connId);
        ++counters_f().certRequestNoRSA;
        ++alerts_f().unsupportedCert;
        return sslHsFail(conn, SSL_ALERT_UNSUPPORTED_CERTIFICATE);
    }
    return SSL_HS_DONE;
}

uint32_t sslServerHelloDoneReceive(sslConnT *conn)
{
    sslState(conn, "SSL(%u) STATE: Rx SERVER HELLO DONE.\r\n\r\n", conn->connId);
    ++counters_f().inHelloDone;
    constexpr uint32_t NEEDED = sslHsBit(SSL_HS_SERVER_HELLO) | sslHsBit(SSL_HS_CERTIFICATE);
    if ((conn->received & NEEDED) != NEEDED) {
        sslTrace(conn, "SSL(%u) TRACE: Client requires SERVER HELLO and CERTIFICATE.\r\n", conn->connId);
        ++counters_f().missingMessageFail;
        return sslHsHandshakeFailure(conn);
    }
    if ((conn->received & sslHsBit(SSL_HS_CERTIFICATE_REQUEST)) != 0)
        sslClientCertificateSend(conn);
    return sslPreMasterMake(conn);
}

void sslClientKeyExchangeSend(sslConnT *conn, encoPacketT *body)
{
    sslHsRandomsTrace(conn);
    encoPacketT *message = sslHsMessageBuild(SSL_HS_CLIENT_KEY_EXCHANGE, nullptr, 0, body);
    encoPacketChainFree(body);
    if (message == nullptr) {
        sslHsHandshakeFailure(conn);
        return;
    }
    sslState(conn, "\r\nSSL(%u) STATE: Tx CLIENT KEY EXCHANGE.\r\n", conn->connId);
    ++counters_f().outCKE;
    sslHsMessageSend(conn, message);
    if ((conn->received & sslHsBit(SSL_HS_CERTIFICATE_REQUEST)) != 0) {
        if (sslEngineJob(conn, SSL_JOB_GENERATE_CV, nullptr) == 0)
            sslHsHandshakeFailure(conn);
        return;
    }
    sslClientFinishedSend(conn);
    sslHandshakeContinue(conn);
}

void sslCertificateVerifySend(sslConnT *conn, encoPacketT *body)
{
    encoPacketT *message = sslHsMessageBuild(SSL_HS_CERTIFICATE_VERIFY, nullptr, 0, body);
    encoPacketChainFree(body);
    if (message == nullptr) {
        sslHsHandshakeFailure(conn);
        return;
    }
    sslState(conn, "\r\nSSL(%u) STATE: Client Tx CERTIFICATE VERIFY.\r\n", conn->connId);
    ++counters_f().outCertVerify;
    sslHsMessageSend(conn, message);
    sslClientFinishedSend(conn);
    sslHandshakeContinue(conn);
}

uint32_t sslClientFinishedReceive(sslConnT *conn, encoPacketT *&message)
{
    sslState(conn, "SSL(%u) STATE: Client Rx FINISHED.\r\n", conn->connId);
    ++counters_f().inFinished;
    if ((conn->flags & SSL_FLAG_READ_CIPHER_ON) == 0) {
        sslTrace(conn, "SSL(%u) TRACE: Client Rx FINISHED before CHANGE CIPHER SPEC.\r\n", conn->connId);
        ++counters_f().rxFinBeforeChangeCS;
        ++alerts_f().unexpectedMessage;
        return sslHsFail(conn, SSL_ALERT_UNEXPECTED_MESSAGE);
    }
    const sslHsFinishedCountersT counters{&counters_f().hsHashFailMd5, &counters_f().hsHashFailSha,
                                          &counters_f().hsHashFailTls};
    if (sslHsFinishedCheck(conn, message, 0, counters) == 0)
        return sslHsHandshakeFailure(conn);
    conn->expected = sslHsBit(SSL_HS_HELLO_REQUEST);
    if (conn->version == SSL_VERSION_TLS1)
        appDataOpen_f(conn);
    return SSL_HS_DONE;
}
