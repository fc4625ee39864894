// The SSL 3.0 / TLS 1.0 handshake with RSA key exchange, both roles, on the
// connection record and record layer (ssl.h). The record layer hands it
// handshake records (and the SSL 2.0-compatible CLIENT HELLO), the engine
// callback hands it the results of the handshake jobs, and PKI hands it
// its late verdict on a peer certificate. Main-loop thread only.
//
// Buffers are pool buffer chains; a function that is handed a chain owns it
// from then on (it keeps, forwards or gives it back).
#pragma once

#include <cstdint>

#include "ssl.h"

struct pkiCertT;

// Results of the handshake's runs and handlers.
inline constexpr uint32_t SSL_HS_DONE = 0;
inline constexpr uint32_t SSL_HS_WAITING = 1;  // an engine job or a certificate check is out
inline constexpr uint32_t SSL_HS_FAILED = 2;   // a fatal alert was sent

// Cuts a handshake record (its 5-byte record header already stripped) into
// messages, queues them on the connection and runs the queue until a
// handler waits or the queue is empty: SSL_HS_WAITING, else SSL_HS_FAILED
// when a message was refused, else SSL_HS_DONE. A message that runs past
// its record drops the rest of the record (a CLIENT KEY EXCHANGE or
// CERTIFICATE VERIFY still reaches its handler, which refuses it with an
// alert). Takes the record.
uint32_t sslHandshakeRecordReceive(sslConnT *conn, encoPacketT *record);
// An SSL 2.0-compatible CLIENT HELLO record (first byte 0x80, its 2-byte
// header still in front). Takes the record.
uint32_t sslSsl2HelloReceive(sslConnT *conn, encoPacketT *record);
// Runs the queue again and, unless it waits, the connection's pending
// records (sslRecordsProcess). For the completion of an engine job or of a
// certificate check.
void sslHandshakeContinue(sslConnT *conn);
// Runs one queued message (4-byte header in front) through the expected
// mask and its handler. Takes the message.
uint32_t sslHandshakeDispatch(sslConnT *conn, encoPacketT *message);

// Starts the client role: sends CLIENT HELLO (also on HELLO REQUEST).
void sslClientHelloSend(sslConnT *conn);

// Completions of the engine's handshake jobs (sslEngineCallback calls them
// on success; a failed job is the record layer's alert).
void sslSkeDone(sslConnT *conn);                                   // op 3: temporary key taken
void sslClientKeyExchangeSend(sslConnT *conn, encoPacketT *body);  // op 4: the CKE body; taken
void sslKeyExchangeDone(sslConnT *conn);                           // op 5: master secret made
void sslCertificateVerifySend(sslConnT *conn, encoPacketT *body);  // op 6: the CV body; taken
void sslCertVerifyDone(sslConnT *conn, encoPacketT *message);      // op 7: the checked CV body; taken

// PKI's late answer on a peer certificate this layer submitted: the
// requester id it was submitted with, ok 1 trusted, and the database's
// certificate (for its name).
void sslCertificateResult(uint32_t requesterId, uint32_t ok, const pkiCertT *certificate);

// The operations the record layer calls (sslHandshakeOpsSet at start).
extern const sslHandshakeOpsT sslHandshakeOps_g;
