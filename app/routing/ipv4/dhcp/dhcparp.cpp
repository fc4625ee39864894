// The ARP entry the server makes for a client that has no address yet, so
// that a reply sent to the client's new address reaches it.
#include "dhcpint.h"
#include "ipgarp.h"
#include "ipgip.h"

namespace {

constexpr uint32_t IP_INT_INDEX_LIMIT_f = 4095;

}  // namespace

uint32_t dhcpArpInject(const uint8_t *hardwareAddress, uint32_t address, uint32_t ipIntIndex, uint32_t logIntNumber,
                       uint32_t kind, uint32_t port)
{
    if (ipIntIndex >= IP_INT_INDEX_LIMIT_f)
        return 0;
    const ipIntT *ipInt = ipIntGet(ipIntIndex);
    if (ipInt == nullptr || ipInt->ifId == 0 || ipLogIntGet(ipIntIndex, logIntNumber) == nullptr)
        return 0;
    const ipArpEntryT *entry =
        ipIfIdType(ipInt->ifId) == IP_IF_TYPE_ETH
            ? ipArpAdd(hardwareAddress, address, ipIntIndex, logIntNumber, IP_ARP_HW_ETHERNET, kind, IP_ARP_NO_PORT,
                       IP_ARP_ADD_NO_HW)
            : ipArpAdd(hardwareAddress, address, ipIntIndex, logIntNumber, IP_ARP_HW_SWITCH_PORT, kind, port, 0);
    return entry != nullptr ? 1 : 0;
}
