// Sending a router's advertisement: the message with its checksum and
// authentication, the IPv4 header, and the hand-off to the link layer with
// the router's virtual MAC. The advertisement timer calls it every
// interval while the router is Master; a Master that shuts down sends one
// with priority 0.
#include <cstring>

#include "ipgbytes.h"
#include "ipgoutput.h"
#include "vrrpint.h"

namespace {

constexpr uint32_t VRID_MASK_f = 0xFF;
constexpr uint32_t TENTHS_f = 10;

// Writes the message at `message`; returns its length.
uint32_t messageBuild_f(const vrrpVrT *vr, uint32_t shutdown, uint8_t *message)
{
    const uint32_t count = vrrpAddressCount(vr);
    const uint32_t length = vrrpMessageLength(count, vr->authType);
    std::memset(message, 0, length);
    message[0] = VRRP_VERSION_TYPE;
    message[VRRP_MSG_VRID] = static_cast<uint8_t>(vr->vrid);
    message[VRRP_MSG_PRIORITY] = static_cast<uint8_t>(shutdown != 0 ? 0 : vr->currentPriority);
    message[VRRP_MSG_COUNT] = static_cast<uint8_t>(count);
    message[VRRP_MSG_AUTH_TYPE] = static_cast<uint8_t>(vr->authType);
    message[VRRP_MSG_INTERVAL] = static_cast<uint8_t>(vr->advertInterval / TENTHS_f);
    uint32_t offset = VRRP_MSG_ADDRESSES;
    ipPut32(message + offset, vr->primaryAddress);
    for (const vrrpAddrNodeT *node = vr->addresses; node != nullptr; node = node->next) {
        offset += 4;
        ipPut32(message + offset, node->address);
    }
    const uint32_t authData = vrrpAuthDataOffset(count);
    if (vr->authType == VRRP_AUTH_PLAINTEXT)
        std::memcpy(message + authData, vr->authData, VRRP_AUTH_DATA_SIZE);
    const uint32_t covered = authData + VRRP_AUTH_DATA_SIZE;
    ipPut16(message + VRRP_MSG_CHECKSUM, vrrpChecksum(message, covered));
    if (vr->authType == VRRP_AUTH_HMAC) {
        uint8_t digest[VRRP_DIGEST_SIZE];
        vrrpDigest(vr, message, count, digest);
        std::memcpy(message + covered, digest, sizeof digest);
    }
    return length;
}

void timerRestart_f(vrrpVrT *vr)
{
    utlTimerTimeoutSet(&vr->advertTimer, vr->advertInterval);
    utlTimerStart(&vr->advertTimer);
}

}  // namespace

void vrrpAdvertisementSend(uintptr_t argument)
{
    const uint32_t shutdown = (argument & VRRP_SHUTDOWN) != 0 ? 1 : 0;
    vrrpVrT *vr = vrrpVrGet(argument & VRID_MASK_f);
    if (vr == nullptr)
        return;
    if (vr->advertisements == 0) {
        if (shutdown == 0)
            timerRestart_f(vr);
        return;
    }
    uint8_t datagram[VRRP_IP_HEADER_SIZE + VRRP_MSG_SENT_MAX];
    const uint32_t length = VRRP_IP_HEADER_SIZE + messageBuild_f(vr, shutdown, datagram + VRRP_IP_HEADER_SIZE);
    // Without an IP interface and its address the router stays silent
    // until the state machine starts the timer again; the log says so.
    const ipIntT *ipInt = vrrpIpIntCheck(vr);
    const uint32_t source = ipInt != nullptr ? vrrpSourceAddressGet(vr->vrid) : 0;
    if (source == 0) {
        if (ipInt != nullptr)
            vrrpIpIntMissingLog(vr);
        return;
    }
    ipHeaderBuild(datagram, length, VRRP_PROTOCOL, source, VRRP_GROUP, 0, VRRP_TTL);
    if (vr->debug != 0)
        vrrpPacketDump(datagram, length, vr->debugHandle, 1, vr->authType);
    // An empty pool loses this advertisement only: the timer goes on.
    switchPktT *packet = ipPktFromData(datagram, length);
    if (packet != nullptr)
        vrrpAdvertisementTransmit(vr, ipInt, packet, length);
    if (shutdown == 0)
        timerRestart_f(vr);
    if (packet != nullptr)
        ++vr->advertsSent;
}
