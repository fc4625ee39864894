// DVMRP's messages in: the handler of IGMP type 0x13 with its checks, the
// neighbour of the sender found or made, the dispatch of the body by code,
// and the probe.
#include "dvmrpint.h"
#include "ipgbytes.h"
#include "ipgigmp.h"
#include "ipgip.h"

namespace {

constexpr uint32_t IF_INDEX_MAX_f = 4095;
constexpr uint32_t ADDRESS_BYTES_f = 4;
constexpr uint8_t MAJOR_REPORTS_REFRESH_f = 10;  // senders from this version keep neighbours alive by reports

// The sender of a message with no neighbour record: a probe, or a report
// from a sender whose reports stand in for probes, makes one; nullptr
// when the message is dropped.
dvmrpNeighbourT *unknownSender_f(dvmrpInterfaceT *interface, uint32_t source, uint8_t code, uint8_t major,
                                 uint32_t port, uint8_t capabilities)
{
    const bool makes = code == DVMRP_CODE_PROBE || (code == DVMRP_CODE_REPORT && major >= MAJOR_REPORTS_REFRESH_f);
    if (!makes) {
        dvmrpCountBad(interface, DVMRP_KIND_TOTAL);
        dvmrpDebug("\r\nDVMRP>>ReceivePkt>>Packet from unknow neighbour.\r\n");
        return nullptr;
    }
    dvmrpNeighbourT *neighbour = dvmrpNeighbourAdd(interface, source, port, capabilities);
    dvmrpSendProbe(interface);
    if (neighbour != nullptr && (neighbour->capabilities & DVMRP_CAP_OLD) != 0)
        dvmrpSendReport(neighbour, 1);
    return neighbour;
}

void dispatch_f(uint8_t code, const uint8_t *body, uint32_t length, dvmrpInterfaceT *interface,
                dvmrpNeighbourT *neighbour, uint32_t port, uint8_t capabilities)
{
    switch (code) {
    case DVMRP_CODE_PROBE:
        dvmrpRcvProbe(body, length, interface, neighbour, port, capabilities);
        break;
    case DVMRP_CODE_REPORT:
        dvmrpRcvReport(body, length, interface, neighbour);
        break;
    case DVMRP_CODE_PRUNE:
        dvmrpRcvPrune(body, length, interface, neighbour);
        break;
    case DVMRP_CODE_GRAFT:
        dvmrpRcvGraft(body, length, interface, neighbour);
        break;
    case DVMRP_CODE_GRAFT_ACK:
        dvmrpRcvGraftack(body, length, interface, neighbour);
        break;
    default:
        break;  // the other codes of the protocol are accepted and have no effect here
    }
}

}  // namespace

void dvmrpCountReceived(dvmrpInterfaceT *interface, uint32_t kind) { ++interface->counters.received[kind]; }

void dvmrpCountBad(dvmrpInterfaceT *interface, uint32_t kind)
{
    ++interface->counters.receivedBad[kind];
    if (kind != DVMRP_KIND_TOTAL)
        ++interface->counters.receivedBad[DVMRP_KIND_TOTAL];
}

void dvmrpReceivePkt(uint32_t ifIndex, uint32_t logIntNumber, int32_t port, switchPktT *packet, uint32_t igmpLength)
{
    const uint32_t source = igmpPacketSource(packet);
    if (ipAddressPtIsOwn(&source) != 0) {
        dvmrpDebug("\r\nDVMRP>>ReceivePkt>>Ignore our own packet!\r\n");
        return;
    }
    if (ifIndex > IF_INDEX_MAX_f || igmpLength < DVMRP_HEADER_LENGTH || igmpLength > packet->length)
        return;
    const auto arrivalPort = static_cast<uint32_t>(port);
    dvmrpInterfaceT *interface = dvmrpInterfaceFind(ifIndex, logIntNumber, arrivalPort);
    if (interface == nullptr) {
        dvmrpDebug("\r\nDVMRP>>ReceivePkt>>Packet from an interface not support DVMRP\r\n");
        return;
    }
    dvmrpCountReceived(interface, DVMRP_KIND_TOTAL);
    const uint8_t *message = packet->data;
    const uint8_t code = message[1];
    if (code < DVMRP_CODE_PROBE || code > DVMRP_CODE_MAX) {
        dvmrpCountBad(interface, DVMRP_KIND_TOTAL);
        dvmrpDebug("\r\nDVMRP>>ReceivePkt>>DVMRP unsupported code, %u from source %I\r\n",
                   static_cast<uint32_t>(code), source, 0u);
        return;
    }
    const uint8_t major = message[7];
    const uint8_t capabilities = dvmrpCapabilitiesCompute(message[5], message[6], major);
    dvmrpNeighbourT *neighbour = dvmrpNeighbourFind(interface, source);
    if (neighbour == nullptr) {
        neighbour = unknownSender_f(interface, source, code, major, arrivalPort, capabilities);
        if (neighbour == nullptr)
            return;
    } else if (code == DVMRP_CODE_REPORT && major >= MAJOR_REPORTS_REFRESH_f) {
        dvmrpNeighbourRefresh(neighbour, 0);
    }
    dispatch_f(code, message + DVMRP_HEADER_LENGTH, igmpLength - DVMRP_HEADER_LENGTH, interface, neighbour,
               arrivalPort, capabilities);
    // The body's handling may have let the sender go: found again.
    neighbour = dvmrpNeighbourFind(interface, source);
    if (neighbour == nullptr || neighbour->port == arrivalPort)
        return;
    const uint32_t oldPort = neighbour->port;
    neighbour->port = arrivalPort;
    dvmrpFwdNeighbourMoved(neighbour, oldPort, arrivalPort);
}

void dvmrpRcvProbe(const uint8_t *body, uint32_t length, dvmrpInterfaceT *interface, dvmrpNeighbourT *neighbour,
                   uint32_t port, uint8_t capabilities)
{
    dvmrpCountReceived(interface, DVMRP_KIND_PROBE);
    if (dvmrpInterfaceIsFrameRelay(interface) != 0)
        dvmrpDebugIf(interface, DVMRP_DEBUG_PROBE,
                     "\r\nDVMRP>>Debug>>Receive PROBE from neighbour %I on interface %j\r\n dlc=%u",
                     neighbour->address, 0u, ipIntGetIfId(interface->ifIndex), interface->logIntNumber, 0,
                     interface->dlci);
    else
        dvmrpDebugIf(interface, DVMRP_DEBUG_PROBE,
                     "\r\nDVMRP>>Debug>>Receive PROBE from neighbour %I on interface %j\r\n", neighbour->address,
                     0u, ipIntGetIfId(interface->ifIndex), interface->logIntNumber, 0);
    if (length < ADDRESS_BYTES_f) {
        dvmrpDebug("\r\nDVMRP>>RcvProbe>>Too short datalen (%u) to get generation id\r\n", length);
        dvmrpCountBad(interface, DVMRP_KIND_PROBE);
        return;
    }
    uint32_t offset = 0;
    uint32_t generationId = 0;
    if ((neighbour->capabilities & DVMRP_CAP_GENID) != 0) {
        generationId = ipGet32(body);
        offset = ADDRESS_BYTES_f;
    }
    dvmrpNeighbourRefresh(neighbour, generationId);
    const uint32_t own = dvmrpInterfaceAddress(interface);
    for (; offset < length; offset += ADDRESS_BYTES_f) {
        if (length - offset < ADDRESS_BYTES_f) {
            dvmrpDebug("\r\nDVMRP>>RcvProbe>>Too short datalen (%u) to get a neighbour\r\n", length - offset);
            dvmrpCountBad(interface, DVMRP_KIND_PROBE);
            return;
        }
        const uint32_t listed = ipGet32(body + offset);
        if (listed == own) {
            const uint32_t wasTwoWay = neighbour->twoWay;
            neighbour->twoWay = 1;
            if (wasTwoWay == 0)
                dvmrpSendReport(neighbour, 1);
        } else if (ipAddressPtIsOwn(&listed) == 0 && dvmrpNeighbourFind(interface, listed) == nullptr) {
            // A router the sender hears that this one has not heard yet.
            if (dvmrpNeighbourAdd(interface, listed, port, capabilities) != nullptr)
                dvmrpSendProbe(interface);
        }
    }
}
