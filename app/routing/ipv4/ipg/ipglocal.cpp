// Local delivery of IPv4 datagrams addressed to the router, by protocol.
#include "ipglocal.h"

#include "ipgoutput.h"
#include "tcp.h"

namespace {

uint32_t inDelivers_f = 0;
uint32_t unknownProtos_f = 0;

}  // namespace

void ipLocalDeliver(switchPktT *packet)
{
    if (packet->length >= 20 && packet->data[9] == IP_PROTOCOL_TCP) {
        ++inDelivers_f;
        tcpInputEnqueue(packet);
        return;
    }
    ++unknownProtos_f;
    monoAppBufferChainFree(packet);
}

uint32_t ipInDeliversGet()
{
    return inDelivers_f;
}

void ipInDeliversAdd()
{
    ++inDelivers_f;
}

uint32_t ipInUnknownProtosGet()
{
    return unknownProtos_f;
}
