// SSL 3.0 and TLS 1.0 (module SSL, 108): a layer inside the TCP connections
// of the HTTP server and client. TCP hands an SSL-enabled connection's
// segments to this layer (ssltcp.h); records are cut, protected and
// unprotected through the connection's channel of the engine's SSL process,
// which reads and writes the connection record below directly. Everything
// here runs on the main loop.
//
// Records and handshake messages travel in pool buffers seen as engine
// packets (encoPacketT); TCP's view of the same buffers (switchPktT) lays
// out the same words, so a chain passes between the two unchanged
// (sslPacketOf, sslPktOf).
#pragma once

#include <cstddef>
#include <cstdint>

#include "enco.h"
#include "utlmd5.h"
#include "sslmain.h"
#include "utlpkt.h"
#include "utlqueue.h"
#include "utlsha1.h"

struct tcpTcbT;

// A live connection record carries this magic; 0 once it is given back. The
// engine channel's user handle is the record's slot among the live records
// (with a sequence number) XOR the same value.
inline constexpr uint32_t SSL_CONN_MAGIC = 0x87654321;

// Record content types; an SSL 2.0 record begins with exactly 0x80.
inline constexpr uint8_t SSL_CT_CHANGE_CIPHER_SPEC = 20;
inline constexpr uint8_t SSL_CT_ALERT = 21;
inline constexpr uint8_t SSL_CT_HANDSHAKE = 22;
inline constexpr uint8_t SSL_CT_APPLICATION_DATA = 23;
inline constexpr uint8_t SSL_CT_SSL2 = 0x80;

inline constexpr uint32_t SSL_RECORD_HEADER_SIZE = 5;
inline constexpr uint32_t SSL_HANDSHAKE_HEADER_SIZE = 4;
inline constexpr uint32_t SSL2_RECORD_HEADER_SIZE = 2;
// Records and messages shorter than this are kept in one buffer.
inline constexpr uint32_t SSL_CONTIGUOUS_MAX = 1460;
// Where a new buffer's data begins: room to put the handshake and record
// headers in front of a payload.
inline constexpr uint32_t SSL_BUFFER_DATA_OFFSET = 236;

// Engine queue priorities of what this layer submits.
inline constexpr uint16_t SSL_PRIORITY_RECORD = 2;
inline constexpr uint16_t SSL_PRIORITY_MESSAGE = 3;

// Alert levels and descriptions.
inline constexpr uint8_t SSL_ALERT_WARNING = 1;
inline constexpr uint8_t SSL_ALERT_FATAL = 2;
inline constexpr uint8_t SSL_ALERT_CLOSE_NOTIFY = 0;
inline constexpr uint8_t SSL_ALERT_UNEXPECTED_MESSAGE = 10;
inline constexpr uint8_t SSL_ALERT_BAD_RECORD_MAC = 20;
inline constexpr uint8_t SSL_ALERT_DECRYPTION_FAILED = 21;
inline constexpr uint8_t SSL_ALERT_RECORD_OVERFLOW = 22;
inline constexpr uint8_t SSL_ALERT_DECOMPRESSION_FAILURE = 30;
inline constexpr uint8_t SSL_ALERT_HANDSHAKE_FAILURE = 40;
inline constexpr uint8_t SSL_ALERT_NO_CERTIFICATE = 41;
inline constexpr uint8_t SSL_ALERT_BAD_CERTIFICATE = 42;
inline constexpr uint8_t SSL_ALERT_UNSUPPORTED_CERTIFICATE = 43;
inline constexpr uint8_t SSL_ALERT_CERTIFICATE_REVOKED = 44;
inline constexpr uint8_t SSL_ALERT_CERTIFICATE_EXPIRED = 45;
inline constexpr uint8_t SSL_ALERT_CERTIFICATE_UNKNOWN = 46;
inline constexpr uint8_t SSL_ALERT_ILLEGAL_PARAMETER = 47;
inline constexpr uint8_t SSL_ALERT_UNKNOWN_CA = 48;
inline constexpr uint8_t SSL_ALERT_ACCESS_DENIED = 49;
inline constexpr uint8_t SSL_ALERT_DECODE_ERROR = 50;
inline constexpr uint8_t SSL_ALERT_DECRYPT_ERROR = 51;
inline constexpr uint8_t SSL_ALERT_EXPORT_RESTRICTION = 60;
inline constexpr uint8_t SSL_ALERT_PROTOCOL_VERSION = 70;
inline constexpr uint8_t SSL_ALERT_INSUFFICIENT_SECURITY = 71;
inline constexpr uint8_t SSL_ALERT_INTERNAL_ERROR = 80;
inline constexpr uint8_t SSL_ALERT_USER_CANCELED = 90;
inline constexpr uint8_t SSL_ALERT_NO_RENEGOTIATION = 100;

// The parameters of a cipher suite, as the engine's SSL process reads them.
inline constexpr uint8_t SSL_KX_RSA = 0;
inline constexpr uint8_t SSL_MAC_NONE = 0;
inline constexpr uint8_t SSL_MAC_MD5 = 1;
inline constexpr uint8_t SSL_MAC_SHA1 = 2;
inline constexpr uint8_t SSL_BULK_NONE = 0;
inline constexpr uint8_t SSL_BULK_3DES = 1;
inline constexpr uint8_t SSL_BULK_DES = 2;
inline constexpr uint8_t SSL_BULK_DES40 = 3;
inline constexpr uint8_t SSL_CIPHER_TYPE_BLOCK = 1;

struct sslCipherParamsT {
    uint8_t keyExchange;
    uint8_t mac;
    uint8_t bulkCipher;
    uint8_t cipherType;
    uint8_t keyMaterialLength;
    uint8_t exportable;
};
static_assert(sizeof(sslCipherParamsT) == 6);

struct sslCipherSuiteParamsT {
    uint32_t suite;
    sslCipherParamsT params;
};
inline constexpr sslCipherSuiteParamsT sslCipherParamsTable[] = {
    {SSL_RSA_WITH_NULL_SHA, {SSL_KX_RSA, SSL_MAC_SHA1, SSL_BULK_NONE, SSL_CIPHER_TYPE_BLOCK, 0, 0}},
    {SSL_RSA_WITH_3DES_EDE_CBC_SHA, {SSL_KX_RSA, SSL_MAC_SHA1, SSL_BULK_3DES, SSL_CIPHER_TYPE_BLOCK, 24, 0}},
    {SSL_RSA_WITH_DES_CBC_SHA, {SSL_KX_RSA, SSL_MAC_SHA1, SSL_BULK_DES, SSL_CIPHER_TYPE_BLOCK, 8, 0}},
    {SSL_RSA_EXPORT_WITH_DES40_CBC_SHA, {SSL_KX_RSA, SSL_MAC_SHA1, SSL_BULK_DES40, SSL_CIPHER_TYPE_BLOCK, 8, 1}},
};

// Connection flags.
inline constexpr uint32_t SSL_FLAG_READ_CIPHER_ON = 0x0001;
inline constexpr uint32_t SSL_FLAG_WRITE_CIPHER_ON = 0x0002;
inline constexpr uint32_t SSL_FLAG_DECODE_BUSY = 0x0004;
inline constexpr uint32_t SSL_FLAG_ENCODE_BUSY = 0x0008;
inline constexpr uint32_t SSL_FLAG_RX_WAITING = 0x0010;
inline constexpr uint32_t SSL_FLAG_APP_TX_PENDING = 0x0020;
inline constexpr uint32_t SSL_FLAG_RESUMED = 0x0040;
inline constexpr uint32_t SSL_FLAG_CLOSE_AFTER_ALERT = 0x0080;
inline constexpr uint32_t SSL_FLAG_CLOSE_NOTIFY_RECEIVED = 0x0100;
inline constexpr uint32_t SSL_FLAG_CLOSE_REQUESTED = 0x0200;
inline constexpr uint32_t SSL_FLAG_REQUEST_CLIENT_CERTIFICATE = 0x0800;
inline constexpr uint32_t SSL_FLAG_APP_DATA_OPEN = 0x1000;
inline constexpr uint32_t SSL_FLAG_FIN_DEFERRED = 0x2000;

// The parameter of TCP_SslEnable: bit 0 the client role, bit 1 client
// authentication (the server asks for the client's certificate).
inline constexpr uint32_t SSL_ENABLE_CLIENT = 0x1;
inline constexpr uint32_t SSL_ENABLE_CLIENT_AUTH = 0x2;
// The key number of a TCB enabled without a key.
inline constexpr uint32_t SSL_KEY_NONE = 0xFFFFFFFF;

// The job of a packet handed to the engine's SSL process, in the packet's
// third user word.
inline constexpr uint32_t SSL_JOB_RECORD = 0;
inline constexpr uint32_t SSL_JOB_PROCESS_SKE = 3;
inline constexpr uint32_t SSL_JOB_GENERATE_CKE = 4;
inline constexpr uint32_t SSL_JOB_PROCESS_CKE = 5;
inline constexpr uint32_t SSL_JOB_GENERATE_CV = 6;
inline constexpr uint32_t SSL_JOB_PROCESS_CV = 7;

// The engine channel's limits.
inline constexpr uint32_t SSL_ENGINE_MAX_DATA = 0x4004;
inline constexpr uint32_t SSL_ENGINE_OVERHEAD = 64;

// A host name or dotted address the server's certificate must carry (client
// role); empty when the caller gave none.
inline constexpr uint32_t SSL_PEER_NAME_MAX = 256;

// The SSL connection record: one per SSL-enabled connection (not for a
// listener), from the module's free list, zeroed when taken.
struct sslConnT {
    uint32_t magic;
    tcpTcbT *tcb;
    uint32_t peerAddress;  // only filters debug output
    uint32_t flags;        // SSL_FLAG_*
    uint32_t isServer;     // 1 server role, 0 client role
    uint32_t keyNumber;    // SSL_KEY_NONE without a key
    uint32_t cipherSuite;
    uint32_t expected;  // handshake types that may arrive next (bit n = type n)
    uint32_t received;  // handshake types received in the current handshake
    uint8_t version;    // SSL_VERSION_*, 0 until a hello fixes it
    // The byte fields from here on lie in this order with no padding between
    // them; the engine's SSL process addresses them as one block.
    uint8_t sessionId[32];
    uint32_t connId;  // printed as "SSL(%u)"
    uint32_t handshakeStart;
    uint32_t decodesOutstanding;
    utlMd5CtxT md5Hash;
    utlSha1CtxT sha1Hash;
    encoPacketT *peerCertificate;  // the peer's first certificate (DER)
    encoPacketT *engineKeyBuffer;  // stored by the engine; given back at stop
    sslCipherParamsT cipherParams;
    uint8_t preMasterSecret[48];
    uint8_t masterSecret[48];
    uint8_t clientRandom[32];
    uint8_t serverRandom[32];
    uint8_t keyBlockReady;  // set by the engine's key expansion
    uint8_t clientMacSecret[20];
    uint8_t serverMacSecret[20];
    uint8_t clientWriteKey[24];
    uint8_t serverWriteKey[24];
    uint8_t clientIv[8];
    uint8_t serverIv[8];
    uint8_t readSequence[8];
    uint8_t writeSequence[8];
    uint32_t channel;
    encoPacketT *rxPending;  // received bytes not yet cut into records
    utlQueueT handshakeQueue;
    // The engine SSL process's DES and HMAC configurations.
    void *desConfig;
    void *hmacConfig;
    char peerName[SSL_PEER_NAME_MAX];
    uint32_t handle;  // the engine channel's user handle
    // Record encodes out at the engine. A change of the encode keys waits
    // until they are back (the engine runs key changes ahead of queued
    // jobs), and the protected records sent meanwhile wait behind it.
    uint32_t encodesOutstanding;
    uint32_t encodeResetPending;
    utlQueueT encodeHeld;
    // Finished records TCP had no room for yet, in order.
    utlQueueT tcpHeld;
};
static_assert(offsetof(sslConnT, preMasterSecret) == offsetof(sslConnT, cipherParams) + 6);
static_assert(offsetof(sslConnT, keyBlockReady) == offsetof(sslConnT, serverRandom) + 32);
static_assert(offsetof(sslConnT, clientMacSecret) == offsetof(sslConnT, keyBlockReady) + 1);
static_assert(offsetof(sslConnT, writeSequence) == offsetof(sslConnT, clientMacSecret) + 20 + 20 + 24 + 24 + 8 + 8 + 8);

// ------------------------------------------------------ buffers and chains

// The engine's view of a buffer chain and TCP's, one the other's.
static_assert(offsetof(switchPktT, nextBuffer) == offsetof(encoPacketT, next));
static_assert(offsetof(switchPktT, data) == offsetof(encoPacketT, data));
static_assert(offsetof(switchPktT, length) == offsetof(encoPacketT, length));
static_assert(offsetof(switchPktT, txClass) == offsetof(encoPacketT, priority));
static_assert(offsetof(switchPktT, totalLength) == offsetof(encoPacketT, totalLength));
static_assert(offsetof(switchPktT, carried) == offsetof(encoPacketT, user) + sizeof(uint32_t));
inline encoPacketT *sslPacketOf(switchPktT *buffer)
{
    return reinterpret_cast<encoPacketT *>(buffer);
}
inline switchPktT *sslPktOf(encoPacketT *packet)
{
    return reinterpret_cast<switchPktT *>(packet);
}
// The words of a pool buffer this layer uses beyond the engine's header:
// the engine job (third user word) and the receive-window credit that
// travels with decrypted data to the user (second user word, TCP's
// carried[0]).
inline uint32_t &sslPacketJob(encoPacketT *packet)
{
    return packet->user[2];
}
inline uint32_t &sslPacketCredit(encoPacketT *packet)
{
    return packet->user[1];
}
// A new buffer for a record or message (data SSL_BUFFER_DATA_OFFSET into
// it, the given priority); nullptr when the pool is empty.
encoPacketT *sslBufferGet(uint16_t priority);
// The first n bytes of *chain as a chain of their own, the rest left in
// *chain; nullptr (nothing taken) when the chain holds fewer than n bytes.
// A piece shorter than SSL_CONTIGUOUS_MAX comes back in one buffer.
encoPacketT *sslChainSplit(encoPacketT **chain, uint32_t n);
// Copies n bytes from offset of the chain: 1, or 0 when the chain ran out.
uint32_t sslChainPeek(uint8_t *destination, const encoPacketT *chain, uint32_t offset, uint32_t n);
// Bytes of a chain (its first buffer's total).
uint32_t sslChainLength(const encoPacketT *chain);

// -------------------------------------------------------------- records

// The live connection of a TCB, or of an engine user handle; nullptr when
// none or its magic is wrong.
sslConnT *sslConnOfTcb(const tcpTcbT *tcb);
sslConnT *sslConnOfHandle(uint32_t userHandle);
// Puts the record header in front of the buffer's payload and sends it,
// encoded by the engine when writeCipherOn is set. Takes the buffer; 0.
int32_t sslRecordSend(sslConnT *conn, encoPacketT *buffer, uint8_t contentType);
// Builds and sends an alert record; a fatal one closes TCP once it is out. 0.
int32_t sslAlertSend(sslConnT *conn, uint8_t level, uint8_t description);
// Cuts and runs the records in rxPending: 0 nothing more to do, 1 waiting
// for the engine, 2 the connection was closed.
inline constexpr uint32_t SSL_PROCESS_DONE = 0;
inline constexpr uint32_t SSL_PROCESS_WAITING = 1;
inline constexpr uint32_t SSL_PROCESS_CLOSED = 2;
uint32_t sslRecordsProcess(sslConnT *conn);
// Sends the next queued application buffer of the TCB when allowed.
void sslAppDataSend(tcpTcbT *tcb);
// Ends a connection: the session leaves the cache unless a close alert was
// seen, buffers are given back and the channel detached; the record itself
// is released when the engine reports the detach.
void sslConnStop(sslConnT *conn);

// ------------------------------------------------------------ the engine

// Makes the engine take the newly derived keys for one direction (0 encode,
// 1 decode) and zeroes that direction's sequence number.
inline constexpr uint32_t SSL_DIRECTION_ENCODE = 0;
inline constexpr uint32_t SSL_DIRECTION_DECODE = 1;
void sslEngineReset(sslConnT *conn, uint32_t direction);
// Hands a handshake job (SSL_JOB_PROCESS_SKE .. SSL_JOB_PROCESS_CV) to the
// engine; a missing buffer is replaced by a fresh 8-byte one. Takes the
// buffer. 1 queued (encodeBusy and decodeBusy set), 0 refused.
uint32_t sslEngineJob(sslConnT *conn, uint32_t job, encoPacketT *buffer);
// The connection channel's callback.
void sslEngineCallback(uint32_t userHandle, uint32_t event, uint32_t channel, encoPacketT *input,
                       encoPacketT *output, encoPacketT *param);
// Sets the suite and its cipher parameters; a suite not in
// sslCipherParamsTable leaves the parameters unchanged. 1 known, 0 not.
uint32_t sslCipherParamsSet(sslConnT *conn, uint32_t suite);

// ----------------------------------------------------------------- keys

// Loads the RSA key of the key store into a pool buffer for TCP to keep as
// the TCB's key: the buffer, or nullptr when there is no such RSA key.
encoPacketT *sslKeyLoad(uint32_t keyNumber);
// The DER certificate of the key's certificate in a new buffer, or nullptr.
encoPacketT *sslCertificateLoad(uint32_t keyNumber);
// The local RSA key pair (key buffer) of a connection, or nullptr.
encoPacketT *sslConnKeyBuffer(const sslConnT *conn);
// The DER certificate of a connection's own key, or nullptr.
encoPacketT *sslConnCertificate(const sslConnT *conn);

// Client role: the host name or dotted address the server's certificate
// must name, given after TCP_SslEnable and before the connection is
// established; nullptr or "" clears it. 1 kept, 0 refused (no TCB, name too
// long).
uint32_t sslPeerNameSet(tcpTcbT *tcb, const char *name);

// ----------------------------------------------------- the handshake layer

// What the record layer hands the handshake layer; the handshake registers
// its operations at start (tests put a double in their place). Results of
// recordReceive are as sslRecordsProcess's.
struct sslHandshakeOpsT {
    uint32_t (*recordReceive)(sslConnT *conn, encoPacketT *record);      // header stripped
    uint32_t (*ssl2HelloReceive)(sslConnT *conn, encoPacketT *record);   // 2-byte header in front
    void (*clientHelloSend)(sslConnT *conn);
    void (*skeDone)(sslConnT *conn);
    void (*clientKeyExchangeSend)(sslConnT *conn, encoPacketT *output);  // takes output
    void (*keyExchangeDone)(sslConnT *conn);
    void (*certificateVerifySend)(sslConnT *conn, encoPacketT *output);  // takes output
    void (*certVerifyDone)(sslConnT *conn, encoPacketT *message);        // takes message
};
// nullptr leaves the connection without a handshake: handshake records
// close it.
void sslHandshakeOpsSet(const sslHandshakeOpsT *ops);
