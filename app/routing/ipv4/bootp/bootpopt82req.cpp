// Option 82 of a request that arrived on a VLAN interface: a request from
// another relay goes on as it is, one claiming the switch's own giaddr is
// refused, a client's own option is accepted only on a trusted port and
// then dropped, kept or replaced by policy, and the switch's option is
// inserted.
#include <cstring>

#include "bootpint.h"
#include "dhcpint.h"
#include "ipgip.h"
#include "ipgutl.h"

namespace {

// The client's option 82 on the port: 1 to go on to the insertion, 2 to
// relay unchanged, 0 to drop.
constexpr uint32_t DROP_f = 0;
constexpr uint32_t INSERT_f = 1;
constexpr uint32_t KEEP_f = 2;

uint32_t clientOption_f(uint32_t tag, uint8_t *message, uint32_t *length, const uint8_t *option, absPortNumT port)
{
    uint32_t ifIndex = 0;
    if (switchPortGetIfIndex(port, &ifIndex) == 0 || ifIndex == 0 || bootpIfInfoTrustedGet(ifIndex) == 0) {
        bootpOption82Reason(BOOTP_REASON_UNTRUSTED_PORT);
        return DROP_f;
    }
    // Kept or replaced, the client's option must be whole: one whose
    // sub-options run past it or the message is refused.
    if (bootpOption82Valid(option, static_cast<uint32_t>(message + *length - option)) == 0) {
        bootpOption82Reason(BOOTP_REASON_CHECK_FAILED);
        return DROP_f;
    }
    switch (bootp_g.option82Policy) {
    case BOOTP_POLICY_DROP:
        bootpOption82Reason(BOOTP_REASON_REFORWARD_POLICY);
        return DROP_f;
    case BOOTP_POLICY_KEEP:
        return KEEP_f;
    case BOOTP_POLICY_REPLACE:
        // The client's option need not be last: the options behind it stay.
        return bootpOption82Remove(tag, message, length) != 0 ? INSERT_f : DROP_f;
    default:
        return DROP_f;
    }
}

}  // namespace

uint32_t bootpOption82Request(uint32_t tag, uint8_t *message, uint32_t *length, uint32_t ipIntIndex,
                              uint32_t logIntNumber, absPortNumT port)
{
    bootpInfo("BOOTP_Relay_Info:");
    bootpInfo("[%x] Processing Request (length %u)\r\n", tag, 8u, *length);
    const uint32_t giaddr = dhcpMessageWord(message, DHCP_OFF_GIADDR);
    if (giaddr != 0) {
        if (ipAddressIsOwn(giaddr) != 0) {
            bootpOption82Reason(BOOTP_REASON_SPOOFED_GIADDR);
            return 0;
        }
        return 1;
    }
    const uint8_t *option = bootpOption82Find(message, *length);
    if (option == nullptr)
        option = bootpOption82CutOff(message, *length);  // refused like any client's option that is not whole
    if (option != nullptr) {
        const uint32_t verdict = clientOption_f(tag, message, length, option, port);
        if (verdict != INSERT_f)
            return verdict == KEEP_f ? 1 : 0;
    }
    bootpOption82InfoT info{};
    info.port = port;
    info.interfaceId = ipLogIntGetIfId(ipIntIndex, logIntNumber);
    std::memcpy(info.remoteId, switchGetMacAddress(), sizeof info.remoteId);
    info.flags = BOOTP_O82_CIRCUIT_ID | BOOTP_O82_REMOTE_ID;
    uint32_t ifIndex = 0;
    const char *subscriber = switchPortGetIfIndex(port, &ifIndex) != 0 ? bootpIfInfoSubscriberIdGet(ifIndex) : nullptr;
    if (subscriber != nullptr) {
        std::strncpy(info.subscriberId, subscriber, BOOTP_SUBSCRIBER_ID_MAX);
        info.flags |= BOOTP_O82_SUBSCRIBER_ID;
    }
    // A request whose option does not fit goes on without one.
    bootpOption82Insert(tag, message, length, &info, (bootp_g.debugFlags & BOOTP_DEBUG_INFO) != 0 ? 1 : 0);
    return 1;
}
