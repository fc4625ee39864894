// TCP's own declarations shared by its files: timers and events, the
// input and output steps, replies, MD5, the trace and the tables.
#pragma once

#include <cstdint>

#include "ssltcp.h"
#include "tcp.h"
#include "utlprint.h"

// Timer and output events.
inline constexpr uint32_t TCP_EV_NONE = 0;
inline constexpr uint32_t TCP_EV_SEND = 1;
inline constexpr uint32_t TCP_EV_PERSIST = 2;
inline constexpr uint32_t TCP_EV_RETRANSMIT = 3;
inline constexpr uint32_t TCP_EV_DELETE = 4;
inline constexpr uint32_t TCP_EV_KEEPALIVE = 5;

// Timer values in 20 ms ticks.
inline constexpr uint32_t TCP_RTO_INITIAL = 25;
inline constexpr uint32_t TCP_RTO_FAST = 4;
inline constexpr uint32_t TCP_RTO_MAX = 500;
inline constexpr uint32_t TCP_PERSIST_MAX = 3000;
inline constexpr uint32_t TCP_2MSL = 6000;
inline constexpr uint32_t TCP_2MSL_SHORT = 150;
inline constexpr uint32_t TCP_DELETE_CLOSE = 6000;
inline constexpr uint32_t TCP_IDLE_TIMEOUT = 120000;
inline constexpr uint32_t TCP_RETRANSMIT_LIMIT = 8;
inline constexpr uint32_t TCP_SYN_GIVE_UP_LIMIT = 3;
inline constexpr uint32_t TCP_TICKS_PER_SECOND = 50;
// The allocation-failure log is written at most once per 5 minutes.
inline constexpr uint32_t TCP_ALLOC_LOG_TICKS = 5 * 60 * TCP_TICKS_PER_SECOND;

// Debug categories.
inline constexpr uint32_t TCP_DEBUG_OUT = 0x1;
inline constexpr uint32_t TCP_DEBUG_IN = 0x2;
inline constexpr uint32_t TCP_DEBUG_MAIN = 0x4;
inline constexpr uint32_t TCP_DEBUG_EVENT = 0x8;
inline constexpr uint32_t TCP_DEBUG_STATE = 0x10;
extern uint32_t tcpDebugFlags_g;
extern utlPrintHandleT tcpDebugHandle_g;
struct tcpDebugCountersT {
    uint32_t timerMagic, timerId, eventMagic, eventId, chained;
};
extern tcpDebugCountersT tcpDebugCounters_g;
// Prints one trace line of a category with its file stem and line.
void tcpTrace(uint32_t category, const char *stem, uint32_t line, const char *format, ...);
#define TCP_TRACE(category, stem, ...)                                                           \
    do {                                                                                         \
        if ((tcpDebugFlags_g & (category)) != 0)                                                 \
            tcpTrace((category), (stem), __LINE__, __VA_ARGS__);                                 \
    } while (0)
// The segment traces of received and sent IPv4 segments.
void tcpTraceSegmentIn(const uint8_t *ip, const uint8_t *tcp, const tcpTcbT *tcb, uint32_t dataLength);
void tcpTraceSegmentOut(const tcpTcbT *tcb, const uint8_t *tcp, uint32_t dataLength);
void tcpDebugCountersShow(utlPrintHandleT handle);
uint32_t tcpDebugShow(uint32_t handle);

// Names for displays and traces.
const char *tcpStateName(uint32_t state);
const char *tcpOutputStateName(uint32_t state);
const char *tcpEventName(uint32_t event);

// The module's tick count (ticks of 20 ms since start).
extern uint32_t tcpTicks_g;
// The largest slot + 1 ever allocated.
extern uint32_t tcpHighWater_g;

// TCB management (tcpmain).
inline bool tcpTcbValid(const tcpTcbT *tcb) { return tcb != nullptr && tcb->magic == TCP_MAGIC; }
// A cleared TCB in a free slot, without rings; nullptr when the table is
// full or the pool is at its input-stop level.
tcpTcbT *tcpTcbAllocate();
// The send and receive rings of a stream user: 1, or 0 (and none taken)
// when the pool cannot spare two buffers.
uint32_t tcpRingsTake(tcpTcbT *tcb);
void tcpHashAdd(tcpTcbT *tcb);
void tcpHashRemove(tcpTcbT *tcb);
uint32_t tcpHashKey(uint32_t a, uint32_t b, uint32_t c, uint32_t d);
extern tcpTcbT *tcpHash_g[TCP_HASH_BUCKETS];
void tcpStateSet(tcpTcbT *tcb, uint32_t state);
// After the user took received bytes: a window update goes out at once
// when the window offered now moves the right edge (by a step at least),
// never waiting for the peer's probe; a smaller gain waits, even one that
// empties the buffer, so no update repeats the window last sent.
void tcpWindowReopen(tcpTcbT *tcb);
uint32_t tcpEphemeralPortGet(uint32_t *port);
uint32_t tcpSameConnectionExists(const tcpTcbT *tcb);
// The local port of an active open (an ephemeral one for port 0, else
// refused when the connection exists already), then hashed; 0 when refused.
uint32_t tcpPortBind(tcpTcbT *tcb);
void tcpRingsRelease(tcpTcbT *tcb);
// Reports CLOSED (no RST) and frees: the end of a connection that the
// handlers reach; returns 2.
int32_t tcpCloseAndFree(tcpTcbT *tcb);
// TCP_Abort, with the RST to a synchronized peer only when tellPeer is set.
void tcpAbort(tcpTcbT *tcb, int32_t reason, uint32_t tellPeer);

// Half-open connections (tcphalfopen) and SYN cookies (tcpcookie): the
// bounds on the listeners' spawned TCBs waiting in SYN_RECEIVED, and what
// the SYNs past them met.
struct tcpSegT;
inline constexpr uint32_t TCP_HALF_OPEN_PER_LISTENER = 64;
inline constexpr uint32_t TCP_HALF_OPEN_MAX = 256;
// A SYN cookie's ACK is taken within one to two periods of its SYN.
inline constexpr uint32_t TCP_COOKIE_PERIOD = 64 * TCP_TICKS_PER_SECOND;
struct tcpHalfOpenCountersT {
    uint32_t current;          // half-open now
    uint32_t most;             // the most at once since start
    uint32_t cookiesSent;      // SYNs past a bound answered with a cookie
    uint32_t cookiesAccepted;  // connections made from a cookie's ACK
    uint32_t synsDropped;      // SYNs past a bound of a listener no cookie's ACK reaches (backlog drops)
};
extern tcpHalfOpenCountersT tcpHalfOpenCounters_g;
// SHOW TCP's lines of the counters.
void tcpHalfOpenCountersShow(utlPrintHandleT handle);
void tcpHalfOpenInit();
// Whether the listener's backlog, or TCP's total, is full.
bool tcpHalfOpenFull(const tcpTcbT *listener);
// Links a spawned TCB newly in SYN_RECEIVED as the newest; unlinks one
// leaving it (nothing for one not linked).
void tcpHalfOpenAdd(const tcpTcbT *tcb);
void tcpHalfOpenRemove(const tcpTcbT *tcb);
// A TCB for a connection of the listener with the segment's addresses,
// ports and sequence number, in no state and not hashed; nullptr when none
// is free.
tcpTcbT *tcpChildMake(tcpTcbT *listener, const tcpSegT *seg);
// Draws the cookies' secret.
void tcpCookieInit();
// Answers a SYN past the listener's bound with a SYN-ACK whose sequence
// number is a cookie, keeping nothing; returns 1, -1 without a TCB to build it.
int32_t tcpCookieAnswer(tcpTcbT *listener, tcpSegT *seg);
// A listener's ACK without SYN: when it returns a cookie of ours, the
// connection it makes and the segment handled in it (the handler's
// result); 0 when it is no cookie of ours.
int32_t tcpCookieConnect(tcpTcbT *listener, tcpSegT *seg);

// Timers (tcpouttimer).
void tcpTimerStart(tcpTcbT *tcb, uint32_t event, uint32_t ticks);
int32_t tcpTimerCancel(tcpTcbT *tcb, uint32_t event);
void TCP_Stop_Timers(tcpTcbT *tcb);
uint32_t tcpTimerRemaining(const tcpTcbT *tcb, uint32_t event);
int32_t tcpTimerElapsed(const tcpTcbT *tcb, uint32_t event);
void tcpTimeWaitStart(tcpTcbT *tcb);
void tcpTimerTick();
void tcpTimersInit();
// Walks the timer list: each entry's event, TCB, TCB id and ticks left.
using tcpTimerVisitT = void (*)(void *context, uint32_t event, const tcpTcbT *tcb, uint32_t tcbId,
                                uint32_t ticksLeft);
void tcpTimerWalk(tcpTimerVisitT visit, void *context);

// Output (tcpout, tcpoutstate, tcpoutseg).
uint32_t tcpOutputKick(tcpTcbT *tcb);
void tcpOutputQueue(tcpTcbT *tcb, uint32_t event);
void tcpOutputEventsRemove(tcpTcbT *tcb);
void tcpOutputEvent(tcpTcbT *tcb, uint32_t event);
void tcpOutputTransmit(tcpTcbT *tcb, uint32_t event);
void tcpOutputStateAcked(tcpTcbT *tcb, int32_t acked);
void tcpOutputInit();
uint32_t tcpSendInit(tcpTcbT *tcb, uint32_t sendBufferSize, uint32_t receiveBufferSize);
uint32_t tcpSynStart(tcpTcbT *tcb, uint32_t receiveBufferSize);
// A segment of the send state with its TCP header and data behind room for
// an IP header of the given length (not written); nullptr without a buffer.
switchPktT *tcpSegmentBuild(tcpTcbT *tcb, uint32_t retransmission, uint32_t ipHeaderLength, uint32_t *dataLength);
int32_t tcpSegmentSend(tcpTcbT *tcb, uint32_t retransmission);
int32_t tcpSegmentSend6(tcpTcbT *tcb, uint32_t retransmission);
// Writes the TCP header of a segment and advances the send state; returns
// the header length.
uint32_t tcpHeaderFill(uint8_t *header, tcpTcbT *tcb, uint32_t retransmission, uint32_t length);
void tcpLoopbackDeliver(switchPktT *packet);
int32_t tcpUrgentAdd(tcpTcbT *tcb, uint32_t offset, uint32_t length);
void tcpUrgentRetire(tcpTcbT *tcb);
void tcpUrgentRelease(tcpTcbT *tcb);
void tcpUrgentInit();
uint32_t tcpUnsentCount(const tcpTcbT *tcb);
// Sends a finished IPv4 segment (data pointer at the IP header): to our own
// input when it is for one of our addresses, else to IP output.
void tcpSegmentDeliver(switchPktT *packet, uint32_t destination);

// Packet queues.
void tcpPktQueueAppend(tcpPktQueueT *queue, switchPktT *packet);
switchPktT *tcpPktQueueTake(tcpPktQueueT *queue);
void tcpPktQueueFree(tcpPktQueueT *queue);
uint32_t tcpPktChainLength(const switchPktT *packet);

// Input (tcpin, tcpinstate, tcpinreply, tcpin6).
// A received segment of either family as the handlers see it: its IP and
// TCP headers, the TCP length (header and data) and, for IPv6, the
// receiving interface and address index.
struct tcpSegT {
    uint8_t *ip;
    uint8_t *tcp;
    uint32_t length;
    bool six;
    uint32_t ifIndex;
    uint32_t addrIndex;
};
uint32_t tcpSegDataLength(const tcpSegT *seg);
uint32_t tcpSegSeqLength(const tcpSegT *seg);
// Cuts the segment's data off (no receive window for it).
void tcpSegDataCut(tcpSegT *seg);
void tcpInput(switchPktT *packet);
void tcpInputInit();
switchPktT *tcpInputTake();
// The received IPv4 segments waiting for the service.
uint32_t tcpInputQueued();
tcpTcbT *tcpTcbLookup(const uint8_t *ip, const uint8_t *tcp, uint32_t *accept);
uint32_t tcpSegmentOk(tcpTcbT *tcb, tcpSegT *seg);
uint32_t tcpOptionsProcess(tcpTcbT *tcb, const tcpSegT *seg);
int32_t tcpStateHandle(tcpTcbT *tcb, tcpSegT *seg);
int32_t TCP_Acked(tcpTcbT *tcb, const tcpSegT *seg);
void TCP_Reset(const tcpTcbT *tcb, const tcpSegT *seg);
void TCP_Ackit(tcpTcbT *tcb, const tcpSegT *seg);
void TCP_Reset6(const tcpTcbT *tcb, const tcpSegT *seg);
void TCP_Ackit6(tcpTcbT *tcb, const tcpSegT *seg);
// A RST from a TCB's own send state (seq sndNxt), for an abort of a
// synchronized connection.
void tcpSendReset(const tcpTcbT *tcb);
void tcpSendReset6(const tcpTcbT *tcb);
// An ACK from a TCB's own state (seq sndNxt, ack rcvNxt, its window): the
// challenge ACK.
void tcpSendAck(tcpTcbT *tcb);
void tcpSendAck6(tcpTcbT *tcb);
// RFC 5961 in the synchronized states from ESTABLISHED to CLOSING: a SYN
// wherever it falls, or a RST inside the window (inWindow) that is not
// exactly at rcvNxt, is answered with a challenge ACK, at most
// TCP_CHALLENGE_ACKS_PER_SECOND a second for the connection, and taken no
// further; true when the segment was taken so.
bool tcpChallenged(tcpTcbT *tcb, const tcpSegT *seg, bool inWindow);
// LISTEN (RFC 793): a segment with neither SYN nor ACK (NULL, FIN or Xmas
// probes) and a SYN with FIN start no handshake and get no answer; true
// (and counted) for those.
bool tcpListenDrops(const tcpSegT *seg);
inline constexpr uint32_t TCP_CHALLENGE_ACKS_PER_SECOND = 10;
// What these checks took: challenge ACKs sent, challenges over the limit
// (not answered), segments a listener dropped without answer.
struct tcpGuardCountersT {
    uint32_t challengeAcks, challengesLimited, listenDrops;
};
extern tcpGuardCountersT tcpGuardCounters_g;
// The counters' lines of SHOW TCP.
void tcpGuardCountersShow(utlPrintHandleT handle);
uint16_t tcpChecksum(const uint8_t *ip);
// The receive window to advertise, remembered as the right edge offered
// (rcvAdvEdge). The edge never moves back, and once synchronized it moves
// forward only when the free space passes it by a step (the receiver's
// silly-window avoidance, RFC 1122 4.2.3.3).
uint32_t tcpReceiveWindow(tcpTcbT *tcb);
// The window tcpReceiveWindow would advertise now, without recording it.
uint32_t tcpReceiveWindowOffer(const tcpTcbT *tcb);
// The step: min(MSS offered, half the buffer).
uint32_t tcpReceiveWindowStep(const tcpTcbT *tcb);
// No window scaling: the largest window a header carries.
inline constexpr uint32_t TCP_WINDOW_MAX = 0xFFFF;
void tcpFragmentsFree(tcpTcbT *tcb);
// The held out-of-order segments of a TCB, for displays.
const tcpFragmentT *tcpFragmentNext(const tcpFragmentT *fragment);
uint32_t tcpFragmentSequence(const tcpFragmentT *fragment);
uint32_t tcpFragmentLength(const tcpFragmentT *fragment);
void tcpFragmentsInit();
uint32_t tcpBuffersAvailable();
// Field readers over a received IPv4 datagram.
uint32_t tcpIpHeaderLength(const uint8_t *ip);
uint32_t tcpIpTotalLength(const uint8_t *ip);
uint32_t tcpHeaderLength(const uint8_t *tcp);
uint32_t tcpDataLength(const uint8_t *ip, const uint8_t *tcp);

// Sequence comparisons.
inline bool tcpSeqLt(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) < 0; }
inline bool tcpSeqLe(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) <= 0; }
inline bool tcpSeqGt(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) > 0; }
inline bool tcpSeqGe(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) >= 0; }

// MD5 (tcpmd5).
inline constexpr uint32_t TCP_MD5_OPTION_SIZE = 20;
// The TCP header without options.
inline constexpr uint32_t TCP_FIXED_HEADER_SIZE = 20;
void tcpMd5Digest(const tcpTcbT *tcb, const uint8_t *tcp, const uint8_t *ip, const uint8_t *data,
                  uint32_t dataLength, uint8_t *digest);
// Inserts the option into a finished IPv4 segment in the packet; -1 for a
// mode other than 1 or no room, else 1.
int32_t tcpMd5OptionAdd(const tcpTcbT *tcb, switchPktT *packet, uint32_t mode);
uint32_t tcpMd5OptionCheck(const tcpTcbT *tcb, const uint8_t *tcp, const uint8_t *ip, const uint8_t *option,
                           uint32_t mode);
// Finishes a built IPv4 segment: MD5 option when the TCB has the flag, TCP checksum.
void tcpSegmentFinish(const tcpTcbT *tcb, switchPktT *packet);

// SSL bridge (tcpssl).
void tcpSslAckedNotify(tcpTcbT *tcb);
// The room left in the plaintext queue: what a user's send takes now.
uint32_t tcpSslPlainRoom(const tcpTcbT *tcb);
int32_t tcpSslSendData(tcpTcbT *tcb, const uint8_t *data, uint32_t length);
int32_t tcpSslSendPacket(tcpTcbT *tcb, switchPktT *packet);
int32_t tcpSslReceiveData(tcpTcbT *tcb, uint8_t *buffer, uint32_t maximum, uint32_t *urgentMode);
switchPktT *tcpSslReceivePacket(tcpTcbT *tcb, uint32_t *length);
void tcpSslRxRelease(tcpTcbT *tcb, uint32_t n);
void tcpSslInherit(tcpTcbT *child, const tcpTcbT *listener);
void tcpSslRelease(tcpTcbT *tcb);

// IPv6 (tcpin6, tcpout6).
void TCP_Process_Packet6(switchPktT *packet);
switchPktT *tcpInput6Take();
uint32_t tcpInput6Queued();
void tcpInput6Init();
// One buffer holding a chain of buffers (freed); nullptr, the chain freed and
// tcpInErrs counted, when it is too long or no buffer is free.
switchPktT *tcpPktFlatten(switchPktT *packet);

// The test echo service (tcpecho): opened at initialisation when the
// image's test setting asks for it.
void tcpEchoStart();
void tcpEchoClientStart();

// MIB (tcpmib).
void tcpMibInit();
void tcpMibRegister();
