// Starting and stopping the relay: the registration of UDP port 67, which
// the relay shares with the DHCP server, so only one of them runs.
#include "bootpint.h"
#include "dhcp.h"
#include "ip.h"

namespace {

constexpr const char *PORT_OWNER_f = "BOOTP";

uint32_t start_f()
{
    bootp_g.counters = bootpCountersT{};
    if (bootp_g.udpRegistration != nullptr)
        return BOOTP_OK;
    if (dhcpServerIsEnabled() != 0)
        return BOOTP_DHCP_SERVER_ENABLED;
    ipUdpPortT *port = ipUdpOpen(bootpRelayReceive, DHCP_SERVER_PORT, DHCP_SERVER_PORT, PORT_OWNER_f);
    if (port == nullptr)
        return BOOTP_NO_UDP_PORT;
    bootp_g.udpRegistration = port;
    return BOOTP_OK;
}

uint32_t stop_f()
{
    if (ipUdpClose(bootp_g.udpRegistration) == 0)
        return BOOTP_UDP_CLOSE_FAILED;
    bootp_g.udpRegistration = nullptr;
    return BOOTP_OK;
}

}  // namespace

uint32_t bootpRelayEnable(uint32_t on)
{
    const uint32_t wanted = on != 0 ? 1 : 0;
    if (wanted == bootp_g.relayEnabled)
        return wanted != 0 ? BOOTP_ALREADY_ENABLED : BOOTP_ALREADY_DISABLED;
    const uint32_t status = wanted != 0 ? start_f() : stop_f();
    if (status != BOOTP_OK)
        return status;
    bootp_g.relayEnabled = static_cast<uint16_t>(wanted);
    return BOOTP_OK;
}
