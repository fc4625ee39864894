// The connection and record layer's own operations, shared by its files.
#pragma once

#include <cstdint>

#include "ssl.h"
#include "sslmain.h"

struct tcpTcbT;

// The module's counters by group.
inline sslTcpCountersT &sslTcpCounters()
{
    return sslGlobal_g.counters.tcp;
}
inline sslEncoCountersT &sslEncoCounters()
{
    return sslGlobal_g.counters.enco;
}

// Log entries of the module (type 56, severity 4, reference "SSL").
inline constexpr uint32_t SSL_LOG_HANDSHAKE_FAILED = 1;
inline constexpr uint32_t SSL_LOG_NO_RESOURCES = 3;
inline constexpr uint32_t SSL_LOG_NO_CERTIFICATE = 5;
void sslLog(uint32_t subtype, const char *source, const char *format, ...);
// "Failed to establish resources for encryption/decryption."
void sslLogNoResources();

// The certificate buffer a TCB's listener shares with its connections.
encoPacketT *sslTcbCertificate(const tcpTcbT *tcb);

// TCP's hooks, as the default table of ssltcp.cpp calls them.
void sslConnConnected(tcpTcbT *tcb, uint32_t isServer);
void sslRecDataReceived(tcpTcbT *tcb);
void sslConnCloseRequest(tcpTcbT *tcb);
void sslConnFinReceived(tcpTcbT *tcb);
void sslConnClosed(tcpTcbT *tcb);

// Takes and starts a connection record for an established TCB: 1, or 0 when
// no record or no engine channel could be had (nothing is left behind).
uint32_t sslConnStart(tcpTcbT *tcb, uint32_t isServer);
// Gives a record back (the engine has detached its channel or never
// attached one): its secrets are cleared first.
void sslConnRelease(sslConnT *conn);
// Closes the connection's TCP at once, without an alert.
void sslConnTcpClose(sslConnT *conn);
// 1 when the TCB is a listener.
uint32_t sslTcbIsListener(const tcpTcbT *tcb);

// A record in the clear, header in front: dispatched by content type.
uint32_t sslRecordDispatch(sslConnT *conn, encoPacketT *record);
// Hands a finished (protected or clear) record to TCP.
void sslRecordToTcp(sslConnT *conn, encoPacketT *record);
// An alert received, header stripped. Takes the buffer.
void sslAlertReceive(sslConnT *conn, encoPacketT *alert);
// Appends what TCP received and SSL did not take yet to rxPending: 1, or 0
// when there was nothing.
uint32_t sslRxTake(sslConnT *conn);
// 1 while received records are still on their way to the user (decodes
// out at the engine, or a whole record waiting in rxPending).
uint32_t sslRxDataOnItsWay(const sslConnT *conn);
// Passes TCP's peer-closed notice to the user when nothing is on its way.
void sslFinDeliverIfIdle(sslConnT *conn);

// Hands TCP the records that waited for room, in order, as far as TCP
// takes them: 1 when none is left waiting.
uint32_t sslTcpHeldFlush(sslConnT *conn);
// Frees the records of a queue of held records.
void sslHeldFree(utlQueueT *queue);
// The first record of a queue of held records, taken off it; nullptr when
// the queue is empty.
encoPacketT *sslHeldTake(utlQueueT *queue);

// The engine channel of a new connection: 1 accepted, 0 refused.
uint32_t sslEngineAttach(sslConnT *conn);
// Submits a clear record for encoding, or a received one for decoding:
// 1 queued, 0 refused (the caller keeps the record).
uint32_t sslEngineEncode(sslConnT *conn, encoPacketT *record);
uint32_t sslEngineDecode(sslConnT *conn, encoPacketT *record);

// The handshake layer's operations (a table that refuses everything when
// none is registered).
const sslHandshakeOpsT &sslHandshakeOps();

// Frees a chain (nullptr does nothing).
void sslChainFree(encoPacketT *chain);
// Appends a chain to another's end; the first buffer's total grows.
void sslChainAppend(encoPacketT **chain, encoPacketT *tail);
// Drops n bytes from the front of the chain (its emptied buffers freed).
void sslChainDrop(encoPacketT **chain, uint32_t n);
// Moves the data pointer of a single buffer or a chain's first buffer back
// (to put a header in front) or forward (to strip one).
void sslChainPrepend(encoPacketT *chain, uint32_t n);
void sslChainStrip(encoPacketT *chain, uint32_t n);
