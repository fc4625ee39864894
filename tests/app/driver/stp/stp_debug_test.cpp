// Spanning-tree debugging in the in-process switch (board 255, 24 ports):
// the BPDU decoder's lines and its checks of frames that lie about their
// length, the packet dump, the debug listing of SHOW DEBUG, the timeout,
// the session-close reset, and the rapid protocol's names and lines.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "stp.h"
#include "stpdebug.h"
#include "stpint.h"
#include "switch_fixture.h"
#include "utltimerint.h"

namespace {

class StpDebug : public switchFixture {
protected:
    static stpPortT *Record(uint32_t display) { return stpInstancePortGet(stpDefaultInstance_g, Port(display)); }
    // A tagged BPDU frame: header, length field (body + 3 unless given), LLC, body.
    static std::vector<uint8_t> Frame(const std::vector<uint8_t> &body, int32_t lengthField = -1)
    {
        std::vector<uint8_t> f = {0x01, 0x80, 0xC2, 0x00, 0x00, 0x00, 0x02, 0xAA, 0x00, 0x00, 0x00, 0x01,
                                  0x81, 0x00, 0x00, 0x01};
        const uint32_t length = lengthField >= 0 ? static_cast<uint32_t>(lengthField) : body.size() + 3;
        f.push_back(static_cast<uint8_t>(length >> 8));
        f.push_back(static_cast<uint8_t>(length));
        f.insert(f.end(), {0x42, 0x42, 0x03});
        f.insert(f.end(), body.begin(), body.end());
        return f;
    }
    static std::vector<uint8_t> Rst(uint8_t flags)
    {
        std::vector<uint8_t> b(STP_RST_BPDU_SIZE, 0);
        b[2] = 2;
        b[3] = 2;
        b[4] = flags;
        const uint8_t id[8] = {0x10, 0x00, 0x02, 0xAA, 0x00, 0x00, 0x00, 0x01};
        std::memcpy(&b[5], id, 8);
        std::memcpy(&b[17], id, 8);
        b[25] = 0x80;
        b[26] = 0x01;
        b[29] = 20;
        b[31] = 2;
        b[33] = 15;
        return b;
    }
    static std::string Decode(const std::vector<uint8_t> &frame, uint32_t direction = STP_DEBUG_RX)
    {
        Console();
        stpBpduDebugDecode(Port(1), Record(1), direction, frame.data(), static_cast<uint32_t>(frame.size()),
                           frame.data() + STP_FRAME_HEADER_SIZE);
        return Console();
    }
    static bool Has(const std::string &text, const char *part) { return text.find(part) != std::string::npos; }
};

TEST_F(StpDebug, TheDecoderPrintsEachFieldAndRejectsWhatItCannotRead)
{
    const std::string rst = Decode(Frame(Rst(0x7D)));
    EXPECT_TRUE(Has(rst, "\r\n\r\n STP Port1 Rx:\r\n -----")) << rst;
    EXPECT_TRUE(Has(rst, "MSG TYPE = RST              SOURCE = 02-aa-00-00-00-01") ||
                Has(rst, "MSG TYPE = RST              SOURCE = 02-AA-00-00-00-01"))
        << rst;
    EXPECT_TRUE(Has(rst, "TC FLAG = Set         TC ACK FLAG = Not Set")) << rst;
    EXPECT_TRUE(Has(rst, "AGREEMENT FLAG = Set       PROPOSAL FLAG = Not Set")) << rst;
    EXPECT_TRUE(Has(rst, "PORT ROLE = Designated")) << rst;
    EXPECT_TRUE(Has(rst, "ROOT ID = 1000:")) << rst;
    EXPECT_TRUE(Has(rst, "PORT ID = 8001")) << rst;
    EXPECT_TRUE(Has(rst, "MESSAGE AGE = 0               MAX AGE = 5120 ")) << rst;  // 1/256 s

    // A sent TCN: the type and "Local", no field lines.
    const std::string tcn = Decode(Frame({0, 0, 0, 0x80}), STP_DEBUG_TX);
    EXPECT_TRUE(Has(tcn, "STP Port1 Tx:")) << tcn;
    EXPECT_TRUE(Has(tcn, "MSG TYPE = TCN              SOURCE = Local")) << tcn;
    EXPECT_FALSE(Has(tcn, "TC FLAG")) << tcn;

    std::vector<uint8_t> protocol1 = Rst(0);
    protocol1[1] = 1;
    std::vector<uint8_t> aged = Rst(0);
    aged[27] = 20;
    std::vector<uint8_t> config34(34, 0);
    std::vector<uint8_t> type7 = Rst(0);
    type7[3] = 7;
    struct caseT {
        const char *what;
        std::vector<uint8_t> frame;
        const char *line;
    };
    const std::vector<caseT> cases = {
        {"protocol identifier 1", Frame(protocol1), " Invalid packet: unknown Protocol\r\n"},
        {"message age = max age", Frame(aged), " Invalid packet: message age is greater than or equal to max age"},
        {"configuration of 34 bytes", Frame(config34), " Invalid Config BPDU: smaller than minimum length"},
        {"TCN under a length field of 5", Frame({0, 0, 0, 0x80}, 5), " Invalid TCN BPDU: smaller than minimum length"},
        {"unknown type", Frame(type7), " Invalid packet: unknown Type field"},
        // Lying or short frames: the length is checked before the fields it
        // covers, and nothing past the received bytes is read.
        {"RST whose length field says 1000", Frame(Rst(0), 1000), " Invalid RST BPDU: smaller than minimum length"},
        {"RST cut after 30 bytes",
         [] {
             std::vector<uint8_t> f = Frame(Rst(0));
             f.resize(STP_FRAME_HEADER_SIZE + 30);
             return f;
         }(),
         " Invalid RST BPDU: smaller than minimum length"},
        {"length field 2 (below the LLC header)", Frame(Rst(0), 2), " Invalid RST BPDU: smaller than minimum length"},
        {"body of 2 bytes", Frame({0, 0}), " Invalid TCN BPDU: smaller than minimum length"},
    };
    for (const caseT &c : cases) {
        const std::string text = Decode(c.frame);
        EXPECT_EQ(text, std::string("\r\n\r\n STP Port1 Rx:") + c.line + (Has(c.line, "\r\n") ? "" : "\r\n"))
            << c.what;
    }
}

TEST_F(StpDebug, TheDumpShowsAtMostSixtyBytesInGroupsOfFour)
{
    std::vector<uint8_t> frame(64);
    for (uint32_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<uint8_t>(i);
    Console();
    stpBpduDebugDump(Record(2), frame.data(), 64, Port(2), STP_DEBUG_RX);
    const std::string text = Console();
    ASSERT_EQ(text.rfind("\r\nSTP Port2 Rx:  00010203 04050607", 0), 0u) << text;
    EXPECT_TRUE(Has(text, " 38393a3b")) << text;
    EXPECT_FALSE(Has(text, "3c")) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), ' '), 3 + 15) << text;
    // A short frame is dumped as far as it goes.
    stpBpduDebugDump(Record(2), frame.data(), 5, Port(2), STP_DEBUG_TX);
    EXPECT_EQ(Console(), "\r\nSTP Port2 Tx:  00010203 04");
}

TEST_F(StpDebug, ReceivedAndSentBpdusReachTheDecoderWhenTheirPortAsksForIt)
{
    stpInstanceT *instance = stpDefaultInstance_g;
    stpInstanceEnable(instance, SWITCH_CONSOLE);
    Record(1)->debugModes = STP_DEBUG_DECODE | STP_DEBUG_DUMP;
    Console();
    std::vector<uint8_t> config = Rst(0);
    config.resize(STP_CONFIG_BPDU_SIZE);
    config[2] = 0;
    config[3] = 0;
    config[5] = 0x80;  // a worse root: the port stays designated and answers
    std::vector<uint8_t> frame = Frame(config);
    stpBpduReceive(switchUnitTest::Frame(frame, static_cast<uint32_t>(frame.size() + 4)), Port(1));
    std::string text = Console();
    EXPECT_TRUE(Has(text, "\r\nSTP Port1 Rx:  0180c200")) << text;
    EXPECT_TRUE(Has(text, "STP Port1 Rx:\r\n")) << text;
    EXPECT_TRUE(Has(text, "MSG TYPE = Config")) << text;
    // A configuration BPDU sent on the port is decoded and dumped as sent.
    utlTimerStop(&Record(1)->holdTimer);
    stpTransmitConfig(instance, Record(1));
    text = Console();
    EXPECT_TRUE(Has(text, "STP Port1 Tx:\r\n")) << text;
    EXPECT_TRUE(Has(text, "SOURCE = Local")) << text;
    EXPECT_TRUE(Has(text, "\r\nSTP Port1 Tx:  0180c200")) << text;
    EXPECT_FALSE(Has(text, "Port2")) << text;
}

TEST_F(StpDebug, SettingsAreListedTimeOutAndFollowTheirSession)
{
    EXPECT_EQ(stpDebugShow(16), 0u);
    Record(1)->debugModes = STP_DEBUG_ALL;
    Record(3)->debugModes = STP_DEBUG_DECODE | STP_DEBUG_PROTOCOL;
    Record(3)->debugHandle = 5;
    Console();
    EXPECT_EQ(stpDebugShow(16), 1u);
    const std::string text = Console();
    const std::string rule68(68, '-');
    EXPECT_EQ(text, "\r\n  STP\r\n  " + std::string(76, '-') + "\r\n    STP Name         Port    STP Debug Options\r\n    " +
                        rule68 + "\r\n    default\r\n                     1        all\r\n" +
                        "                     3        message pctest \r\n    " + rule68 + "\r\n");
    // The session of handle 5 closes: port 3 only is reset.
    stpDebugHandleClosed(5);
    EXPECT_EQ(Record(3)->debugModes, 0u);
    EXPECT_EQ(Record(3)->debugHandle, STP_CONSOLE);
    EXPECT_EQ(Record(1)->debugModes, STP_DEBUG_ALL);
    // A timeout of 5 s ends the debugging on tick queue 1.
    Record(1)->debugHandle = 7;
    utlTimerTimeoutSet(&Record(1)->debugTimer, 5);
    utlTimerStart(&Record(1)->debugTimer);
    for (uint32_t tick = 0; tick < 5; ++tick) {
        EXPECT_EQ(Record(1)->debugModes, STP_DEBUG_ALL) << tick;
        utlTimerTick(&utlTimerTickQueues_g[UTL_TIMER_TICK_1S]);
        while (utlTimerProcess() != 0) {
        }
    }
    EXPECT_EQ(Record(1)->debugModes, 0u);
    EXPECT_EQ(Record(1)->debugHandle, STP_CONSOLE);
    // The shell's disable-all.
    Record(4)->debugModes = STP_DEBUG_STATE;
    stpDebugAllOff();
    EXPECT_EQ(Record(4)->debugModes, 0u);
    EXPECT_EQ(stpDebugShow(16), 0u);
}

TEST_F(StpDebug, RapidNamesAndLines)
{
    EXPECT_STREQ(stprStateName(3 * 256 + 15), "Designated Forward");
    EXPECT_STREQ(stprStateName(1 * 256 + 0), "None");
    EXPECT_STREQ(stprStateName(6 * 256 + 5), "Sending STP");
    EXPECT_STREQ(stprStateName(8 * 256 + 2), "BPDU Seen");
    EXPECT_STREQ(stprRoleName(5), "BackUp");
    EXPECT_STREQ(stprRoleName(0), "");
    Console();
    stprStateLog(16, stpDefaultInstance_g, Port(1), 3 * 256 + 15);
    stprRoleLog(16, stpDefaultInstance_g, Port(2), 3);
    EXPECT_EQ(Console(), "STP: default Port 1 PRT New state: Designated Forward\r\n"
                         "STP: default Port 2 PRS  New role: Designated\r\n");
    stpPortT *record = Record(4);
    const struct {
        uint32_t admin, oper;
        const char *text;
    } edges[] = {{1, 1, "Yes"}, {1, 0, "No (Forced)"}, {0, 1, "No"}, {0, 0, "No"}};
    for (const auto &e : edges) {
        record->rapidVars.adminEdgePort = e.admin;
        record->rapidVars.operEdge = e.oper;
        EXPECT_STREQ(stprEdgeDisplayText(record), e.text) << e.admin << e.oper;
    }
}

}  // namespace
