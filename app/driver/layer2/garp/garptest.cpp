// The self tests' dispatch and test 1: one GVRP message built as the
// default application would send it, dumped, and handed to the receive
// path as if the port had received it.
#include "garptest.h"

#include <cstring>

#include "mono.h"

namespace {

constexpr uint32_t OUT = GARP_OUTPUT_DEFAULT;
constexpr uint8_t GVRP_TYPE = 1;
// Addresses, tag and 802.3 length in front of the LLC header.
constexpr uint32_t LINK_HEADER = 18;
constexpr const char *DEFAULT_APPLICATION = "default";

}  // namespace

void garpTestDispatch(uint32_t test, uint32_t value, absPortNumT port, uint32_t event)
{
    switch (test) {
    case GARP_TEST_PKT:
        garpTestPkt(value, port, event);
        break;
    case GARP_TEST_PDU:
        garpTestPduFunctions();
        break;
    case GARP_TEST_GVD:
        garpTestGvdReorganise();
        break;
    case GARP_TEST_GID:
        garpTestGidReorganise();
        break;
    default:
        break;
    }
}

void garpTestPkt(uint32_t vid, absPortNumT port, uint32_t event)
{
    utlPrint(OUT, "\r\n\r\nSending GARP PDU packet to GARP module\r\n");
    utlPrint(OUT, "======================================\r\n");
    // Under MSTP the applications carry tree names: without "default" there
    // is nothing to loop the message through.
    garpApplicationT *app = garpAppFind(DEFAULT_APPLICATION);
    if (app == nullptr) {
        utlPrint(OUT, "garpTestPkt: GVRP application \"%s\" does not exist\r\n", DEFAULT_APPLICATION);
        return;
    }
    switchPktT *packet = nullptr;
    if (garpPduCreate(GARP_KIND_GVRP, 0, port, &packet) == 0) {
        utlPrint(OUT, "garpTestPkt: failed to init packet\r\n");
        return;
    }
    const garpMsgT msg{GVRP_TYPE, static_cast<uint8_t>(event), static_cast<uint16_t>(vid)};
    if (garpPduWriteMsg(app, packet, &msg) == 0) {
        utlPrint(OUT, "garpTestPkt: failed to write message\r\n");
        monoAppBufferFree(packet);
        return;
    }
    garpPduFinish(packet);
    garpPduHexPrint(app, packet->data, packet->length, port, GARP_DIRECTION_TX);
    garpPduDecodePrint(app, packet->data, packet->length, port, GARP_DIRECTION_TX, 0);
    // As the VLAN layer delivers a frame: the destination in the received
    // address, the cursor at the LLC header.
    std::memcpy(packet->dstMac, garpGvrpAddress, 6);
    packet->data += LINK_HEADER;
    packet->length = static_cast<uint16_t>(packet->length - LINK_HEADER);
    utlPrint(OUT, "\r\nCalling garpRxPktPort() ...\r\n\r\n");
    garpRxPktPort(packet, port);
}
