// LACP's receive entry in the in-process switch (board 255, 24 ports, LACP
// module started, LACP enabled): the receive checks as a table of frames,
// each one counted as received or invalid on its port, a short frame
// refused before any field past its end is read, the dump of a received
// frame, and the port the debug output names.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "lacp_unit.h"
#include "lacpcmdint.h"

namespace {

using LacpRx = lacpUnitTest;

TEST_F(LacpRx, ChecksCountEachFrameAsReceivedOrInvalid)
{
    struct caseT {
        const char *name;
        std::function<void(std::vector<uint8_t> &)> change;
        uint32_t bytes;
        bool valid;
    };
    const caseT cases[] = {
        {"sound, full length", [](std::vector<uint8_t> &) {}, LACP_PDU_SIZE, true},
        {"up to the terminator length (78 bytes)", [](std::vector<uint8_t> &) {}, 78, true},
        {"one byte short of the terminator length (77 bytes)", [](std::vector<uint8_t> &) {}, 77, false},
        {"header only", [](std::vector<uint8_t> &) {}, 20, false},
        {"terminator length 1", [](std::vector<uint8_t> &f) { f[LACP_OFF_TERMINATOR_LEN] = 1; }, LACP_PDU_SIZE,
         false},
        {"version 2", [](std::vector<uint8_t> &f) { f[LACP_OFF_VERSION] = 2; }, LACP_PDU_SIZE, true},
        {"subtype 2 (marker)", [](std::vector<uint8_t> &f) { f[LACP_OFF_SUBTYPE] = 2; }, LACP_PDU_SIZE, false},
        {"actor information length 19", [](std::vector<uint8_t> &f) { f[LACP_OFF_ACTOR_LEN] = 19; },
         LACP_PDU_SIZE, false},
        {"collector length 0", [](std::vector<uint8_t> &f) { f[LACP_OFF_COLLECTOR_LEN] = 0; }, LACP_PDU_SIZE,
         false},
    };
    lacpPortT *record = Record(5);
    ASSERT_NE(record, nullptr);
    for (const caseT &c : cases) {
        std::vector<uint8_t> frame = Pdu();
        c.change(frame);
        const uint32_t received = record->pdusReceived;
        const uint32_t invalid = record->pdusInvalid;
        Receive(frame, c.bytes, 5);
        EXPECT_EQ(record->pdusReceived - received, c.valid ? 1u : 0u) << c.name;
        EXPECT_EQ(record->pdusInvalid - invalid, c.valid ? 0u : 1u) << c.name;
        if (c.valid) {
            EXPECT_EQ(std::memcmp(record->partnerSystem, PARTNER_MAC, 6), 0) << c.name;
            EXPECT_EQ(record->partnerPortNumber, 7u) << c.name;
        }
    }
}

TEST_F(LacpRx, AShortFrameLeavesThePartnerAsItWas)
{
    // A frame cut before its terminator, whose buffer still holds another
    // partner's information past the cut, changes nothing it would have read.
    lacpPortT *record = Record(6);
    ASSERT_NE(record, nullptr);
    const uint16_t partnerPort = record->partnerPortNumber;
    std::vector<uint8_t> frame = Pdu();
    Receive(frame, 60, 6);
    EXPECT_EQ(record->pdusInvalid, 1u);
    EXPECT_EQ(record->pdusReceived, 0u);
    EXPECT_EQ(record->partnerPortNumber, partnerPort);
    EXPECT_NE(std::memcmp(record->partnerSystem, PARTNER_MAC, 6), 0);
}

// The hex digits after the dump's heading and the line breaks among them.
void DumpShape(const std::string &dump, uint32_t *digits, uint32_t *breaks)
{
    *digits = *breaks = 0;
    const size_t body = dump.find(": ");
    ASSERT_NE(body, std::string::npos) << dump;
    for (size_t at = body + 2; at < dump.size(); ++at) {
        if (std::isxdigit(static_cast<unsigned char>(dump[at])) != 0)
            ++*digits;
        if (dump.compare(at, 2, "\r\n") == 0)
            ++*breaks;
    }
}

TEST_F(LacpRx, TheDumpShowsTheWireFrameInFourLinesAndNoMoreThanItHolds)
{
    const std::vector<uint8_t> frame = Pdu();
    char text[2048] = {};
    lacpPktDumpFormat(frame.data(), LACP_PDU_SIZE, Port(5), LACP_DIRECTION_RX, text, sizeof text);
    uint32_t digits = 0;
    uint32_t breaks = 0;
    DumpShape(text, &digits, &breaks);
    EXPECT_EQ(digits, 124u * 2) << "124 bytes: the frame without its tag" << text;
    EXPECT_EQ(breaks, 3u) << "four lines" << text;
    // A short frame: the dump stops at its last byte (20 bytes, the tag's 4 left out).
    char shortText[2048] = {};
    lacpPktDumpFormat(frame.data(), 20, Port(5), LACP_DIRECTION_RX, shortText, sizeof shortText);
    DumpShape(shortText, &digits, &breaks);
    EXPECT_EQ(digits, 16u * 2) << shortText;
    // On the debug options, the frames and machines of port 5 are port 5's.
    EXPECT_EQ(std::string(text).rfind("\r\nLACP Port5 Rx: ", 0), 0u) << text;
    lacpDebugEnable(SWITCH_CONSOLE, LACP_DEBUG_OPT_PACKET | LACP_DEBUG_OPT_STATE);
    Receive(frame, LACP_PDU_SIZE, 5);
    lacpDebugDisable(LACP_DEBUG_OPT_PACKET | LACP_DEBUG_OPT_STATE);
    const std::string debug = Console();
    EXPECT_NE(debug.find("\r\nLACP Port5 Rx: "), std::string::npos) << debug;
    EXPECT_NE(debug.find("Port 5 Receive Machine nextState: Current"), std::string::npos) << debug;
    EXPECT_EQ(debug.find("Port 4 "), std::string::npos) << debug;
}

}  // namespace
