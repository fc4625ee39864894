// Receiving an advertisement from IPv4 local delivery (protocol 112): the
// checks in their order, the router's counters and the BADAD log, and the
// hand-off of a valid advertisement to the state machine. The datagram is
// copied out of its buffers (as much of it as a message can use) and the
// buffers go back at once, so every check reads bytes that were received.
#include "ipgbytes.h"
#include "ipgpkt.h"
#include "ipgrx.h"
#include "mono.h"
#include "utlhmac.h"
#include "vrrpint.h"

namespace {

constexpr const char *SOURCE_f = "vrrpadvertrx";
constexpr uint32_t IP_TTL_f = 8;
constexpr uint32_t DATAGRAM_MAX_f = VRRP_IP_HEADER_SIZE + VRRP_MSG_MAX;
constexpr uint32_t FIXED_MIN_f = 8;  // the fixed bytes every message must carry
constexpr uint32_t VERSION_f = 2;
constexpr uint32_t TYPE_ADVERTISEMENT_f = 1;
constexpr uint32_t TENTHS_f = 10;
constexpr uint32_t BAD_SEVERITY_f = 3;

// Copies the datagram into `to` (DATAGRAM_MAX_f bytes) and releases its
// buffers; returns its length as far as both the IPv4 total length and the
// bytes received reach (at most DATAGRAM_MAX_f).
uint32_t datagramTake_f(switchPktT *packet, uint8_t *to)
{
    const uint32_t held = ipPktChainCopy(packet, 0, to, DATAGRAM_MAX_f);
    monoAppBufferChainFree(packet);
    if (held < VRRP_IP_HEADER_SIZE)
        return held;
    const uint32_t total = ipHdrTotal(to);
    return total < held ? total : held;
}

// The checks of the IPv4 header, the fixed fields, the lengths and the
// checksum: all of them are made, and any failure makes the message bad.
// The checksum is taken only over a message long enough for its count.
bool headerGood_f(const uint8_t *datagram, uint8_t *message, uint32_t messageLength)
{
    bool good = datagram[IP_TTL_f] == VRRP_TTL;
    good = ipHdrDestination(datagram) == VRRP_GROUP && good;
    good = message[0] >> 4 == VERSION_f && (message[0] & 0x0F) == TYPE_ADVERTISEMENT_f && good;
    if (messageLength < FIXED_MIN_f)
        return false;
    const uint32_t covered = vrrpAuthDataOffset(message[VRRP_MSG_COUNT]) + VRRP_AUTH_DATA_SIZE;
    if (messageLength < vrrpMessageLength(message[VRRP_MSG_COUNT], message[VRRP_MSG_AUTH_TYPE]))
        return false;
    const uint32_t received = ipGet16(message + VRRP_MSG_CHECKSUM);
    ipPut16(message + VRRP_MSG_CHECKSUM, 0);
    good = vrrpChecksum(message, covered) == received && good;
    ipPut16(message + VRRP_MSG_CHECKSUM, received);
    return good;
}

// Types must agree; a plaintext password must equal all 8 stored bytes and
// an HMAC digest all 16 computed ones (the header checks made sure a
// type-2 message holds them). Secrets are compared in constant time.
bool authenticated_f(const vrrpVrT *vr, const uint8_t *message)
{
    const uint32_t type = message[VRRP_MSG_AUTH_TYPE];
    const uint32_t count = message[VRRP_MSG_COUNT];
    const uint8_t *authData = message + vrrpAuthDataOffset(count);
    if (type != vr->authType)
        return false;
    if (type == VRRP_AUTH_PLAINTEXT)
        return utlSecretEqual(authData, vr->authData, VRRP_AUTH_DATA_SIZE) != 0;
    if (type == VRRP_AUTH_HMAC) {
        uint8_t digest[VRRP_DIGEST_SIZE];
        vrrpDigest(vr, message, count, digest);
        return utlSecretEqual(authData + VRRP_AUTH_DATA_SIZE, digest, VRRP_DIGEST_SIZE) != 0;
    }
    return true;
}

bool listed_f(const uint8_t *addresses, uint32_t count, uint32_t address)
{
    for (uint32_t i = 0; i < count; ++i)
        if (ipGet32(addresses + 4 * i) == address)
            return true;
    return false;
}

// Every address of the message is the router's, and every address of the
// router is in the message, in any order.
bool addressesMatch_f(const vrrpVrT *vr, const uint8_t *message)
{
    const uint32_t count = message[VRRP_MSG_COUNT];
    const uint8_t *addresses = message + VRRP_MSG_ADDRESSES;
    for (uint32_t i = 0; i < count; ++i)
        if (vrrpAddressOwned(vr, ipGet32(addresses + 4 * i)) == 0)
            return false;
    if (!listed_f(addresses, count, vr->primaryAddress))
        return false;
    for (const vrrpAddrNodeT *node = vr->addresses; node != nullptr; node = node->next)
        if (!listed_f(addresses, count, node->address))
            return false;
    return true;
}

void bad_f(vrrpVrT *vr, bool logged)
{
    ++vr->badAdverts;
    if (logged)
        vrrpLog(SOURCE_f, __LINE__, VRRP_LOG_BADAD, BAD_SEVERITY_f, "vrrp%u: Bad advertisement received and discarded",
                vr->vrid);
}

}  // namespace

void vrrpReceive(switchPktT *packet, uint32_t ipIntIndex)
{
    if (packet == nullptr)
        return;
    uint8_t datagram[DATAGRAM_MAX_f];
    const uint32_t length = datagramTake_f(packet, datagram);
    if (length <= VRRP_IP_HEADER_SIZE + VRRP_MSG_VRID)
        return;
    uint8_t *message = datagram + VRRP_IP_HEADER_SIZE;
    const uint32_t messageLength = length - VRRP_IP_HEADER_SIZE;
    const bool good = headerGood_f(datagram, message, messageLength);
    vrrpVrT *vr = vrrpVrGet(message[VRRP_MSG_VRID]);
    if (vr == nullptr)
        return;
    if (vr->debug != 0)
        vrrpPacketDump(datagram, length, vr->debugHandle, 0, vr->authType);
    if (!good || !authenticated_f(vr, message)) {
        bad_f(vr, true);
        return;
    }
    const ipIntT *ipInt = vrrpIpIntGet(vr);
    if (ipInt == nullptr || ipInt->index != ipIntIndex) {
        bad_f(vr, false);
        return;
    }
    if (!addressesMatch_f(vr, message) || message[VRRP_MSG_INTERVAL] * TENTHS_f != vr->advertInterval) {
        bad_f(vr, true);
        return;
    }
    vrrpStateMachine(VRRP_EVENT_ADVERT, vr->vrid, message[VRRP_MSG_PRIORITY], ipHdrSource(datagram));
    ++vr->goodAdverts;
}
