// The check of a reply's option 82 before the relay delivers it: its
// circuit identifier names a port of the VLAN it carries, its remote
// identifier is well formed and its subscriber identifier is the port's.
#include <cstring>

#include "bootpint.h"
#include "vlan.h"

namespace {

// The circuit identifier's port (`*port`, `*ifIndex`) when it is well
// formed and the port, which has an interface index, is in its VLAN.
bool circuitPasses_f(const uint8_t *circuit, absPortNumT *port, uint32_t *ifIndex)
{
    if (circuit == nullptr || circuit[1] != BOOTP_CIRCUIT_ID_SIZE || circuit[2] != 0 ||
        circuit[3] != BOOTP_CIRCUIT_ID_SIZE - 2)
        return false;
    *port = switchPortGetAbsPortNum(static_cast<uint32_t>(circuit[6]) << 8 | circuit[7]);
    if (switchPortGetIfIndex(*port, ifIndex) == 0 || *ifIndex == 0)
        return false;
    vlanKeyT key{};
    key.vid = (static_cast<uint32_t>(circuit[4]) << 8 | circuit[5]) & BOOTP_VID_MASK;
    switchPortMapT map{};
    switchPortMapClear(&map);
    switchPortMapAddPort(&map, *port);
    return vlanHasPortInMap(&key, &map) != 0;
}

bool remotePasses_f(const uint8_t *remote)
{
    return remote != nullptr && remote[1] == BOOTP_REMOTE_ID_SIZE && remote[2] == 0 &&
           remote[3] == BOOTP_REMOTE_ID_SIZE - 2;
}

bool subscriberPasses_f(const uint8_t *subscriber, uint32_t ifIndex)
{
    const char *own = bootpIfInfoSubscriberIdGet(ifIndex);
    if (subscriber == nullptr)
        return own == nullptr;
    const uint32_t length = subscriber[1];
    return length <= BOOTP_SUBSCRIBER_ID_MAX && own != nullptr && std::strlen(own) == length &&
           std::memcmp(own, subscriber + 2, length) == 0;
}

}  // namespace

uint32_t bootpOption82Check(uint32_t tag, const uint8_t *message, uint32_t length)
{
    bootpInfo("BOOTP_Relay_Info:");
    bootpInfo("[%x] Checking Reply...", tag, 8u);
    const uint8_t *option = bootpOption82Find(message, length);
    if (option == nullptr) {
        // One cut off by the message's end is there but cannot be read.
        if (bootpOption82CutOff(message, length) != nullptr) {
            bootpOption82Reason(BOOTP_REASON_CHECK_FAILED);
            return 0;
        }
        bootpOption82Reason(BOOTP_REASON_NO_OPTION82);
        return 1;
    }
    const auto limit = static_cast<uint32_t>(message + length - option);
    // A sub-option that runs past the option or the message fails the
    // check as a whole: nothing of the option is trusted.
    if (bootpOption82Valid(option, limit) == 0) {
        bootpOption82Reason(BOOTP_REASON_CHECK_FAILED);
        return 0;
    }
    absPortNumT port = 0;
    uint32_t ifIndex = 0;
    if (!circuitPasses_f(bootpSubOptionFind(option, limit, BOOTP_SUB_CIRCUIT_ID), &port, &ifIndex)) {
        bootpOption82Reason(BOOTP_REASON_CIRCUIT_ID);
        return 0;
    }
    if (!remotePasses_f(bootpSubOptionFind(option, limit, BOOTP_SUB_REMOTE_ID))) {
        bootpOption82Reason(BOOTP_REASON_REMOTE_ID);
        return 0;
    }
    if (!subscriberPasses_f(bootpSubOptionFind(option, limit, BOOTP_SUB_SUBSCRIBER_ID), ifIndex)) {
        bootpOption82Reason(BOOTP_REASON_SUBSCRIBER_ID);
        return 0;
    }
    bootpOption82Reason(BOOTP_REASON_CHECK_PASSED);
    return 1;
}
