// The NTP module's life: its state and settings, start and stop, ENABLE,
// DISABLE, RESET and PURGE, the peer list and its records, and the poll
// tick.
#include "ipgip.h"
#include "ipgutl.h"
#include "log.h"
#include "ntpint.h"

ntpStateT ntp_g{};

namespace {

constexpr ntpSettingsT DEFAULT_SETTINGS_f{};
constexpr uint32_t LOG_LEVEL_f = 1;
// Ticks a start waits for a turn of the second: a little over a second.
constexpr uint32_t PHASE_WAIT_TICKS_f = 56;
constexpr char HOST_CHANGED_f[] = "NTP changed the configured Host IP address.\r\n";

// The ticks between a peer's transmits: 2^host poll seconds.
uint32_t pollTicks_f(const ntpPeerT *peer)
{
    return NTP_TICKS_PER_SECOND << peer->hostPoll;
}

void countersClear_f()
{
    ntp_g.sent = ntp_g.received = ntp_g.headErrors = ntp_g.dataErrors = 0;
}

// The source address of the packets: the first interface address when none
// is set or the set one is no longer the switch's.
void hostAddressCheck_f()
{
    uint32_t &host = ntp_g.settings.hostAddress;
    if (host == 0) {
        host = ipFirstAddressGet();
    } else if (ipAddressPtIsOwn(&host) == 0) {
        host = ipFirstAddressGet();
        logTextGenerate(LOG_LEVEL_f, HOST_CHANGED_f);
    }
}

void systemInit_f()
{
    ntp_g.sys = ntpSystemT{};
    ntp_g.sys.leap = NTP_LEAP_UNSYNCHRONISED;
    ntp_g.sys.precision = NTP_PRECISION;
    ntp_g.sys.poll = NTP_POLL_MIN;
}

// Every peer starts afresh as a client of its peer's port 123.
void peerReset_f(ntpPeerT *peer)
{
    peer->config = 1;
    peer->hostAddress = ntp_g.settings.hostAddress;
    peer->hostPort = peer->peerPort = NTP_PORT;
    peer->mode = NTP_MODE_CLIENT;
    peer->peerPoll = 0;
    peer->ticks = 0;
    peer->offset = peer->delay = 0;
    ntpPeerClear(peer);
}

void dynamicPeersRemove_f()
{
    for (ntpPeerT *peer = ntpPeerFirst(); peer != nullptr;) {
        ntpPeerT *next = ntpPeerNext(peer);
        if (peer->configured == 0)
            ntpPeerRemove(peer);
        peer = next;
    }
}

uint32_t start_f()
{
    countersClear_f();
    ntpUtcOffsetRefresh();
    hostAddressCheck_f();
    if (ntp_g.settings.enabled == 0)
        return NTP_OK;
    if (ntp_g.udp == nullptr) {
        ntp_g.udp = ipUdpOpen(ntpUdpReceive, NTP_PORT, NTP_PORT, NTP_UDP_OWNER);
        if (ntp_g.udp == nullptr)
            return NTP_ERROR_UDP_OPEN;
    }
    systemInit_f();
    ntpClockDefaultSet();
    ntpClockTrackRestart();
    ntpClockTrack();
    for (ntpPeerT *peer = ntpPeerFirst(); peer != nullptr; peer = ntpPeerNext(peer))
        peerReset_f(peer);
    // A clock of whole seconds gives its fraction once its second turned:
    // the first transmits wait for that, at most a second.
    if (!ntpClockPhaseKnown()) {
        for (ntpPeerT *peer = ntpPeerFirst(); peer != nullptr; peer = ntpPeerNext(peer))
            peer->ticks = pollTicks_f(peer) - PHASE_WAIT_TICKS_f;
        return NTP_OK;
    }
    for (ntpPeerT *peer = ntpPeerFirst(); peer != nullptr;) {
        ntpPeerT *next = ntpPeerNext(peer);
        if (ntpTransmit(peer) == 0)
            peer->ticks = 0;
        peer = next;
    }
    return NTP_OK;
}

uint32_t stop_f()
{
    dynamicPeersRemove_f();
    if (ntp_g.udp != nullptr) {
        if (ipUdpClose(ntp_g.udp) == 0)
            return NTP_ERROR_UDP_CLOSE;
        ntp_g.udp = nullptr;
    }
    return NTP_OK;
}

}  // namespace

void ntpInit()
{
    ntp_g = ntpStateT{};
    ntp_g.settings = DEFAULT_SETTINGS_f;
    utlQueueInitNoLock(&ntp_g.peers);
    // Received packets create peers: their records stop at the pool's floor.
    utlFreeListCreateBounded(&ntp_g.peerRecords, sizeof(ntpPeerT));
    systemInit_f();
    ntpMessagesInstall();
}

uint32_t ntpEnable()
{
    if (ntp_g.settings.enabled != 0)
        return NTP_ERROR_ALREADY_ENABLED;
    ntp_g.settings.enabled = 1;
    return start_f();
}

uint32_t ntpDisable()
{
    if (ntp_g.settings.enabled == 0)
        return NTP_ERROR_ALREADY_DISABLED;
    ntp_g.settings.enabled = 0;
    return stop_f();
}

uint32_t ntpReset()
{
    if (ntp_g.settings.enabled == 0)
        return NTP_ERROR_NOT_ENABLED;
    const uint32_t stopped = stop_f();
    return stopped != NTP_OK ? stopped : start_f();
}

uint32_t ntpPurge()
{
    ntp_g.settings.enabled = 0;
    const uint32_t stopped = stop_f();
    while (ntpPeerT *peer = ntpPeerFirst())
        ntpPeerRemove(peer);
    countersClear_f();
    ntp_g.lastDelta = 0;
    ntp_g.utcOffset = 0;
    ntp_g.offsetMarker = 0;
    ntp_g.lastUpdated = utlDateTimeT{};
    ntp_g.settings = DEFAULT_SETTINGS_f;
    systemInit_f();
    return stopped;
}

uint32_t ntpPeerAdd(uint32_t address)
{
    for (const ntpPeerT *peer = ntpPeerFirst(); peer != nullptr; peer = ntpPeerNext(peer))
        if (peer->peerAddress != 0)
            return NTP_ERROR_ONE_PEER;
    auto *peer = static_cast<ntpPeerT *>(utlFreeListGetZeroed(&ntp_g.peerRecords));
    if (peer == nullptr)
        return NTP_ERROR_INTERNAL;
    peer->configured = 1;
    peer->peerAddress = address;
    peer->hostAddress = ntp_g.settings.hostAddress;
    peer->peerPort = peer->hostPort = NTP_PORT;
    peer->mode = NTP_MODE_CLIENT;
    ntpPeerClear(peer);
    utlQueueAppend(&ntp_g.peers, &peer->links);
    return ntpReset();
}

uint32_t ntpPeerDelete(uint32_t address)
{
    for (ntpPeerT *peer = ntpPeerFirst(); peer != nullptr; peer = ntpPeerNext(peer)) {
        if (peer->peerAddress == address) {
            ntpPeerRemove(peer);
            return NTP_OK;
        }
    }
    return NTP_ERROR_PEER_NOT_FOUND;
}

void ntpTick()
{
    if (ntp_g.settings.enabled == 0)
        return;
    ntpClockTrack();
    for (ntpPeerT *peer = ntpPeerFirst(); peer != nullptr;) {
        ntpPeerT *next = ntpPeerNext(peer);
        if (++peer->ticks > pollTicks_f(peer) && ntpTransmit(peer) == 0)
            peer->ticks = 0;
        peer = next;
    }
}

// ---------------------------------------------------------------- the peer list

ntpPeerT *ntpPeerFirst()
{
    return ntp_g.peers.next != &ntp_g.peers ? reinterpret_cast<ntpPeerT *>(ntp_g.peers.next) : nullptr;
}

ntpPeerT *ntpPeerNext(const ntpPeerT *peer)
{
    return peer->links.next != &ntp_g.peers ? reinterpret_cast<ntpPeerT *>(peer->links.next) : nullptr;
}

ntpPeerT *ntpPeerFind(uint32_t address, uint16_t port)
{
    for (ntpPeerT *peer = ntpPeerFirst(); peer != nullptr; peer = ntpPeerNext(peer))
        if (peer->peerAddress == address && peer->peerPort == port)
            return peer;
    return nullptr;
}

ntpPeerT *ntpPeerDynamicCreate(uint8_t mode, uint32_t address, uint16_t port, uint32_t hostAddress)
{
    auto *peer = static_cast<ntpPeerT *>(utlFreeListGetZeroed(&ntp_g.peerRecords));
    if (peer == nullptr)
        return nullptr;
    peer->mode = mode;
    peer->peerAddress = address;
    peer->peerPort = port;
    peer->hostAddress = hostAddress;
    peer->hostPort = NTP_PORT;
    ntpPeerClear(peer);
    utlQueueAppend(&ntp_g.peers, &peer->links);
    return peer;
}

void ntpPeerRemove(ntpPeerT *peer)
{
    utlQueueRemove(&peer->links);
    if (ntp_g.sys.peer == peer)
        ntp_g.sys.peer = nullptr;
    utlFreeListPut(&ntp_g.peerRecords, peer);
}

void ntpPeerClear(ntpPeerT *peer)
{
    peer->org = peer->rec = peer->xmt = 0;
    peer->reach = 0;
    peer->valid = 0;
    peer->dispersion = NTP_MAX_DISPERSION;
    peer->hostPoll = NTP_POLL_MIN;
    ntpPollUpdate(peer);
    ntpClockSelect();
}

void ntpPollUpdate(ntpPeerT *peer)
{
    if (peer->hostPoll < NTP_POLL_MIN)
        peer->hostPoll = NTP_POLL_MIN;
    else if (peer->hostPoll > NTP_POLL_MAX)
        peer->hostPoll = NTP_POLL_MAX;
}

void ntpClockSelect()
{
    ntp_g.sys.peer = nullptr;
    for (ntpPeerT *peer = ntpPeerFirst(); peer != nullptr; peer = ntpPeerNext(peer)) {
        if (peer->config != 0) {
            ntp_g.sys.peer = peer;
            return;
        }
    }
}
