// The TCB table and pool, the hash of connections, opens, binds and
// ephemeral ports, state changes, closing, detaching, aborting and freeing,
// and the listener calls.
#include <algorithm>
#include <array>
#include <cstring>

#include "ip.h"
#include "ipgsrcaddr.h"
#include "log.h"
#include "mono.h"
#include "shell_cmd_debug.h"
#include "sys.h"
#include "tcpcmd.h"
#include "tcpint.h"

tcpTcbT *tcpTcbTable_g[TCP_TCB_MAX];
tcpTcbT *tcpHash_g[TCP_HASH_BUCKETS];
tcpMibT tcpMib_g;
uint32_t tcpHighWater_g = 0;
uint32_t tcpTicks_g = 0;

namespace {

constexpr const char *STEM_f = "tcpmain";

std::array<tcpTcbT, TCP_TCB_MAX> tcbStore_f;
std::array<tcpTcbT *, TCP_TCB_MAX> tcbFree_f;
uint32_t tcbFreeCount_f = 0;
uint32_t tcbIdCounter_f = 0;
uint32_t ephemeral_f = 0;
bool allocLogged_f = false;
uint32_t allocLogTick_f = 0;

void allocFailLog_f()
{
    if (allocLogged_f && tcpTicks_g - allocLogTick_f < TCP_ALLOC_LOG_TICKS)
        return;
    allocLogged_f = true;
    allocLogTick_f = tcpTicks_g;
    logMessageGenerate(STEM_f, __LINE__, TCP_MODULE_ID, 84, 1, 5, nullptr, 0, 0,
                       "Insufficient resources for new TCP session");
}

void blockPut_f(tcpTcbT *tcb)
{
    tcbFree_f[tcbFreeCount_f++] = tcb;
}

// The four-tuple of an IPv6 TCB is hashed with the last word of each address.
uint32_t lastWord_f(const uint8_t *address)
{
    return static_cast<uint32_t>(address[12]) << 24 | static_cast<uint32_t>(address[13]) << 16 |
           static_cast<uint32_t>(address[14]) << 8 | address[15];
}

uint32_t bucketOf_f(const tcpTcbT *tcb)
{
    if (tcb->localAddrType == TCP_ADDR_IPV6)
        return tcpHashKey(lastWord_f(tcb->tcpConnLocalAddress_t), lastWord_f(tcb->tcpConnRemAddress_t),
                          tcb->tcpConnLocalPort, tcb->tcpConnRemPort);
    return tcpHashKey(tcb->tcpConnLocalAddress, tcb->tcpConnRemAddress, tcb->tcpConnLocalPort,
                      tcb->tcpConnRemPort);
}

// A listener with the same port, family and bound addresses would never
// receive a segment: the first one found takes them all.
bool listenerDuplicate_f(const tcpTcbT *tcb)
{
    for (const tcpTcbT *other : tcpTcbTable_g) {
        if (other == nullptr || other == tcb || other->tcpConnState != TCP_STATE_LISTEN)
            continue;
        if (other->tcpConnLocalPort != tcb->tcpConnLocalPort || other->localAddrType != tcb->localAddrType)
            continue;
        const uint32_t bound = TCP_FLAG_BOUND_LOCAL | TCP_FLAG_BOUND_REMOTE;
        if ((other->openFlags & bound) != (tcb->openFlags & bound))
            continue;
        if ((tcb->openFlags & TCP_FLAG_BOUND_LOCAL) != 0 && other->tcpConnLocalAddress != tcb->tcpConnLocalAddress)
            continue;
        if ((tcb->openFlags & TCP_FLAG_BOUND_REMOTE) != 0 && other->tcpConnRemAddress != tcb->tcpConnRemAddress)
            continue;
        return true;
    }
    return false;
}

uint32_t bind_f(tcpTcbT *tcb)
{
    if (ipAddressIsLocalInterface(tcb->tcpConnLocalAddress) == 0) {
        uint32_t source = 0;
        if (ipSourceAddressGet(tcb->tcpConnRemAddress, 0xff, &source) == 0)
            return 0;
        tcb->tcpConnLocalAddress = source;
    }
    std::memset(tcb->tcpConnLocalAddress_t, 0, 16);
    std::memcpy(tcb->tcpConnLocalAddress_t, &tcb->tcpConnLocalAddress, 4);
    return tcpPortBind(tcb);
}

void freeWithoutReport_f(tcpTcbT *tcb)
{
    tcb->stateCallback = nullptr;
    TCP_Deallocate_TCB(tcb);
}

}  // namespace

uint32_t tcpHashKey(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    return (a + b + c + d) & 0xFF;
}

void tcpHashAdd(tcpTcbT *tcb)
{
    if (tcb->hashed)
        return;
    const uint32_t bucket = bucketOf_f(tcb);
    tcb->hashBucket = bucket;
    tcb->hashNext = nullptr;
    tcb->hashPrev = nullptr;
    tcpTcbT **link = &tcpHash_g[bucket];
    while (*link != nullptr) {
        tcb->hashPrev = *link;
        link = &(*link)->hashNext;
    }
    *link = tcb;
    tcb->hashed = true;
    TCP_TRACE(TCP_DEBUG_MAIN, STEM_f, "tcbId:%y Adding TCB \r\n    %I:%u > %I:%u\r\n", tcb->tcbId,
              tcb->tcpConnLocalAddress, 0, tcb->tcpConnLocalPort, tcb->tcpConnRemAddress, 0,
              tcb->tcpConnRemPort);
}

void tcpHashRemove(tcpTcbT *tcb)
{
    if (!tcb->hashed)
        return;
    if (tcb->hashPrev != nullptr)
        tcb->hashPrev->hashNext = tcb->hashNext;
    else
        tcpHash_g[tcb->hashBucket] = tcb->hashNext;
    if (tcb->hashNext != nullptr)
        tcb->hashNext->hashPrev = tcb->hashPrev;
    tcb->hashNext = nullptr;
    tcb->hashPrev = nullptr;
    tcb->hashed = false;
}

uint32_t tcpBuffersAvailable()
{
    return monoAppBufferFreeCountGet() > monoAppBufferLevel3Get() ? 1 : 0;
}

tcpTcbT *tcpTcbAllocate()
{
    uint32_t slot = 0;
    while (slot < TCP_TCB_MAX && tcpTcbTable_g[slot] != nullptr)
        ++slot;
    if (slot == TCP_TCB_MAX || tcbFreeCount_f == 0 || tcpBuffersAvailable() == 0) {
        TCP_TRACE(TCP_DEBUG_MAIN, STEM_f, "****  Could not Allocate TCB ****\r\n");
        allocFailLog_f();
        return nullptr;
    }
    tcpTcbT *tcb = tcbFree_f[--tcbFreeCount_f];
    *tcb = tcpTcbT{};
    tcb->magic = TCP_MAGIC;
    tcb->tcbId = tcbIdCounter_f++;
    tcb->priority = 2;
    tcb->tcpConnState = TCP_STATE_CLOSED;
    tcb->slot = slot;
    tcb->outputState = TCP_OUT_IDLE;
    tcb->ifIndex6 = 0xffff;
    tcb->localAddrType = TCP_ADDR_IPV4;
    tcb->remAddrType = TCP_ADDR_IPV4;
    tcb->keepaliveInterval = 5;
    tcb->keepaliveLimit = 2;
    tcpTcbTable_g[slot] = tcb;
    if (slot + 1 > tcpHighWater_g)
        tcpHighWater_g = slot + 1;
    return tcb;
}

uint32_t tcpRingsTake(tcpTcbT *tcb)
{
    if (tcb->rcvRing != nullptr)
        return 1;
    if (tcpBuffersAvailable() == 0 || monoAppBufferFreeCountGet() < 2) {
        TCP_TRACE(TCP_DEBUG_MAIN, STEM_f, "tcbId:%y ****  Could not Allocate rings ****\r\n", tcb->tcbId);
        allocFailLog_f();
        return 0;
    }
    tcb->rcvRing = static_cast<uint8_t *>(monoAppBufferGet());
    tcb->sendRing = static_cast<uint8_t *>(monoAppBufferGet());
    return 1;
}

void tcpRingsRelease(tcpTcbT *tcb)
{
    if (tcb->rcvRing != nullptr)
        monoAppBufferFree(tcb->rcvRing);
    if (tcb->sendRing != nullptr)
        monoAppBufferFree(tcb->sendRing);
    tcb->rcvRing = nullptr;
    tcb->sendRing = nullptr;
}

uint32_t tcpEphemeralPortGet(uint32_t *port)
{
    uint32_t candidate = (ephemeral_f + 1) & 0xFFFF;
    if (candidate < 1024)
        candidate = 1024;
    const uint32_t start = candidate;
    for (;;) {
        bool used = false;
        for (const tcpTcbT *tcb : tcpTcbTable_g) {
            if (tcb != nullptr && tcb->tcpConnLocalPort == candidate) {
                used = true;
                break;
            }
        }
        if (!used)
            break;
        candidate = (candidate + 1) & 0xFFFF;
        if (candidate < 1024)
            candidate = 1024;
        if (candidate == start)
            return 0;
    }
    ephemeral_f = candidate;
    *port = candidate;
    return 1;
}

uint32_t tcpPortBind(tcpTcbT *tcb)
{
    if (tcb->tcpConnLocalPort == 0) {
        uint32_t port = 0;
        if (tcpEphemeralPortGet(&port) == 0)
            return 0;
        tcb->tcpConnLocalPort = port;
    } else if (tcpSameConnectionExists(tcb) != 0) {
        return 0;
    }
    tcpHashAdd(tcb);
    return 1;
}

uint32_t tcpSameConnectionExists(const tcpTcbT *tcb)
{
    for (const tcpTcbT *other : tcpTcbTable_g) {
        if (other == nullptr || other == tcb || other->localAddrType != tcb->localAddrType)
            continue;
        if (other->tcpConnLocalPort != tcb->tcpConnLocalPort || other->tcpConnRemPort != tcb->tcpConnRemPort)
            continue;
        if (std::memcmp(other->tcpConnLocalAddress_t, tcb->tcpConnLocalAddress_t, 16) == 0 &&
            std::memcmp(other->tcpConnRemAddress_t, tcb->tcpConnRemAddress_t, 16) == 0)
            return 1;
    }
    return 0;
}

namespace {

// A connection whose user has closed it sends no more data of its own, and
// what it receives is read by nobody once its user has let go (detached)
// or the peer has closed too (TIME_WAIT). Its rings go back to the pool as
// soon as they hold nothing more to send or read, or every closed
// connection would hold two buffers through its close and the two-minute
// wait after it.
void closedRingsRelease_f(tcpTcbT *tcb, uint32_t state)
{
    const bool detached = (tcb->connFlags & TCP_CONN_DETACHED) != 0;
    const bool closing = state == TCP_STATE_FIN_WAIT_1 || state == TCP_STATE_FIN_WAIT_2 ||
                         state == TCP_STATE_CLOSING || state == TCP_STATE_LAST_ACK;
    if (state != TCP_STATE_TIME_WAIT && !(closing && detached))
        return;
    if (tcb->sendRing != nullptr && tcb->sendCount == 0) {
        monoAppBufferFree(tcb->sendRing);
        tcb->sendRing = nullptr;
    }
    if (tcb->rcvRing != nullptr && (tcb->rcvCount == 0 || detached)) {
        monoAppBufferFree(tcb->rcvRing);
        tcb->rcvRing = nullptr;
    }
}

}  // namespace

void tcpStateSet(tcpTcbT *tcb, uint32_t state)
{
    const uint32_t old = tcb->tcpConnState;
    if (old == TCP_STATE_SYN_RECEIVED)
        tcpHalfOpenRemove(tcb);
    tcb->tcpConnState = state;
    const bool detached = (tcb->connFlags & TCP_CONN_DETACHED) != 0;
    if (tcb->stateCallback != nullptr) {
        if (tcb->sslEnabled != 0 && state == TCP_STATE_CLOSE_WAIT) {
            sslTcpFinReceived(tcb);
        } else {
            TCP_TRACE(TCP_DEBUG_STATE, "tcpmain", "tcbId:%y %s->%s Notifing", tcb->tcbId, tcpStateName(old),
                      tcpStateName(state));
            if (!detached)
                tcb->stateCallback(tcb, old, state);
            else
                TCP_TRACE(TCP_DEBUG_MAIN, STEM_f, "tcbId:%y USER is detached\r\n", tcb->tcbId);
        }
    }
    if (state == TCP_STATE_FREE || !tcpTcbValid(tcb))
        return;
    closedRingsRelease_f(tcb, state);
    if (state == TCP_STATE_ESTABLISHED) {
        if (tcb->sslEnabled != 0)
            sslTcpConnected(tcb, old == TCP_STATE_SYN_SENT ? 0 : 1);
        if (!detached && tcb->readyCallback != nullptr && tcpTcbValid(tcb))
            tcb->readyCallback(tcb);
    }
    if (tcb->sslEnabled != 0 && state == TCP_STATE_CLOSED && tcpTcbValid(tcb))
        sslTcpClosed(tcb);
}

void tcpWindowReopen(tcpTcbT *tcb)
{
    if (tcb->rcvCount == 0)
        tcb->connFlags &= static_cast<uint16_t>(~TCP_CONN_PSH_RECEIVED);
    if (!tcpSeqGt(tcb->rcvNxt + tcpReceiveWindowOffer(tcb), tcb->rcvAdvEdge))
        return;
    tcb->connFlags |= TCP_CONN_OUTPUT;
    tcpOutputKick(tcb);
}

void tcpInit()
{
    for (tcpTcbT *tcb : tcpTcbTable_g)
        if (tcb != nullptr)
            freeWithoutReport_f(tcb);
    std::memset(tcpHash_g, 0, sizeof tcpHash_g);
    tcpHalfOpenInit();
    tcpCookieInit();
    tcbFreeCount_f = 0;
    // A block never used is zero already and is not written: the store's
    // pages stay untouched until a session takes a block there.
    for (auto &block : tcbStore_f) {
        if (block.magic != 0)
            block.magic = 0;
        blockPut_f(&block);
    }
    tcpTimersInit();
    tcpOutputInit();
    tcpInputInit();
    tcpInput6Init();
    tcpFragmentsInit();
    tcpUrgentInit();
    tcpWork_g = 0;
    tcbIdCounter_f = 0;
    ephemeral_f = 1024 + sysRandomGet(0xfbff);
    tcpMibInit();
    tcpDebugFlags_g = 0;
    tcpDebugCounters_g = {};
    tcpGuardCounters_g = {};
    allocLogged_f = false;
    allocLogTick_f = tcpTicks_g;
    tcpHighWater_g = 0;
    shellDebugModuleRegister(TCP_MODULE_ID, nullptr, tcpDebugShow, "DIS TCP DEB=ALL");
    tcpMibRegister();
    tcpMessagesInstall();
    tcpEchoStart();
    tcpEchoClientStart();
}

tcpTcbT *TCP_Open(uint32_t localPort, uint32_t *localAddress, uint32_t remotePort, uint32_t *remoteAddress,
                  uint32_t bufferSize, uint32_t ownerModule, tcpDataCallbackT dataCallback,
                  tcpReadyCallbackT readyCallback, tcpStateCallbackT stateCallback, void *userData,
                  uint32_t openFlags)
{
    TCP_TRACE(TCP_DEBUG_MAIN, STEM_f, "USER called TCP OPEN\r\n");
    tcpTcbT *tcb = tcpTcbAllocate();
    if (tcb == nullptr)
        return nullptr;
    const bool listener = remotePort == 0;
    if (listener) {
        TCP_TRACE(TCP_DEBUG_MAIN, STEM_f, "open for a listen Socket\r\n");
        if ((openFlags & TCP_FLAG_ANY_LOCAL) != 0 && (openFlags & TCP_FLAG_BOUND_LOCAL) != 0) {
            freeWithoutReport_f(tcb);
            return nullptr;
        }
        if ((openFlags & (TCP_FLAG_ANY_LOCAL | TCP_FLAG_BOUND_LOCAL)) == 0)
            openFlags |= TCP_FLAG_ANY_LOCAL;
        if ((openFlags & TCP_FLAG_BOUND_REMOTE) == 0 && remoteAddress != nullptr)
            *remoteAddress = 0;
    } else {
        TCP_TRACE(TCP_DEBUG_MAIN, STEM_f, "open for a client Socket\r\n");
        // A client connects to one host: never to a broadcast, multicast
        // or zero address.
        if ((openFlags & (TCP_FLAG_ANY_LOCAL | TCP_FLAG_BOUND_LOCAL)) != 0 || remoteAddress == nullptr ||
            ipAddressIsUnicastPeer(*remoteAddress) == 0) {
            freeWithoutReport_f(tcb);
            return nullptr;
        }
    }
    tcb->tcpConnLocalPort = localPort & 0xFFFF;
    tcb->tcpConnLocalAddress = localAddress != nullptr ? *localAddress : 0;
    if ((openFlags & TCP_FLAG_ANY_LOCAL) != 0)
        tcb->tcpConnLocalAddress = 0;
    tcb->tcpConnRemAddress = remoteAddress != nullptr ? *remoteAddress : 0;
    tcb->tcpConnRemPort = remotePort & 0xFFFF;
    std::memcpy(tcb->tcpConnLocalAddress_t, &tcb->tcpConnLocalAddress, 4);
    std::memcpy(tcb->tcpConnRemAddress_t, &tcb->tcpConnRemAddress, 4);
    tcb->dataCallback = dataCallback;
    tcb->readyCallback = readyCallback;
    tcb->userData = userData;
    tcb->openFlags = openFlags;
    tcb->ownerModule = ownerModule;
    if ((openFlags & TCP_FLAG_MD5) != 0) {
        std::memset(tcb->md5Key, 0, sizeof tcb->md5Key);
        tcb->md5KeyLen = 0;
    }
    if (bufferSize == 0 || ((openFlags & TCP_FLAG_PACKET) == 0 && bufferSize > TCP_STREAM_BUFFER_MAX))
        bufferSize = TCP_STREAM_BUFFER_MAX;
    tcb->sendBufSize = bufferSize;
    tcb->rcvBufSize = bufferSize;
    if (listener) {
        if (tcb->tcpConnLocalPort == 0 || listenerDuplicate_f(tcb)) {
            freeWithoutReport_f(tcb);
            return nullptr;
        }
        tcb->openKind = 1;
        tcb->sndMss = 0;
        tcpHashAdd(tcb);
        tcb->stateCallback = stateCallback;
        tcpStateSet(tcb, TCP_STATE_LISTEN);
        ++tcpMib_g.tcpPassiveOpens;
        --tcpMib_g.tcpMaxConn;
        return tcb;
    }
    if (((openFlags & TCP_FLAG_PACKET) == 0 && tcpRingsTake(tcb) == 0) || bind_f(tcb) == 0) {
        freeWithoutReport_f(tcb);
        return nullptr;
    }
    tcpSendInit(tcb, bufferSize, bufferSize);
    tcb->stateCallback = stateCallback;
    tcpSynStart(tcb, bufferSize);
    return tcb;
}

int32_t TCP_Close(tcpTcbT *tcb)
{
    if (!tcpTcbValid(tcb)) {
        TCP_TRACE(TCP_DEBUG_MAIN, STEM_f, " ** Close Tcp on invalid TCB ** \r\n");
        return -1;
    }
    TCP_TRACE(TCP_DEBUG_MAIN, STEM_f, "tcbId:%y close dp:%u sp:%u\r\n\tState: %s\r\n", tcb->tcbId,
              tcb->tcpConnLocalPort, tcb->tcpConnRemPort, tcpStateName(tcb->tcpConnState));
    if (tcb->sslEnabled != 0 && tcb->tcpConnState == TCP_STATE_ESTABLISHED) {
        TCP_TRACE(TCP_DEBUG_MAIN, STEM_f, "SSL tcb session Closing\r\n");
        sslTcpCloseRequest(tcb);
        return 1;
    }
    return TCP_InternalClose(tcb);
}

int32_t TCP_InternalClose(tcpTcbT *tcb)
{
    if (!tcpTcbValid(tcb)) {
        TCP_TRACE(TCP_DEBUG_MAIN, STEM_f, "** Error in TCP_InternalClose bad Magic **\r\n");
        return -1;
    }
    const uint32_t state = tcb->tcpConnState;
    if (state == TCP_STATE_LISTEN || tcb->closeReason != 0) {
        TCP_TRACE(TCP_DEBUG_MAIN, STEM_f, "** CLOSING LISTEN SOCKET **\r\n");
        if (state == TCP_STATE_LISTEN)
            ++tcpMib_g.tcpMaxConn;
        TCP_Deallocate_TCB(tcb);
        return 2;
    }
    switch (state) {
    case TCP_STATE_ESTABLISHED:
    case TCP_STATE_CLOSE_WAIT:
        --tcpMib_g.tcpCurrEstab;
        tcb->finSeq = tcb->sndUna + tcb->sendCount;
        tcb->connFlags |= TCP_CONN_FIN_TO_SEND;
        tcpTimerStart(tcb, TCP_EV_DELETE, TCP_DELETE_CLOSE);
        tcpStateSet(tcb, state == TCP_STATE_ESTABLISHED ? TCP_STATE_FIN_WAIT_1 : TCP_STATE_LAST_ACK);
        if (tcpTcbValid(tcb))
            tcpOutputKick(tcb);
        return 1;
    case TCP_STATE_SYN_SENT:
        // Nothing was agreed with the peer yet: the slot is free at once.
        TCP_Stop_Timers(tcb);
        tcb->connFlags |= TCP_CONN_FIN_RECEIVED;
        tcpStateSet(tcb, TCP_STATE_CLOSED);
        if (tcpTcbValid(tcb))
            TCP_Deallocate_TCB(tcb);
        return 2;
    case TCP_STATE_SYN_RECEIVED:
        // The peer holds a half-open connection: end it with our FIN.
        tcb->finSeq = tcb->sndUna + tcb->sendCount + ((tcb->sendCode & TCP_SYN) != 0 ? 1 : 0);
        tcb->connFlags |= TCP_CONN_FIN_TO_SEND;
        tcpTimerStart(tcb, TCP_EV_DELETE, TCP_DELETE_CLOSE);
        tcpStateSet(tcb, TCP_STATE_FIN_WAIT_1);
        if (tcpTcbValid(tcb))
            tcpOutputKick(tcb);
        return 1;
    default:
        TCP_TRACE(TCP_DEBUG_MAIN, STEM_f, "tcbId:%y *** TCP ERROR close TCB in state:%s ***\r\n", tcb->tcbId,
                  tcpStateName(state));
        return -1;
    }
}

void TCP_Detatch(tcpTcbT *tcb)
{
    if (!tcpTcbValid(tcb)) {
        TCP_TRACE(TCP_DEBUG_MAIN, STEM_f, "** Error in\tTCP_Detatch bad Magic|NULL **\r\n");
        return;
    }
    if ((tcb->connFlags & TCP_CONN_DETACHED) != 0) {
        TCP_TRACE(TCP_DEBUG_MAIN, STEM_f, "** TCP_Detatch called TWICE **\r\n");
        return;
    }
    TCP_TRACE(TCP_DEBUG_MAIN, STEM_f, "tcbId:%y Detatching TCB\r\n", tcb->tcbId);
    tcb->userData = nullptr;
    tcb->connFlags |= TCP_CONN_DETACHED;
    const uint32_t state = tcb->tcpConnState;
    if (state == TCP_STATE_LISTEN || state == TCP_STATE_SYN_SENT || state == TCP_STATE_SYN_RECEIVED ||
        state == TCP_STATE_ESTABLISHED) {
        TCP_TRACE(TCP_DEBUG_MAIN, STEM_f, "tcbId:%y Detatch Closeing tcb\r\n", tcb->tcbId);
        TCP_Close(tcb);
    }
}

void TCP_Abort(tcpTcbT *tcb, int32_t reason)
{
    tcpAbort(tcb, reason, 1);
}

void tcpAbort(tcpTcbT *tcb, int32_t reason, uint32_t tellPeer)
{
    if (!tcpTcbValid(tcb))
        return;
    TCP_TRACE(TCP_DEBUG_MAIN, STEM_f, "tcbId:%y Aborting session\r\n", tcb->tcbId);
    const uint32_t state = tcb->tcpConnState;
    TCP_Stop_Timers(tcb);
    // A synchronized peer learns of the abort by a RST, unless the abort
    // answers the peer's own RST or SYN.
    const bool synchronized = state >= TCP_STATE_SYN_RECEIVED && state <= TCP_STATE_TIME_WAIT;
    if (synchronized && tellPeer != 0)
        tcpSendReset(tcb);
    tcb->connFlags |= TCP_CONN_FIN_RECEIVED;
    tcb->closeReason = static_cast<int8_t>(reason);
    if (state == TCP_STATE_SYN_SENT || state == TCP_STATE_SYN_RECEIVED)
        ++tcpMib_g.tcpAttemptFails;
    if (state == TCP_STATE_LISTEN)
        ++tcpMib_g.tcpMaxConn;
    tcpStateSet(tcb, TCP_STATE_CLOSED);
    if (tcpTcbValid(tcb))
        TCP_Deallocate_TCB(tcb);
}

int32_t tcpCloseAndFree(tcpTcbT *tcb)
{
    TCP_Stop_Timers(tcb);
    tcpStateSet(tcb, TCP_STATE_CLOSED);
    if (tcpTcbValid(tcb))
        TCP_Deallocate_TCB(tcb);
    return 2;
}

int32_t TCP_Deallocate_TCB(tcpTcbT *tcb)
{
    if (!tcpTcbValid(tcb)) {
        TCP_TRACE(TCP_DEBUG_MAIN, STEM_f, " ** ERROR in TCP_Deallocate_TCB inval magic **\r\n");
        return 1;
    }
    TCP_Stop_Timers(tcb);
    tcpHashRemove(tcb);
    tcpUrgentRelease(tcb);
    tcpFragmentsFree(tcb);
    tcpPktQueueFree(&tcb->sendQueue);
    tcpOutputEventsRemove(tcb);
    tcb->sendEventQueued = 0;
    tcpPktQueueFree(&tcb->sslPlainQueue);
    tcpPktQueueFree(&tcb->sslRxQueue);
    tcpSslRelease(tcb);
    if (tcb->rxPacket != nullptr)
        monoAppBufferChainFree(tcb->rxPacket);
    tcb->rxPacket = nullptr;
    tcpStateSet(tcb, TCP_STATE_FREE);
    tcpRingsRelease(tcb);
    if (tcb->sslEnabled != 0 && tcb->sslConnection != nullptr)
        sslTcpClosed(tcb);
    tcb->magic = 0;
    tcpTcbTable_g[tcb->slot] = nullptr;
    blockPut_f(tcb);
    return 2;
}

tcpTcbT *TCP_FindListener(uint32_t port)
{
    for (tcpTcbT *tcb : tcpTcbTable_g)
        if (tcb != nullptr && tcb->tcpConnState == TCP_STATE_LISTEN && tcb->tcpConnLocalPort == port)
            return tcb;
    return nullptr;
}

tcpTcbT *TCP_FindAddressListener(uint32_t port, const uint32_t *localAddress)
{
    for (tcpTcbT *tcb : tcpTcbTable_g)
        if (tcb != nullptr && tcb->tcpConnState == TCP_STATE_LISTEN && tcb->tcpConnLocalPort == port &&
            (tcb->openFlags & TCP_FLAG_BOUND_LOCAL) != 0 && tcb->tcpConnLocalAddress == *localAddress)
            return tcb;
    return nullptr;
}

int32_t TCP_CloseListener(uint32_t port)
{
    tcpTcbT *tcb = TCP_FindListener(port);
    if (tcb == nullptr)
        return -1;
    ++tcpMib_g.tcpMaxConn;
    return TCP_Deallocate_TCB(tcb);
}
