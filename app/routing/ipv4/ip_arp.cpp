// The ARP entries of switch ports and stations, as the switch layer reaches them.
#include <cstring>

#include "ip.h"

namespace {

std::vector<ipArpMacVlanRequestT> macVlanRequests_f;

}  // namespace

void ipArpQueueDeleteBySwitchPort(uint32_t, uint32_t) {}

void ipArpDeleteByMacAndVlan(const uint8_t *mac, uint32_t vid)
{
    ipArpMacVlanRequestT request{};
    std::memcpy(request.mac, mac, sizeof request.mac);
    request.vid = vid;
    macVlanRequests_f.push_back(request);
}

std::vector<ipArpMacVlanRequestT> ipArpDeleteByMacAndVlanTake()
{
    std::vector<ipArpMacVlanRequestT> taken;
    taken.swap(macVlanRequests_f);
    return taken;
}
