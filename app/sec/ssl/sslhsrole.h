// The handlers of the two roles, as the dispatch calls them: each answers
// SSL_HS_DONE, SSL_HS_WAITING or SSL_HS_FAILED. A handler given the
// message by reference may keep it (setting it to nullptr); else the
// dispatch gives it back.
#pragma once

#include "sslhsint.h"

// Server role.
uint32_t sslServerHelloSend(sslConnT *conn);
uint32_t sslServerHelloResumeSend(sslConnT *conn);
uint32_t sslServerFinishedSend(sslConnT *conn);
// The checks and the answer of an SSL 2.0 CLIENT HELLO record (2-byte
// header in front), once it was taken as the handshake's start.
uint32_t sslSsl2HelloProcess(sslConnT *conn, const uint8_t *record, uint32_t length);
uint32_t sslClientHelloReceive(sslConnT *conn, encoPacketT *&message);
uint32_t sslClientKeyExchangeReceive(sslConnT *conn, encoPacketT *&message);
uint32_t sslCertificateVerifyReceive(sslConnT *conn, encoPacketT *&message);
uint32_t sslServerFinishedReceive(sslConnT *conn, encoPacketT *&message);

// Client role.
uint32_t sslHelloRequestReceive(sslConnT *conn);
uint32_t sslServerHelloReceive(sslConnT *conn, encoPacketT *&message);
uint32_t sslServerKeyExchangeReceive(sslConnT *conn, encoPacketT *&message);
uint32_t sslCertificateRequestReceive(sslConnT *conn, encoPacketT *&message);
uint32_t sslServerHelloDoneReceive(sslConnT *conn);
uint32_t sslClientFinishedReceive(sslConnT *conn, encoPacketT *&message);
// The client's CERTIFICATE (its own, or an empty list), its pre-master
// secret handed to the engine (SSL_HS_WAITING), and its CHANGE CIPHER SPEC
// and FINISHED.
void sslClientCertificateSend(sslConnT *conn);
uint32_t sslPreMasterMake(sslConnT *conn);
void sslClientFinishedSend(sslConnT *conn);

// Both roles: CHANGE CIPHER SPEC sent and the encode direction on the new
// keys; 0 when the pool is empty.
uint32_t sslHsChangeCipherSpecSend(sslConnT *conn);
// The fatal handshake_failure with its counter.
uint32_t sslHsHandshakeFailure(sslConnT *conn);
// Both roles: the TRACE of the two randoms once the key exchange is done
// (no secret is shown).
void sslHsRandomsTrace(const sslConnT *conn);
// Hands a message's body (header stripped) to an engine job; SSL_HS_WAITING,
// or the fatal handshake_failure when the engine refuses it.
uint32_t sslHsBodyJob(sslConnT *conn, uint32_t job, encoPacketT *&message);
// A FINISHED body against the value the peer should have sent: 1 right;
// else the mismatch's TRACE and counters are done and 0.
struct sslHsFinishedCountersT {
    uint32_t *md5, *sha, *tls;
};
uint32_t sslHsFinishedCheck(sslConnT *conn, encoPacketT *message, uint32_t fromClient,
                            const sslHsFinishedCountersT &counters);
