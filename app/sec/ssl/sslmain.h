// The SSL module's block: its settings, statistics, cipher list and
// counters, the debug output every SSL unit prints through (STATE, TRACE
// and PKT lines, filtered by the peer's address), the timestamp points, the
// millisecond-of-day tick arithmetic, and the session resumption cache.
#pragma once

#include <cstdint>

#include "utldate.h"
#include "utlfree.h"
#include "utlhash.h"
#include "utltimer.h"

struct sslConnT;
struct encoPacketT;

inline constexpr uint32_t SSL_MODULE_ID = 108;

// Debug flags (debugFlags).
inline constexpr uint32_t SSL_DEBUG_PKT = 0x1;
inline constexpr uint32_t SSL_DEBUG_STATE = 0x2;
inline constexpr uint32_t SSL_DEBUG_TRACE = 0x4;
inline constexpr uint32_t SSL_DEBUG_TIMESTAMP = 0x8;
// DEBUG=ALL and DEBUG without a value: PKT, STATE and TRACE, not TIMESTAMP.
inline constexpr uint32_t SSL_DEBUG_ALL = 0x7;

// The output handle of debug output until a session enables it.
inline constexpr uint32_t SSL_DEBUG_OUTPUT_DEFAULT = 16;

// Settings: defaults and ranges.
inline constexpr uint32_t SSL_CACHE_TIMEOUT_DEFAULT = 300;  // seconds
inline constexpr uint32_t SSL_CACHE_TIMEOUT_MIN = 60;
inline constexpr uint32_t SSL_CACHE_TIMEOUT_MAX = 600;
inline constexpr uint32_t SSL_MAX_SESSIONS_DEFAULT = 2000;
inline constexpr uint32_t SSL_MAX_SESSIONS_MAX = 5000;

// Cipher suites.
inline constexpr uint16_t SSL_RSA_WITH_NULL_SHA = 0x0002;
inline constexpr uint16_t SSL_RSA_EXPORT_WITH_DES40_CBC_SHA = 0x0008;
inline constexpr uint16_t SSL_RSA_WITH_DES_CBC_SHA = 0x0009;
inline constexpr uint16_t SSL_RSA_WITH_3DES_EDE_CBC_SHA = 0x000A;
// The cipher list holds at most the three suites and its terminating 0.
inline constexpr uint32_t SSL_CIPHER_LIST_SIZE = 4;

// Versions as the connection record and the session cache keep them.
inline constexpr uint8_t SSL_VERSION_SSL3 = 0x1E;
inline constexpr uint8_t SSL_VERSION_TLS1 = 0x1F;

inline constexpr uint32_t SSL_SESSION_ID_SIZE = 32;
inline constexpr uint32_t SSL_MASTER_SECRET_SIZE = 48;

// The ring of the last handshake times.
inline constexpr uint32_t SSL_HANDSHAKE_TIMES = 10;

// Timestamp points (added with the connection number's low 16 bits).
inline constexpr uint16_t SSL_TS_ENCODE_SUBMITTED = 72;
inline constexpr uint16_t SSL_TS_DECODE_SUBMITTED = 73;
inline constexpr uint16_t SSL_TS_JOB_SUBMITTED = 74;
inline constexpr uint16_t SSL_TS_ENCODED = 75;
inline constexpr uint16_t SSL_TS_DECODED = 76;
inline constexpr uint16_t SSL_TS_JOB_DONE = 77;
inline constexpr uint16_t SSL_TS_NEW_CONNECTION = 78;
inline constexpr uint16_t SSL_TS_TCP_CLOSED = 79;
inline constexpr uint16_t SSL_TS_RECORD_TO_TCP = 80;
inline constexpr uint16_t SSL_TS_TCP_DATA = 81;
inline constexpr uint16_t SSL_TS_HASH_START = 82;
inline constexpr uint16_t SSL_TS_HASH_END = 83;

// ------------------------------------------------------------ counters
// One struct per group of SHOW SSL COUNTERS, fields in display order; the
// display's names are the field names but for hsHashFail(md5/sha/tls).

struct sslTcpCountersT {
    uint32_t inData, outData, inRecord, outRecord, inChangeCS, outDataFail, inAlert, inDataPassThrough,
        inHandshake, inDataWhileBusy, inAppData, inDataWhileClosing, inUnknown, inDataNoConnection,
        closedAfterFatalSent, writeInputFail, inDataNoData, tcpCloseRequest, tcpClosed, startFailed,
        closedNoConnection, appData, closeRequestNoConnection, appDataWhileBusy, appDataNoConnection,
        appDataNoData, processNeedMoreData, appFlowControlBlock, processBufferInvalid, processEncoError,
        tcpEstablished, appDataPassThrough, processDataInvalid;
};

struct sslMainCountersT {
    uint32_t inHSMessages, inUnexpected, sslStop;
};

struct sslServerCountersT {
    uint32_t serverStart, inClientHello, outServerHello, inSSLv2ClientHello, outCert, inCert, outCertRequest,
        inClientKeyExchange, outHelloDone, inCertVerify, outChangeCS, inFinished, outFinished, resumeRequest,
        cacheHit, cacheMiss, cacheFull, noCipherMatch, sslVersion, sslv2ResumeRequest, resumeDiffCipher,
        noCertLoaded, finishBeforeCCS, missingMessageCheckFail, hsHashFailMd5, hsHashFailSha, hsHashFailTls,
        badSessionIdLen;
};

struct sslClientCountersT {
    uint32_t clientStart, inHelloRequest, outClientHello, inServerHello, outCert, inCert, outCKE,
        inCertRequest, outCertVerify, inSKE, outChangeCS, inHelloDone, outFinished, inChangeCipherSpec,
        inFinished, sslVersionFail, missingMessageFail, certRequestNoRSA, noCert, rxFinBeforeChangeCS,
        hsHashFailMd5, hsHashFailSha, hsHashFailTls, badSessionIdLen;
};

// One counter per alert description after fatal and warning; an alert of
// another description counts unknownAlert.
struct sslAlertsReceivedCountersT {
    uint32_t fatal, warning, closeNotify, unexpectedMessage, badRecordMac, decryptionFailed, recordOverflow,
        decompressionFailure, handshakeFailure, noCertificate, badCertificate, unsupportedCert, certRevoked,
        certExpired, certUnknown, illegalParameter, unknownCA, accessDenied, decodeError, decryptError,
        exportRestriction, protocolVersion, insufficientSecurity, internalError, userCancelled,
        noRenegotiation, unknownAlert;
};

// The names as the display prints them (hanshakeFailure included).
struct sslAlertsSentCountersT {
    uint32_t total, decryptionFailed, unexpectedMessage, protocolVersion, hanshakeFailure, noCertificate,
        certUnknown, unsupportedCert, closeNotify, badCertificate;
};

struct sslEncoCountersT {
    uint32_t attach, attached, attachFail, detach, detached, resetE, resetEDone, resetEFail, resetD, resetDDone,
        resetDFail, encode, encoded, encodeFail, decode, decoded, decodeFail, handshake, handshakeOK,
        handshakeFail, callbackNoConnection, getKeyOk, getKeyFail, getCertGood, getCertFail, addCertGood,
        newNoTrustCert, addCertNoConnection, certUntrusted;
};

struct sslCacheCountersT {
    uint32_t sessionCreated, sessionCreateFail, sessionDestroy, sessionDestroyFail;
};

struct sslCountersT {
    sslTcpCountersT tcp;
    sslMainCountersT main;
    sslServerCountersT server;
    sslClientCountersT client;
    sslAlertsReceivedCountersT alertsReceived;
    sslAlertsSentCountersT alertsSent;
    sslEncoCountersT enco;
    sslCacheCountersT cache;
};

// ------------------------------------------------------------ alerts

// One alert description: its name in the receive TRACE line, its Alerts
// Received counter and the PKT decoder's text.
struct sslAlertInfoT {
    uint8_t description;
    const char *traceName;    // "CLOSE_NOTIFY"
    const char *decoderText;  // "CLOSE NOTIFY.\r\n"; the unknown row's takes the value (%u)
    uint32_t sslAlertsReceivedCountersT::*counter;
};
// The row of a description; an unknown one gets the "Unknown Type" row
// (decoder text "UNKNOWN(%u).\r\n" with the value, counter unknownAlert).
const sslAlertInfoT *sslAlertInfoGet(uint8_t description);

// ------------------------------------------------------------ the block

struct sslGlobalT {
    // Configuration and debugging.
    uint32_t debugFlags;      // SSL_DEBUG_*
    uint32_t debugIpAddress;  // 0: every peer
    uint32_t debugOutput;     // output handle of debug lines
    uint32_t cacheTimeout;    // seconds given to new cached sessions
    uint32_t maxSessions;     // most sessions the cache holds
    // Statistics.
    uint32_t connectionCount;  // connections started: the next connection's number
    uint32_t peakSessions;     // most sessions the cache held
    uint32_t handshakeTimes[SSL_HANDSHAKE_TIMES];  // ms, a ring
    uint8_t handshakeIndex;    // slot of the last time; starts at 9 so the first goes to 0
    uint8_t handshakeCount;    // times in the ring, up to 10
    uint32_t maxHandshakeTime;  // ms
    const void *timedJob;       // the application-data job being timed, or null
    uint32_t timedStart;        // µs when it was submitted
    uint32_t lastAppDataTime;   // µs
    uint32_t maxAppDataTime;    // µs
    uint32_t rateStart;         // ms-of-day tick the rate window started
    uint32_t rateCount;         // CLIENT HELLOs in the window; 0: no window
    uint32_t handshakesPerSecond;
    uint32_t maxHandshakesPerSecond;
    // Suites offered and accepted, in preference order, ending with 0.
    uint16_t cipherList[SSL_CIPHER_LIST_SIZE];
    // Units of the module: connection records (sslConnT) and the cache.
    utlFreeListT connFree;
    sslCountersT counters;
};

extern sslGlobalT sslGlobal_g;

// Module start (module table slot 0): the settings' defaults, the cipher
// list from the engine's processes, the connection free list, the session
// cache, the handshake's operations for the record layer and the debug
// registration.
void sslInit();
// The module's configuration lines (module table slot 2).
void sslConfigWrite(uint16_t handle, uint8_t pass);
// The module's rows of SHOW DEBUG.
uint32_t sslDebugShow(uint32_t handle);

// ------------------------------------------------------------ debug output
// A line of a connection is printed when its flag is set and the peer
// filter passes (no filter, no peer address, or the peer is the filter's
// address); conn may be null for a line of no connection (flag alone). The
// format is the whole line as the caller prints it, "SSL(%u) ..." with the
// connection number as its first argument. Secrets are never printed.

// 1 when a line of this connection and flag would be printed.
uint32_t sslDebugOn(const sslConnT *conn, uint32_t flag);
void sslState(const sslConnT *conn, const char *format, ...);
void sslTrace(const sslConnT *conn, const char *format, ...);
void sslPkt(const sslConnT *conn, const char *format, ...);
// PKT: bytes in hex ("%h ", a new line "\r\n        " every 16 bytes), the
// further buffers of a chain each after "    Data has spanned to another
// packet:".
void sslPktHex(const sslConnT *conn, const encoPacketT *chain);
// PKT: the decode of a record as it is in the clear, header in front (the
// SSL 2.0 form too); headerOnly stops after the record header line.
void sslTraceRecord(const sslConnT *conn, const encoPacketT *record, uint32_t headerOnly);
// PKT: the decode of handshake messages (header and body, no record
// header), one after the other while the chain holds them.
void sslTraceHandshake(const sslConnT *conn, const encoPacketT *message);
// TIMESTAMP: adds the point with the connection number's low 16 bits.
void sslTimestamp(const sslConnT *conn, uint16_t point);

// ------------------------------------------------------------ ticks
// The millisecond-of-day tick, and the milliseconds from `start` to `now`
// (a smaller `now` has wrapped at midnight: a day is added).
uint32_t sslTickNow();
uint32_t sslTickElapsed(uint32_t start, uint32_t now);

// Handshake statistics (server role): a finished handshake's time into the
// ring and the maximum; a CLIENT HELLO into the handshake rate.
void sslHandshakeTimeAdd(uint32_t milliseconds);
void sslHandshakeRateCount(uint32_t now);

// ------------------------------------------------------------ session cache

struct sslSessionT {
    uint8_t sessionId[SSL_SESSION_ID_SIZE];
    uint8_t masterSecret[SSL_MASTER_SECRET_SIZE];
    uint8_t version;       // SSL_VERSION_*
    uint32_t lifetime;     // seconds left
    uint32_t lastTick;     // ms-of-day tick at creation or the last ageing
    uint32_t cipherSuite;
    utlDateTimeT created;  // local date and time of creation
};

// Ageing: the sweep timer's and the continuation timer's ticks (100 ms),
// and the most sessions one step ages.
inline constexpr uint32_t SSL_CACHE_SWEEP_TICKS = 30;
inline constexpr uint32_t SSL_CACHE_CONTINUE_TICKS = 5;
inline constexpr uint32_t SSL_CACHE_AGE_STEP = 100;

struct sslCacheT {
    utlHashT *table;          // keyed by the id's first four bytes, big-endian
    utlFreeListT entryFree;   // sslSessionT entries
    uint32_t sweepPosition;   // bucket the next ageing step starts at
    utlTimerT sweepTimer;     // 30 ticks of 100 ms between sweeps
    utlTimerT continueTimer;  // 5 ticks between the steps of one sweep
};

extern sslCacheT sslCache_g;

// Builds the table, the entry free list and the two timers (module start);
// once built, the same table.
utlHashT *sslSessionCacheCreate();
// The cached session with this 32-byte id, or null.
sslSessionT *sslSessionFind(const uint8_t *sessionId);
// 1 added, 0 not added: a new entry from the connection's sessionId,
// masterSecret, cipherSuite and version, with the cache timeout as its
// lifetime. The caller checks the maximum number of sessions first.
uint32_t sslSessionCreate(const sslConnT *conn);
// Non-zero when the entry of this id was removed (its secret cleared).
uint32_t sslSessionDelete(const uint8_t *sessionId);
// Sessions in the cache.
uint32_t sslSessionCount();
// The ageing routine of both timers: one step of at most 100 sessions.
void sslSessionAgeTimer(uintptr_t argument);
