// Sending SNMP messages by UDP.
#include "ip.h"
#include "snmp_agent.h"
#include "snmp_request.h"
#include "snmp_send.h"
#include "snmp_stats.h"
#include "snmpstk.h"
#include "sysmod.h"

uint32_t snmpSendMessage(uint32_t destination, uint16_t destinationPort, uint32_t source,
                         uint16_t sourcePort, const uint8_t *data, uint32_t length)
{
    if (data == nullptr || length == 0 || length > IP_UDP_DATA_MAX)
        return 0;
    ++snmpCounters_g.snmpOutPkts;
    // A stacked unit without IP has the units with IP send it.
    if (stkApiIsEnabled() && ipIsEnabled() == 0)
        return snmpStkSendMessage(destination, destinationPort, source, sourcePort, data, length);
    return ipUdpSend(data, destination, 0, 0, sourcePort, destinationPort, source, length, 1,
                     nullptr);
}

void snmpAnswerSend(const snmpRequestT *request, const uint8_t *data, uint32_t length)
{
    if (request == nullptr)
        return;
    uint32_t source = request->destinationAddress;
    if (snmpSourceInterfaceIsSet(request->version) != 0) {
        const uint32_t local = snmpSourceInterfaceGet(request->version);
        if (local != 0)
            source = local;
    }
    snmpSendMessage(request->sourceAddress, static_cast<uint16_t>(request->sourcePort), source,
                    SNMP_AGENT_PORT, data, length);
}
