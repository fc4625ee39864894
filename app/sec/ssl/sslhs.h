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

struct sslConnT;
struct switchPktT;
struct tcpTcbT;

// Results of the handshake's runs and handlers.
inline constexpr uint32_t SSL_HS_DONE = 0;
inline constexpr uint32_t SSL_HS_WAITING = 1;  // an engine job or a certificate check is out
inline constexpr uint32_t SSL_HS_FAILED = 2;   // a fatal alert was sent

// Cuts a handshake record (its 5-byte record header already stripped) into
// messages, queues them on the connection and runs the queue until a
// handler waits or the queue is empty. A message that runs past its record
// drops the rest of the record. Takes the record.
uint32_t sslHandshakeRecordReceive(sslConnT *conn, switchPktT *record);
// An SSL 2.0-compatible CLIENT HELLO record (first byte 0x80, its 2-byte
// header still in front). Takes the record.
uint32_t sslSsl2HelloReceive(sslConnT *conn, switchPktT *record);
// Runs the queue again and, unless it waits, the connection's pending
// records (sslRecordsProcess). For the completion of an engine job or of a
// certificate check.
void sslHandshakeContinue(sslConnT *conn);
// Runs one queued message (4-byte header in front) through the expected
// mask and its handler. Takes the message.
uint32_t sslHandshakeDispatch(sslConnT *conn, switchPktT *message);

// Starts the client role: sends CLIENT HELLO (also on HELLO REQUEST).
void sslClientHelloSend(sslConnT *conn);

// Completions of the engine's handshake jobs (sslEngineCallback calls them
// on success; a failed job is the record layer's alert).
void sslSkeDone(sslConnT *conn);                                 // op 3: temporary key taken
void sslClientKeyExchangeSend(sslConnT *conn, switchPktT *body);  // op 4: the CKE body; taken
void sslKeyExchangeDone(sslConnT *conn);                         // op 5: master secret made
void sslCertificateVerifySend(sslConnT *conn, switchPktT *body);  // op 6: the CV body; taken
void sslCertVerifyDone(sslConnT *conn, switchPktT *message);      // op 7: the checked CV body; taken

// PKI's late answer on a peer certificate this layer submitted: userHandle
// is the requester id it was submitted with, ok 1 trusted, and the name the
// database gave the certificate.
void sslCertificateResult(uint32_t userHandle, uint32_t ok, const char *certificateName);

// The host name or dotted IPv4 address a client-role caller connected to,
// for the TCB it enabled: the server's certificate must then name it
// (subjectAltName dNSName or iPAddress, else the subject's common name) or
// the handshake ends with bad_certificate. Set it after TCP_SslEnable and
// before the connection is established; nullptr or "" clears it. 1 kept,
// 0 refused (longer than SSL_HS_PEER_NAME_MAX, or no free slot).
inline constexpr uint32_t SSL_HS_PEER_NAME_MAX = 255;
uint32_t sslPeerNameSet(const tcpTcbT *tcb, const char *name);
// Forgets the name of a TCB (the connection's end; a new one of the same
// TCB slot never inherits it).
void sslPeerNameClear(const tcpTcbT *tcb);
