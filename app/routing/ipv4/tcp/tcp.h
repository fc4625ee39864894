// TCP, module 22: reliable byte streams over IPv4 and IPv6 for the
// router's own protocols. The connection record (TCB), its table, the open
// flags and the whole user interface: opening connections and listeners,
// the three user callbacks, closing, sending and receiving for stream users
// (1024-byte rings) and packet users (pool buffers), settings and queries;
// the main-loop service and its work word.
#pragma once

#include <cstdint>

#include "utlpkt.h"

inline constexpr uint32_t TCP_MODULE_ID = 22;
inline constexpr uint32_t TCP_TCB_MAX = 1500;
inline constexpr uint32_t TCP_HASH_BUCKETS = 256;
inline constexpr uint32_t TCP_MAGIC = 0x64435021;
inline constexpr uint32_t TCP_STREAM_BUFFER_MAX = 1024;
inline constexpr uint32_t TCP_MD5_KEY_MAX = 80;  // RFC 2385's longest key

// The work word: bit 0x1 the 20 ms tick, 0x2 / 0x8 output events (IPv4 /
// IPv6), 0x4 / 0x10 received segments (IPv4 / IPv6).
inline constexpr uint32_t TCP_WORK_TICK = 0x1;
inline constexpr uint32_t TCP_WORK_OUTPUT4 = 0x2;
inline constexpr uint32_t TCP_WORK_INPUT4 = 0x4;
inline constexpr uint32_t TCP_WORK_OUTPUT6 = 0x8;
inline constexpr uint32_t TCP_WORK_INPUT6 = 0x10;
extern volatile uint32_t tcpWork_g;
// The main-loop entry: expired timers, one output event and one received
// segment per family.
void tcpService();
// The module initialiser (module table slot of module 22).
void tcpInit();

// Connection states (MIB-II values); 0 is a free slot, 12 only an SNMP set value.
inline constexpr uint32_t TCP_STATE_FREE = 0;
inline constexpr uint32_t TCP_STATE_CLOSED = 1;
inline constexpr uint32_t TCP_STATE_LISTEN = 2;
inline constexpr uint32_t TCP_STATE_SYN_SENT = 3;
inline constexpr uint32_t TCP_STATE_SYN_RECEIVED = 4;
inline constexpr uint32_t TCP_STATE_ESTABLISHED = 5;
inline constexpr uint32_t TCP_STATE_FIN_WAIT_1 = 6;
inline constexpr uint32_t TCP_STATE_FIN_WAIT_2 = 7;
inline constexpr uint32_t TCP_STATE_CLOSE_WAIT = 8;
inline constexpr uint32_t TCP_STATE_LAST_ACK = 9;
inline constexpr uint32_t TCP_STATE_CLOSING = 10;
inline constexpr uint32_t TCP_STATE_TIME_WAIT = 11;
inline constexpr uint32_t TCP_STATE_DELETE_TCB = 12;

// Open flags.
inline constexpr uint32_t TCP_FLAG_SYN_GIVE_UP = 0x00008000;
inline constexpr uint32_t TCP_FLAG_SHORT_TIME_WAIT = 0x00010000;
inline constexpr uint32_t TCP_FLAG_IDLE_TIMEOUT = 0x00020000;
inline constexpr uint32_t TCP_FLAG_MD5 = 0x00040000;
inline constexpr uint32_t TCP_FLAG_PRECEDENCE = 0x00080000;
inline constexpr uint32_t TCP_FLAG_RAW_INPUT = 0x00200000;
inline constexpr uint32_t TCP_FLAG_BOUND_LOCAL = 0x00400000;
inline constexpr uint32_t TCP_FLAG_BOUND_REMOTE = 0x00800000;
inline constexpr uint32_t TCP_FLAG_ANY_LOCAL = 0x01000000;
inline constexpr uint32_t TCP_FLAG_DEFERRED_WINDOW = 0x02000000;
inline constexpr uint32_t TCP_FLAG_KEEPALIVE = 0x04000000;
inline constexpr uint32_t TCP_FLAG_RTO_RESET = 0x08000000;
inline constexpr uint32_t TCP_FLAG_FAST_RTO = 0x10000000;
inline constexpr uint32_t TCP_FLAG_PACKET = 0x20000000;
inline constexpr uint32_t TCP_FLAG_NO_TIME_WAIT = 0x40000000;

// Connection flags (connFlags).
inline constexpr uint16_t TCP_CONN_OUTPUT = 0x1;
inline constexpr uint16_t TCP_CONN_FIRST_SEND = 0x2;
inline constexpr uint16_t TCP_CONN_FIN_TO_SEND = 0x4;
inline constexpr uint16_t TCP_CONN_FIN_RECEIVED = 0x8;
inline constexpr uint16_t TCP_CONN_PSH_RECEIVED = 0x80;
inline constexpr uint16_t TCP_CONN_DETACHED = 0x100;
inline constexpr uint16_t TCP_CONN_KEEPALIVE_DUE = 0x200;

// Output states.
inline constexpr uint8_t TCP_OUT_IDLE = 0;
inline constexpr uint8_t TCP_OUT_PERSIST = 1;
inline constexpr uint8_t TCP_OUT_TRANSMIT = 2;
inline constexpr uint8_t TCP_OUT_RETRANSMIT = 3;

// TCP header flag bits (also the control bits of sendCode).
inline constexpr uint8_t TCP_FIN = 0x01;
inline constexpr uint8_t TCP_SYN = 0x02;
inline constexpr uint8_t TCP_RST = 0x04;
inline constexpr uint8_t TCP_PSH = 0x08;
inline constexpr uint8_t TCP_ACK = 0x10;
inline constexpr uint8_t TCP_URG = 0x20;

// Address types.
inline constexpr uint32_t TCP_ADDR_IPV4 = 5;
inline constexpr uint32_t TCP_ADDR_IPV6 = 0x42;

// Close reasons.
inline constexpr int8_t TCP_REASON_RESET = -1;
inline constexpr int8_t TCP_REASON_REFUSED = -2;
inline constexpr int8_t TCP_REASON_TIMEOUT = -4;

struct tcpTcbT;
struct tcpFragmentT;
struct tcpUrgentEntryT;
using tcpDataCallbackT = void (*)(tcpTcbT *tcb);
using tcpReadyCallbackT = void (*)(tcpTcbT *tcb);
using tcpStateCallbackT = void (*)(tcpTcbT *tcb, uint32_t oldState, uint32_t newState);

// A FIFO of packets linked through their next field.
struct tcpPktQueueT {
    switchPktT *head;
    switchPktT *tail;
    uint32_t count;
};

// Shared SSL context of a listener and the connections it spawned: freed
// with the last TCB that refers to it.
struct tcpSslShareT {
    void *context;
    void *buffer;
    uint32_t references;
};

struct tcpTcbT {
    uint32_t magic;
    uint32_t openFlags;
    uint32_t slot;
    uint32_t ownerModule;
    uint32_t tcbId;
    uint32_t ifIndex6;
    uint32_t tcpConnState;
    uint32_t tcpConnLocalAddress;
    uint32_t localAddrType;
    uint8_t tcpConnLocalAddress_t[16];
    uint32_t tcpConnLocalPort;
    uint32_t tcpConnRemAddress;
    uint32_t tcpConnRemPort;
    uint32_t remAddrType;
    uint8_t tcpConnRemAddress_t[16];
    uint8_t ttl;
    uint16_t connFlags;
    uint8_t outputState;
    uint8_t sendCode;
    uint8_t openKind;
    int8_t closeReason;
    uint32_t sndUna, sndNxt, sndWnd, sndWl1, sndWl2, finSeq, iss;
    uint32_t cwnd;
    uint16_t ssthresh;
    uint16_t sndMss;
    uint32_t rto, retransmitCount, srtt, rttDev, persistInterval;
    tcpUrgentEntryT *urgentSend;
    uint32_t sendCount, sendBufSize, sendStart;
    uint8_t *sendRing;
    tcpPktQueueT sendQueue;
    uint32_t rcvNxt;
    uint16_t urgentPending;
    uint16_t rcvMss;
    uint8_t *rcvRing;
    uint32_t rcvCount, rcvBufSize, rcvRead, rcvFinSeq, rcvPushSeq, rcvAdvEdge, rcvUrgentSeq;
    tcpFragmentT *fragments;
    uint32_t challengeStart, challengeCount;  // the tick the challenge-ACK second began, and its ACKs
    tcpDataCallbackT dataCallback;
    tcpReadyCallbackT readyCallback;
    tcpStateCallbackT stateCallback;
    void *userData;
    tcpTcbT *parent;
    uint32_t parentTcbId;  // the listener's TCB id, which tells a freed listener from a reused block
    tcpTcbT *hashNext;
    tcpTcbT *hashPrev;
    uint32_t hashBucket;
    bool hashed;
    switchPktT *rxPacket;
    uint32_t keepaliveProbes, keepaliveInterval, keepaliveLimit;
    uint32_t sendEventQueued;
    uint32_t sslEnabled, sslParam, sslContextId;
    tcpSslShareT *sslShare;  // the context and buffer SSL attached, shared with spawned connections
    void *sslConnection;
    tcpPktQueueT sslPlainQueue;
    uint32_t sslPlainCount, sslPlainLimit;
    tcpPktQueueT sslRxQueue;
    uint32_t sslRxCount, sslRxRawCount, sslRxLimit;
    uint8_t md5Key[TCP_MD5_KEY_MAX];
    uint32_t md5KeyLen;
    uint32_t priority;
};

// The TCB table (a free slot holds nullptr).
extern tcpTcbT *tcpTcbTable_g[TCP_TCB_MAX];

// Opening. Returns the TCB, or nullptr when refused. remotePort 0 opens a
// listener (whose remote address variable is cleared without
// TCP_FLAG_BOUND_REMOTE).
tcpTcbT *TCP_Open(uint32_t localPort, uint32_t *localAddress, uint32_t remotePort, uint32_t *remoteAddress,
                  uint32_t bufferSize, uint32_t ownerModule, tcpDataCallbackT dataCallback,
                  tcpReadyCallbackT readyCallback, tcpStateCallbackT stateCallback, void *userData,
                  uint32_t openFlags);
tcpTcbT *TCP_Open6(uint32_t localPort, uint32_t remotePort, const uint8_t *remoteAddress, uint32_t ifIndex,
                   uint32_t bufferSize, tcpDataCallbackT dataCallback, tcpReadyCallbackT readyCallback,
                   tcpStateCallbackT stateCallback, void *userData, uint32_t openFlags);

// Closing: -1 bad TCB or wrong state, 1 closing, 2 freed.
int32_t TCP_Close(tcpTcbT *tcb);
int32_t TCP_InternalClose(tcpTcbT *tcb);
void TCP_Detatch(tcpTcbT *tcb);
// Stops everything, tells the peer of a synchronized connection with a RST,
// reports CLOSED with the reason and frees the TCB.
void TCP_Abort(tcpTcbT *tcb, int32_t reason);
int32_t TCP_Deallocate_TCB(tcpTcbT *tcb);

// Listeners.
tcpTcbT *TCP_FindListener(uint32_t port);
tcpTcbT *TCP_FindAddressListener(uint32_t port, const uint32_t *localAddress);
int32_t TCP_CloseListener(uint32_t port);

// Sending and receiving.
int32_t TCP_SendData(tcpTcbT *tcb, const uint8_t *data, uint32_t length, uint32_t urgent);
int32_t TCP_SendPacket(tcpTcbT *tcb, switchPktT *packet);
// The bytes a send takes now (on an SSL connection, the plaintext queue's room).
uint32_t TCP_SendSpaceGet(const tcpTcbT *tcb);
int32_t TCP_ReceiveData(tcpTcbT *tcb, uint8_t *buffer, uint32_t maximum, uint32_t *urgentMode);
switchPktT *TCP_ReceivePacket(tcpTcbT *tcb, uint32_t *length);
void TCP_DataProcessed(tcpTcbT *tcb, int32_t n);
uint32_t TCP_ReceiveSpaceGet(const tcpTcbT *tcb);

// Settings and queries.
void TCP_SetPriority(tcpTcbT *tcb, uint32_t priority);
void TCP_SetTtl(tcpTcbT *tcb, uint32_t ttl);
void TCP_SetKeepAlive(tcpTcbT *tcb, uint32_t seconds, uint32_t probes);
// Stores the MD5 key: 1, or -1 for a bad TCB or a key longer than 80 bytes.
int32_t TCP_SetMd5Key(tcpTcbT *tcb, const uint8_t *key, uint32_t length);
uint32_t TCP_GetLocalAddress(const tcpTcbT *tcb);
uint32_t TCP_GetRemoteAddress(const tcpTcbT *tcb);
uint16_t TCP_GetLocalPort(const tcpTcbT *tcb);
uint16_t TCP_GetRemotePort(const tcpTcbT *tcb);
uint32_t TCP_GetConnection(const tcpTcbT *tcb, uint32_t *localAddress, uint32_t *remoteAddress,
                           uint32_t *localPort, uint32_t *remotePort);

// SSL connections: the calls users and SSL make.
int32_t TCP_SslEnable(tcpTcbT *tcb, uint32_t contextId, uint32_t parameter);
switchPktT *TCP_SslRawTake(tcpTcbT *tcb, uint32_t *length);
void TCP_SslRawConsumed(tcpTcbT *tcb, int32_t n);
uint32_t TCP_SslPlaintextNext(tcpTcbT *tcb, switchPktT **buffer);
int32_t TCP_SslRecordsSend(tcpTcbT *tcb, switchPktT *chain);
int32_t TCP_SslPlaintextDeliver(tcpTcbT *tcb, switchPktT *buffer, uint32_t peerClosed);
void TCP_SslPeerCloseReport(tcpTcbT *tcb);
int32_t TCP_SslCloseDone(tcpTcbT *tcb);
// SSL's context of a TCB (shared with a listener's connections), and the
// second buffer SSL attaches to it; both are freed with the last TCB that
// uses them. A decrypted buffer carries its raw byte count in carried[0].
void *TCP_SslContextGet(const tcpTcbT *tcb);
void TCP_SslBufferSet(tcpTcbT *tcb, void *buffer);

// Received IPv4 and IPv6 segments for TCP (data pointer at the IP header).
void tcpInputEnqueue(switchPktT *packet);
void tcpInput6Enqueue(switchPktT *packet);

// The echo service for tests: the setting's text (nullptr: none), read at
// image start; the listener opens when TCP initialises. 1 when the text is
// a valid setting (or nullptr), else 0 and nothing will listen.
inline constexpr char TCP_ECHO_VARIABLE[] = "QUILLON_TEST_TCP_ECHO";
uint32_t tcpEchoConfigure(const char *setting);
// An echo connection in the SSL client role to the address and port, with
// the key number for a client certificate (0xFFFFFFFF none) and the host
// name the server's certificate must name (nullptr: not checked): a packet
// user that sends back what the server sends. nullptr when TCP or SSL
// refused it.
tcpTcbT *tcpEchoClientOpen(uint32_t remoteAddress, uint32_t remotePort, uint32_t keyNumber, const char *hostName);
// The trigger of those connections for a booted unit: the setting
// "PORT:A.B.C.D:RPORT[:key=N][:host=NAME]" (nullptr: none), read at image
// start; every
// connection accepted on PORT opens one echo connection to A.B.C.D:RPORT in
// the client role and is closed. 1 when the text is valid (or nullptr).
inline constexpr char TCP_SSL_CLIENT_VARIABLE[] = "QUILLON_TEST_TCP_SSL_CLIENT";
uint32_t tcpEchoClientConfigure(const char *setting);

// The MIB-II TCP group.
struct tcpMibT {
    uint32_t tcpRtoAlgorithm, tcpRtoMin, tcpRtoMax, tcpMaxConn;
    uint32_t tcpActiveOpens, tcpPassiveOpens, tcpAttemptFails, tcpEstabResets, tcpCurrEstab;
    uint32_t tcpInSegs, tcpOutSegs, tcpRetransSegs, tcpInErrs, tcpOutRsts;
};
extern tcpMibT tcpMib_g;
