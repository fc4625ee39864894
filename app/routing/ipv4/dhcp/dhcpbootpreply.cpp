// The BOOTP reply: the address of the client's entry, the boot fields and
// the vendor options of its policy chain, sent to the client or back to
// the relay agent that forwarded the request.
#include <algorithm>
#include <cstring>

#include "dhcpint.h"
#include "ip.h"
#include "ipgbytes.h"
#include "mono.h"

namespace {

constexpr uint32_t RUNNING_START_f = 4;  // the cookie
constexpr uint8_t VENDOR_CODE_LAST_f = 49;

}  // namespace

void dhcpBootpReplySend(const uint8_t *request, dhcpEntryT *entry, uint32_t, uint32_t, uint32_t)
{
    auto *buffer = static_cast<uint8_t *>(monoAppBufferTryGet());
    if (buffer == nullptr)
        return;
    const dhcpPolicyT *policy = entry->policy;
    uint8_t *reply = buffer + DHCP_REPLY_OFFSET;
    std::memset(reply, 0, DHCP_REPLY_BOOTP_MIN);
    reply[DHCP_OFF_OP] = DHCP_OP_REPLY;
    reply[DHCP_OFF_HTYPE] = entry->hardwareType;
    reply[DHCP_OFF_HLEN] = entry->hardwareLength;
    std::memcpy(reply + DHCP_OFF_XID, request + DHCP_OFF_XID, 4);
    std::memcpy(reply + DHCP_OFF_CIADDR, request + DHCP_OFF_CIADDR, 4);
    ipPut32(reply + DHCP_OFF_YIADDR, entry->address);
    std::memcpy(reply + DHCP_OFF_GIADDR, request + DHCP_OFF_GIADDR, 4);
    std::memcpy(reply + DHCP_OFF_CHADDR, entry->hardwareAddress,
                std::min<uint32_t>(entry->hardwareLength, DHCP_CHADDR_SIZE));
    dhcpReplyBootFieldsPut(reply, policy);
    ipPut32(reply + DHCP_OFF_COOKIE, DHCP_MAGIC_COOKIE);
    uint32_t running = RUNNING_START_f;
    for (uint8_t code = 1; code <= VENDOR_CODE_LAST_f; ++code)
        dhcpReplyOptionAdd(reply, policy, code, &running, DHCP_REPLY_VENDOR_MAX);
    if (running < DHCP_REPLY_VENDOR_MAX)
        reply[DHCP_OFF_COOKIE + running++] = DHCP_OPT_END;
    const uint32_t length = std::max(DHCP_OFF_COOKIE + running, DHCP_REPLY_BOOTP_MIN);
    // A relay agent gets the reply unless the client already holds the
    // address and can be reached at it.
    const uint32_t giaddr = dhcpMessageWord(request, DHCP_OFF_GIADDR);
    const bool toRelay = giaddr != 0 && dhcpMessageWord(request, DHCP_OFF_CIADDR) != entry->address;
    if (entry->range != nullptr)
        ++entry->range->outBootp;
    ++dhcp_g.outBootp;
    ++dhcp_g.outMessages;
    ipUdpSend(reply, toRelay ? giaddr : entry->address, 0, 0, DHCP_SERVER_PORT,
              toRelay ? DHCP_SERVER_PORT : DHCP_CLIENT_PORT, 0, length, 1, nullptr);
    monoAppBufferFree(buffer);
}
