// UDP port registrations: which owner's receive callback takes the
// datagrams of a local port.
#include <array>

#include "ip.h"

namespace {

std::array<ipUdpRegistrationT, IP_UDP_REGISTRATION_MAX> registrations_f{};

}  // namespace

ipUdpRegistrationT *ipUdpPortT(ipUdpReceiveT receive, uint16_t localPort, uint16_t remotePort,
                               const char *owner)
{
    if (receive == nullptr)
        return nullptr;
    ipUdpRegistrationT *free = nullptr;
    for (ipUdpRegistrationT &entry : registrations_f) {
        // The same owner opening again gets its registration back; a port
        // another owner or callback holds is not handed over.
        if (entry.used && entry.localPort == localPort)
            return entry.receive == receive && entry.owner == owner ? &entry : nullptr;
        if (!entry.used && free == nullptr)
            free = &entry;
    }
    if (free == nullptr)
        return nullptr;
    *free = {receive, localPort, remotePort, owner, 0, true};
    return free;
}

uint32_t ipUdpClose(ipUdpRegistrationT *registration)
{
    for (ipUdpRegistrationT &entry : registrations_f) {
        if (&entry == registration && entry.used) {
            entry = {};
            return 1;
        }
    }
    return 0;
}

uint32_t ipUdpDeliver(const uint8_t *data, uint32_t length, uint32_t source, uint32_t destination,
                      uint16_t sourcePort, uint16_t destinationPort)
{
    for (const ipUdpRegistrationT &entry : registrations_f) {
        if (entry.used && entry.localPort == destinationPort)
            return entry.receive(data, length, source, destination, sourcePort, destinationPort);
    }
    return 0;
}

uint32_t ipUdpPortFind(uint16_t localPort)
{
    for (const ipUdpRegistrationT &entry : registrations_f)
        if (entry.used && entry.localPort == localPort)
            return 1;
    return 0;
}

uint32_t ipUdpRegistrationCountGet()
{
    uint32_t count = 0;
    for (const ipUdpRegistrationT &entry : registrations_f)
        count += entry.used ? 1 : 0;
    return count;
}
