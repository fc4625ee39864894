// Test 2: thirteen hand-made PDU bodies, each written after the protocol
// identifier of one PDU header, dumped, format-checked and, when well
// formed, decoded and read message by message. The application the test
// reads with is its own, kept out of the application list, so a live
// application (even one of an instance named like the test's) is never
// touched.
#include "garptest.h"

#include <cstring>

#include "mono.h"

namespace {

constexpr uint32_t OUT = GARP_OUTPUT_DEFAULT;
constexpr const char *TEST_APPLICATION = "TestPdu";
constexpr uint32_t LLC_AND_PROTOCOL = 5;
constexpr absPortNumT TEST_PORT = 0;

struct pduCaseT {
    uint8_t bytes;
    uint8_t octets[11];
};

// The octets after the protocol identifier, by case.
constexpr pduCaseT cases_f[] = {
    {2, {0x00, 0x00}},
    {3, {0x01, 0x00, 0x00}},
    {3, {0xFF, 0x00, 0x00}},
    {5, {0x01, 0x02, 0x00, 0x00, 0x00}},
    {5, {0x01, 0x00, 0x00, 0x00, 0x00}},
    {5, {0x01, 0x01, 0x00, 0x00, 0x00}},
    {5, {0x01, 0xCC, 0x00, 0x00, 0x00}},
    {5, {0x01, 0x02, 0xED, 0x00, 0x00}},
    {5, {0x00, 0x02, 0x00, 0x00, 0x00}},
    {7, {0x01, 0x04, 0x01, 0xF0, 0x00, 0x00, 0x00}},
    {7, {0x01, 0x03, 0x01, 0xF0, 0x00, 0x00, 0x00}},
    {9, {0x01, 0x06, 0x01, 0x03, 0x04, 0x05, 0x06, 0x00, 0x00}},
    {11, {0x01, 0x04, 0x01, 0x02, 0x01, 0x04, 0x04, 0x03, 0x02, 0x00, 0x00}},
};

// The message area back to just after the protocol identifier, the case's
// octets written there and the 802.3 length set to cover them.
void caseWrite_f(switchPktT *packet, const pduCaseT &pduCase)
{
    std::memcpy(packet->data + GARP_PDU_HEADER, pduCase.octets, pduCase.bytes);
    packet->length = static_cast<uint16_t>(GARP_PDU_HEADER + pduCase.bytes);
    packet->totalLength = packet->length;
    const uint32_t length8023 = LLC_AND_PROTOCOL + pduCase.bytes;
    packet->data[GARP_OFF_LENGTH] = static_cast<uint8_t>(length8023 >> 8);
    packet->data[GARP_OFF_LENGTH + 1] = static_cast<uint8_t>(length8023);
}

}  // namespace

void garpTestPduFunctions()
{
    garpApplicationT *app = garpGvrApplicationCreate(TEST_APPLICATION);
    utlPrint(OUT, "\r\n\r\nTesting GARP PDU handling functions\r\n");
    utlPrint(OUT, "===================================\r\n");
    switchPktT *packet = nullptr;
    if (garpPduCreate(GARP_KIND_GVRP, 0, TEST_PORT, &packet) != 0) {
        uint32_t number = 0;
        for (const pduCaseT &pduCase : cases_f) {
            caseWrite_f(packet, pduCase);
            const garpPduViewT view = garpPduViewMake(packet->data, packet->length);
            garpTestPduCase(++number, app, packet, &view);
        }
        monoAppBufferFree(packet);
    }
    garpGvrApplicationDestroy(app);
}

void garpTestPduCase(uint32_t caseNumber, garpApplicationT *app, const switchPktT *packet,
                     const garpPduViewT *pdu)
{
    utlPrint(OUT, "\r\nCase %u:\r\n", caseNumber);
    utlPrint(OUT, caseNumber >= 10 ? "--------\r\n" : "-------\r\n");
    garpPduHexPrint(app, packet->data, packet->length, TEST_PORT, GARP_DIRECTION_RX);
    if (garpPduFormatCheck(pdu) == 0) {
        utlPrint(OUT, "\r\nFormat = BAD\r\n");
        return;
    }
    garpPduDecodePrint(app, packet->data, packet->length, TEST_PORT, GARP_DIRECTION_RX, 0);
    utlPrint(OUT, "\r\nFormat = GOOD. Reading attributes from PDU ...\r\n");
    garpPduReaderT reader{};
    garpPduReaderInit(&reader, pdu);
    garpMsgT msg{};
    while (garpPduReadMsg(app, &reader, &msg) != 0) {
        if (reader.badType != 0)
            utlPrint(OUT, "Bad Attribute Type\r\n");
        else if (reader.badAttribute != 0)
            utlPrint(OUT, "Bad Attribute Length\r\n");
        else if (reader.badEvent != 0)
            utlPrint(OUT, "Bad Attribute Event\r\n");
        else
            utlPrint(OUT, "Attribute Good!\r\n");
    }
}

uint32_t garpPduReadMsg(garpApplicationT *app, garpPduReaderT *reader, garpMsgT *msg)
{
    if (garpGvrReadMsg(app, reader, msg) == 0)
        return 0;
    if (reader->badType == 0 && msg->event < GARP_PDU_EVENTS)
        ++app->counters.rxMsg[msg->event];
    return 1;
}
