// The ICMP error requests of the forwarding and ARP paths.
#include "ipgpkt.h"

namespace {

std::vector<ipIcmpErrorRequestT> requests_f;

}  // namespace

void ipIcmpErrorSend(const switchPktT *packet, uint32_t value, uint32_t code, uint32_t type)
{
    requests_f.push_back({packet, value, code, type});
}

std::vector<ipIcmpErrorRequestT> ipIcmpErrorSendTake()
{
    std::vector<ipIcmpErrorRequestT> taken;
    taken.swap(requests_f);
    return taken;
}
