// Probe records: one for each request whose address is being probed or has
// been offered, on the module's probe queue in the order they were made and
// tied to their entry, with a copy of the request so that the answer can
// go out when the probe ends.
#include <cstring>

#include "dhcpint.h"
#include "mono.h"

namespace {

dhcpProbeT *probeOf_f(utlQueueT *links)
{
    return reinterpret_cast<dhcpProbeT *>(links);
}

bool belongsTo_f(const dhcpProbeT *probe, const dhcpClientKeyT *key)
{
    const dhcpClientKeyT &own = probe->clientKey;
    return own.clientIdLength == key->clientIdLength && own.clientIdType == key->clientIdType &&
           own.clientIdLength <= DHCP_CLIENT_ID_MAX &&
           std::memcmp(own.clientId, key->clientId, own.clientIdLength) == 0;
}

dhcpProbeT *find_f(const dhcpClientKeyT *key)
{
    for (utlQueueT *at = dhcp_g.probeQueue.next; at != nullptr && at != &dhcp_g.probeQueue; at = at->next) {
        if (belongsTo_f(probeOf_f(at), key))
            return probeOf_f(at);
    }
    return nullptr;
}

}  // namespace

dhcpProbeT *dhcpProbeCreate(uint32_t kind, const uint8_t *request, uint32_t udpLength, dhcpEntryT *entry,
                            uint32_t lease, const dhcpClientKeyT *key, uint32_t ipIntIndex, uint32_t logIntNumber,
                            uint32_t port)
{
    constexpr uint32_t UDP_HEADER = 8;
    if (request == nullptr || entry == nullptr || key == nullptr || udpLength <= UDP_HEADER ||
        udpLength > DHCP_UDP_LENGTH_MAX)
        return nullptr;
    // Requests from the wire make these: at the pool's record floor the
    // request goes unanswered rather than taking the unit's last buffers.
    auto *copy = static_cast<uint8_t *>(monoAppBufferGetAbove(monoAppBufferRecordFloorGet(), false));
    if (copy == nullptr)
        return nullptr;
    auto *probe = static_cast<dhcpProbeT *>(utlFreeListGetZeroed(&dhcp_g.probeList));
    if (probe == nullptr) {
        monoAppBufferFree(copy);
        return nullptr;
    }
    std::memcpy(copy, request, udpLength - UDP_HEADER);
    probe->kind = kind;
    probe->request = copy;
    probe->requestLength = static_cast<uint16_t>(udpLength);
    probe->entry = entry;
    probe->lease = lease;
    probe->clientKey = *key;
    probe->ipIntIndex = ipIntIndex;
    probe->logIntNumber = logIntNumber;
    probe->port = port;
    entry->probe = probe;
    utlQueueAppend(&dhcp_g.probeQueue, &probe->links);
    return probe;
}

void dhcpProbeRelease(dhcpProbeT *probe)
{
    if (probe == nullptr)
        return;
    utlQueueRemove(&probe->links);
    if (probe->entry != nullptr && probe->entry->probe == probe)
        probe->entry->probe = nullptr;
    if (probe->request != nullptr)
        monoAppBufferFree(probe->request);
    utlFreeListPut(&dhcp_g.probeList, probe);
}

uint32_t dhcpProbeActive(const dhcpClientKeyT *key)
{
    return find_f(key) != nullptr ? 1 : 0;
}

dhcpEntryT *dhcpProbeFindEntry(const dhcpClientKeyT *key)
{
    const dhcpProbeT *probe = find_f(key);
    return probe != nullptr ? probe->entry : nullptr;
}
