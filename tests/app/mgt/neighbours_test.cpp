// The least neighbours the utility library calls: the processor's step
// through the driver, the TTY sink, the UDP send's checks and address text.
#include <gtest/gtest.h>

#include <cstring>

#include "cmd_driver.h"
#include "ip.h"
#include "ip_capture.h"
#include "ipv6.h"
#include "mono.h"
#include "sysmod.h"
#include "tty.h"
#include "utlprint.h"

namespace {

using neighboursTest = cmdDriverTest;

TEST_F(neighboursTest, UnknownVerbIsReportedAtTheTopLevel)
{
    const cmdDriverResultT result = cmdDriverRun("DE");
    EXPECT_EQ(result.walkResult, 2u);
    EXPECT_NE(result.text().find("Unknown command \"DE\""), std::string::npos) << result.text();
    ASSERT_EQ(result.logs.size(), 2u);
    EXPECT_EQ(result.logs[0].module, 35u);
}

TEST_F(neighboursTest, EmptyLineAndTextAfterCrReportNothing)
{
    EXPECT_EQ(cmdDriverRun("").text(), "");
    // Text after a CR is never read: the line ends there.
    EXPECT_EQ(cmdDriverRun("\rDE").text(), "");
}

TEST_F(neighboursTest, LineWithoutCrEndsAtItsLength)
{
    // Only "DE" of the buffer belongs to the line; what follows is never scanned.
    const char buffer[] = {'D', 'E', 'X', 'X', 'X'};
    cmdLineRun(buffer, 2, 16, 2, false);
    const std::string text = cmdDriverCollect().text();
    EXPECT_NE(text.find("\"DE\""), std::string::npos) << text;
}

TEST_F(neighboursTest, StackActionIsTheDeepestEntrysNibble)
{
    char line[] = "TELNET 1.2.3.4\r";
    cmdContextT context{};
    context.line = line;
    // TELNET runs only where it was typed; the line pointer stays put.
    EXPECT_EQ(cmdStackActionGet(&context), 0x50u);
    EXPECT_EQ(context.line, line);
    char unknown[] = "QQQ\r";
    context.line = unknown;
    EXPECT_EQ(cmdStackActionGet(&context), 1u);
}

TEST_F(neighboursTest, TtySinkKeepsChunksPerSessionAndDropsWithoutOne)
{
    // The print engine hands over its record with the text it names.
    auto *record = static_cast<utlPrintRecordT *>(monoAppBufferGet());
    char *text = reinterpret_cast<char *>(record + 1);
    std::memcpy(text, "abc", 3);
    record->ttyData = text;
    record->ttyLength = 3;
    EXPECT_EQ(ttyOutputSend(record, 3 + TTY_OUTPUT_LENGTH_FLAG, 0, 20), 0u);
    ttySessionSet(21, false);
    const uint32_t freeBefore = monoAppBufferFreeCountGet();
    EXPECT_EQ(ttyOutputSend(monoAppBufferGet(), 3 + TTY_OUTPUT_LENGTH_FLAG, 0, 21), 1u);
    EXPECT_EQ(ttyOutputSend(monoAppBufferGet(), 3 + TTY_OUTPUT_LENGTH_FLAG, 0, TTY_LIMIT), 1u);
    EXPECT_EQ(monoAppBufferFreeCountGet(), freeBefore);
    EXPECT_EQ(ttyOutputTake(20), std::vector<std::string>{"abc"});
    EXPECT_TRUE(ttyOutputTake(21).empty());
    EXPECT_EQ(ttyInputStateGet(21), nullptr);

    ttyInputStateSet(20, "show ip", 3);
    ttyInputStateT *state = ttyInputStateGet(20);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->cursor, 3u);
    EXPECT_EQ(state->end, 8u);
    EXPECT_STREQ(state->line, "show ip");
    monoAppBufferFree(state);
}

TEST_F(neighboursTest, UdpSendWritesHeadersAndRefusesBroadcastWithoutAnInterface)
{
    const uint32_t freeBefore = monoAppBufferFreeCountGet();
    auto *buffer = static_cast<uint8_t *>(monoAppBufferGet());
    std::memcpy(buffer + IP_UDP_DATA_OFFSET, "\x01\x02\x03\x04", 4);
    EXPECT_EQ(ipUdpSendPkt(buffer, 0x0A000001, 1000, 9, 4, IP_UDP_FLAG_CHECKSUM, nullptr, nullptr), 1u);
    monoAppBufferFree(buffer);
    std::vector<ipUdpSentT> sent = ipUdpSentTake();
    ASSERT_EQ(sent.size(), 1u);
    const std::vector<uint8_t> &p = sent[0].packet;
    ASSERT_EQ(p.size(), 32u);
    EXPECT_EQ(p[0], 0x45);
    EXPECT_EQ(p[2] << 8 | p[3], 32);  // total length
    EXPECT_EQ(p[9], 17);              // UDP
    EXPECT_EQ((p[16] << 24 | p[17] << 16 | p[18] << 8 | p[19]), 0x0A000001);
    EXPECT_EQ(p[20] << 8 | p[21], 1000);
    EXPECT_EQ(p[22] << 8 | p[23], 9);
    EXPECT_EQ(p[24] << 8 | p[25], 12);  // UDP length
    EXPECT_NE(p[26] << 8 | p[27], 0);   // checksum present

    // Refused: the send gives the buffer back itself.
    EXPECT_EQ(ipUdpSendPkt(monoAppBufferGet(), IP_ADDRESS_BROADCAST, 0, 9, 4, IP_UDP_FLAG_CHECKSUM, nullptr, nullptr),
              0u);
    EXPECT_EQ(ipUdpSendPkt(monoAppBufferGet(), 0x0A000001, 0, 9, IP_UDP_DATA_MAX + 1, IP_UDP_FLAG_CHECKSUM, nullptr,
                           nullptr),
              0u);
    EXPECT_TRUE(ipUdpSentTake().empty());
    EXPECT_EQ(monoAppBufferFreeCountGet(), freeBefore);
}

TEST_F(neighboursTest, Ipv6AddressTextAndPrefixSplit)
{
    uint8_t address[16] = {};
    EXPECT_EQ(ipv6AddrFromString("2001:db8::1", address), 1u);
    EXPECT_EQ(address[0], 0x20);
    EXPECT_EQ(address[15], 0x01);
    EXPECT_EQ(ipv6AddrFromString("1.2.3.4", address), 0u);
    EXPECT_EQ(ipv6AddrFromString("2001:db8::1/64", address), 0u);

    char text[8];
    char length[4];
    EXPECT_EQ(ipv6PrefixTextSplit("2001:db8::1/64", text, sizeof(text), length, sizeof(length)), 1u);
    EXPECT_STREQ(text, "2001:db");  // cut to its buffer
    EXPECT_STREQ(length, "64");
    ipv6PrefixTextSplit("fe80::1", text, sizeof(text), length, sizeof(length));
    EXPECT_STREQ(text, "fe80::1");
    EXPECT_STREQ(length, "");
}

TEST_F(neighboursTest, HostIdAndModuleNames)
{
    sysHostIdSet(3);
    EXPECT_EQ(sysHostIdGet(), 3u);
    EXPECT_EQ(sysHostIdSetFlag_g, 1u);
    sysHostIdSet(0);
    EXPECT_EQ(sysHostIdSetFlag_g, 0u);
    EXPECT_STREQ(moduleNames_g[35], "Command Handler");
    EXPECT_EQ(moduleNames_g[119], nullptr);
    const char *shortName = "x";
    EXPECT_FALSE(moduleShortNameGet(&shortName, 141));
    EXPECT_EQ(shortName, nullptr);
    EXPECT_TRUE(moduleShortNameGet(&shortName, 119));
    EXPECT_STREQ(shortName, "M8272");
    EXPECT_NE(moduleTable_g[35].configWriter, nullptr);
}

}  // namespace
