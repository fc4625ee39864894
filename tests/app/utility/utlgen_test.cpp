// The packet generator: pacing, the send pass, its displays and SET PKT's checks.
#include <gtest/gtest.h>

#include <string>

#include "cmd_driver.h"
#include "ip.h"
#include "ip_capture.h"
#include "sysmod.h"
#include "tty.h"
#include "utlcmd.h"
#include "utlgen.h"
#include "utlprint.h"
#include "utlstr.h"

namespace {

// The verbs' PKT entries in tables of their own, walked as the verb table would.
const utlCmdEntryT setTable[] = {
    {UTL_GEN_KEYWORD_PKT, 0, 0x02, UTL_CMD_KIND_RECORD, UTL_GEN_MODULE, UTL_GEN_HELP_SET, &utlGenSetPktRecord_g},
    {nullptr, 0, 0, 0, 0, nullptr, nullptr}};
const utlCmdEntryT startTable[] = {
    {UTL_GEN_KEYWORD_PKT, 0, 0x02, UTL_CMD_KIND_HANDLER_END, UTL_GEN_MODULE, UTL_GEN_HELP_START,
     utlGenStartPktHandler},
    {nullptr, 0, 0, 0, 0, nullptr, nullptr}};
const utlCmdEntryT stopTable[] = {
    {UTL_GEN_KEYWORD_PKT, 0, 0x02, UTL_CMD_KIND_HANDLER_END, UTL_GEN_MODULE, UTL_GEN_HELP_STOP,
     utlGenStopPktHandler},
    {nullptr, 0, 0, 0, 0, nullptr, nullptr}};
const utlCmdEntryT showTable[] = {
    {UTL_GEN_KEYWORD_PKT, 0, 0x02, UTL_CMD_KIND_HANDLER_END, UTL_GEN_MODULE, UTL_GEN_HELP_SHOW,
     utlGenShowPktHandler},
    {nullptr, 0, 0, 0, 0, nullptr, nullptr}};
const utlCmdEntryT verbs[] = {
    {"\003SET", 0, 0x00, UTL_CMD_KIND_TABLE, 0, "", setTable},
    {"\002SHOW", 0, 0x00, UTL_CMD_KIND_TABLE, 0, "", showTable},
    {"\004START", 0, 0x02, UTL_CMD_KIND_TABLE, 0, "", startTable},
    {"\002STOP", 0, 0x00, UTL_CMD_KIND_TABLE, 0, "", stopTable},
    {nullptr, 0, 0, 0, 0, nullptr, nullptr}};

constexpr uint16_t SESSION = 20;

// Walks one line from the local verbs at level 2 and returns the session's output.
std::string walk(const std::string &text)
{
    std::string line = text + "\r";
    cmdContextT context{};
    context.line = line.data();
    context.handle = SESSION;
    context.privilege = 2;
    context.module = CMD_MODULE_COMMAND_HANDLER;
    context.mode = CMD_MODE_EXECUTE;
    utlCmdItemT item{};
    cmdServiceSelectTable(&context, verbs, &item);
    return cmdDriverCollect().text(SESSION);
}

// Runs one 20 ms interval's ticks and the main loop pass that follows.
void interval()
{
    for (uint32_t tick = 0; tick < utlGenSettings_g.ticks; tick++) {
        utlGenTick();
    }
    sysMainLoopPass();
}

uint32_t firstWord(const ipUdpSentT &datagram)
{
    uint32_t value = 0;
    utlBytesGetU32(datagram.packet.data() + IP_UDP_DATA_OFFSET, &value);
    return value;
}

using utlGenTest = cmdDriverTest;

TEST_F(utlGenTest, SendsTheNumberInPassesThenReportsOnceAndStops)
{
    EXPECT_NE(walk("SET PKT IPADDRESS=127.0.0.1 NUMBER=25 RATE=10").find("Operation successful"), std::string::npos);
    walk("START PKT");
    const size_t expected[] = {10, 10, 5};
    uint32_t count = 0;
    for (size_t pass = 0; pass < 3; pass++) {
        interval();
        std::vector<ipUdpSentT> sent = ipUdpSentTake();
        ASSERT_EQ(sent.size(), expected[pass]) << "pass " << pass;
        for (const ipUdpSentT &datagram : sent) {
            EXPECT_EQ(datagram.destination, 0x7F000001u);
            EXPECT_EQ(datagram.destinationPort, UTL_GEN_DESTINATION_PORT);
            EXPECT_EQ(datagram.packet.size(), IP_UDP_DATA_OFFSET + 1472u);
            EXPECT_EQ(firstWord(datagram), ++count);
        }
        // The notice comes at the sixth step of the third pass, after its five datagrams.
        EXPECT_EQ(cmdDriverCollect().text(SESSION), pass == 2 ? "All packets transmitted\r\n" : "");
    }
    EXPECT_FALSE(utlGenSettings_g.generating);
    interval();
    EXPECT_TRUE(ipUdpSentTake().empty());
    EXPECT_EQ(cmdDriverCollect().text(SESSION), "");
}

TEST_F(utlGenTest, RangeSendsToConsecutiveAddressesInTurn)
{
    walk("SET PKT IP=10.0.0.1 RANGE=4 RATE=6");
    walk("START PKT");
    interval();
    std::vector<ipUdpSentT> sent = ipUdpSentTake();
    ASSERT_EQ(sent.size(), 6u);
    const uint32_t expected[] = {0x0A000001, 0x0A000002, 0x0A000003, 0x0A000004, 0x0A000001, 0x0A000002};
    for (size_t i = 0; i < sent.size(); i++) {
        EXPECT_EQ(sent[i].destination, expected[i]);
    }
}

TEST_F(utlGenTest, NoAddressNeverSendsAndStopEndsSending)
{
    walk("START PKT");
    for (int i = 0; i < 20; i++) {
        interval();
    }
    EXPECT_TRUE(ipUdpSentTake().empty());
    EXPECT_EQ(utlGenWorkFlag_g, 0u);

    walk("SET PKT IP=10.0.0.1");
    walk("STOP PKT");
    interval();
    EXPECT_TRUE(ipUdpSentTake().empty());
}

TEST_F(utlGenTest, SizeAboveTheLargestDatagramIsRefused)
{
    const std::string output = walk("SET PKT SIZE=1473");
    EXPECT_NE(output.find("maximum is 1472"), std::string::npos) << output;
    EXPECT_EQ(utlGenSettings_g.size, 1472u);
    walk("SET PKT SIZE=100");
    EXPECT_EQ(utlGenSettings_g.size, 100u);
}

TEST_F(utlGenTest, ShowPrintsTheBlock)
{
    walk("SET PKT IP=192.168.1.2 NUMBER=7");
    EXPECT_EQ(walk("SHOW PKT"),
              "\r\n-------------------------------------------\r\n"
              " IP Address . . . . . . . . . . 192.168.1.2\r\n"
              " Range  . . . . . . . . . . . . 1\r\n"
              " Rate (pkts/interval) . . . . . 10\r\n"
              " Number (pkts)  . . . . . . . . 7\r\n"
              " Ticks (20ms ticks/interval)  . 5\r\n"
              " Size . . . . . . . . . . . . . 1472\r\n"
              " Generating . . . . . . . . . . NO\r\n"
              " Sent . . . . . . . . . . . . . 0\r\n"
              "-------------------------------------------\r\n");
}

TEST_F(utlGenTest, ConfigurationOnlyWhenChanged)
{
    utlGenConfigWrite(SESSION);
    EXPECT_EQ(cmdDriverCollect().text(SESSION), "");

    walk("SET PKT IP=10.1.2.3 TICKS=2");
    walk("START PKT");
    utlGenConfigWrite(SESSION);
    const std::string config = cmdDriverCollect().text(SESSION);
    EXPECT_NE(config.find("PKTGEN"), std::string::npos) << config;
    EXPECT_NE(config.find("set pkt ip=10.1.2.3 ra=10 num=0 tic=2 si=1472 ran=1\r\nstart pkt\r\n"), std::string::npos)
        << config;
}

}  // namespace
