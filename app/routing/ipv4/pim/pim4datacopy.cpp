// Copies of a multicast datagram the router forwards in software out of a
// PIM interface: a decapsulated Register's inner packet, or a packet
// another multicast routing protocol hands over.
#include "ipgbytes.h"
#include "ipgigmp.h"
#include "ipgip.h"
#include "ipgoutput.h"
#include "ipgpktinfo.h"
#include "ipgutl.h"
#include "mono.h"
#include "pim4int.h"

namespace {

constexpr uint32_t IP_HEADER_MIN_f = 20;

}  // namespace

uint32_t pim4DatagramForwardable(const uint8_t *ip, uint32_t length)
{
    if (length < IP_HEADER_MIN_f)
        return 0;
    const uint32_t header = (ip[0] & 0x0Fu) * 4;
    const uint32_t total = ipGet16(ip + 2);
    if (ip[0] >> 4 != 4 || header < IP_HEADER_MIN_f || total < header || total > length || ip[8] <= 1)
        return 0;
    return total;
}

void pim4DataCopySend(const pim4InterfaceT *pimInt, uint32_t group, const uint8_t *datagram, uint32_t length)
{
    ipIntT *ipInt = ipIntGet(pimInt->ifIndex);
    if (ipInt == nullptr)
        return;
    switchPktT *packet = ipPktFromData(datagram, length);
    if (packet == nullptr)
        return;
    uint8_t *ip = packet->data;
    --ip[8];
    ipPut16(ip + 10, 0);
    ipPut16(ip + 10, ipChecksum(ip, (ip[0] & 0x0Fu) * 4));
    ipPktInfo(packet)->txIpIndex = pimInt->ifIndex;
    ipPktInfo(packet)->txLogInt = pimInt->logIntNumber;
    if (ipIntGetVid(pimInt->ifIndex) == 0) {
        ipMcastOutput(ipInt, packet, pimInt->dlci);
        return;
    }
    switchPortMapT ports = pimInt->nbrPortMap;
    if (const switchPortMapT *listeners = igmpGroupPortMapGet(pimInt->ifIndex, group); listeners != nullptr)
        switchPortMapMerge(listeners, &ports);
    if (switchPortMapIsEmpty(&ports) != 0) {
        monoAppBufferChainFree(packet);
        return;
    }
    ipMcastOutputPortMap(ipInt, packet, 0, &ports);
}
