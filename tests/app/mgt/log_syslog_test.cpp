// Syslog without an IP stack: the priority and the line of a record, the
// reception of "<pri>text" datagrams through the reception table, and the
// queue that sends one datagram per pass from port 514 to port 514.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cmd_driver.h"
#include "ip.h"
#include "ip_capture.h"
#include "logint.h"
#include "mono.h"
#include "mib_ii.h"
#include "sysmod.h"

namespace {

constexpr uint32_t SENDER = 0x0A010203;  // 10.1.2.3
constexpr uint32_t UNIT = 0x0A000001;
constexpr uint16_t EPHEMERAL_PORT = 40123;

class LogSyslog : public cmdDriverTest {
protected:
    void SetUp() override
    {
        cmdDriverTest::SetUp();
        logReceiveClear();
        logSyslogInit();
        logProtocolCounters_g = {};
        logGlobal_g.logEnabled = 1;
        logGlobal_g.generationEnabled = 1;
        logGlobal_g.receptionEnabled = 1;
        ipEnabledSet(0);
        ipUdpSentTake();
        logRecordedTake();
    }
    void TearDown() override
    {
        logSyslogInit();
        logReceiveClear();
        logGlobal_g.receptionEnabled = 0;
        ipEnabledSet(0);
        ipUdpSentTake();
    }

    // Feeds the text as a datagram held in a buffer of exactly its size.
    static uint32_t Receive(const std::string &text, uint32_t source = SENDER,
                            uint16_t destinationPort = LOG_SYSLOG_PORT)
    {
        const std::vector<uint8_t> datagram(text.begin(), text.end());
        return logSyslogReceive(datagram.data(), static_cast<uint32_t>(datagram.size()), source, UNIT,
                                EPHEMERAL_PORT, destinationPort);
    }
};

logRecordT Record(uint32_t type, uint32_t subtype, uint32_t severity, const char *text)
{
    logRecordT record{};
    record.module = LOG_MODULE_LOG;
    record.type = static_cast<uint16_t>(type);
    record.subtype = static_cast<uint16_t>(subtype);
    record.severity = static_cast<uint16_t>(severity);
    std::strncpy(record.text, text, sizeof(record.text) - 1);
    return record;
}

logReceiveEntryT Entry(uint32_t address, uint32_t mask, uint32_t protocols, uint32_t allow)
{
    return {address, mask, protocols, allow, ""};
}

uint32_t Add(const logReceiveEntryT &entry)
{
    return logReceiveAdd(&entry);
}

bool EndsWith(const std::string &text, const std::string &end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(LogSyslogLine, PriorityIsFacilityPlusSevenLessSeverity)
{
    struct caseT {
        uint32_t type;
        uint32_t severity;
        uint32_t facility;
        uint32_t priority;
    };
    const caseT cases[] = {
        {2, 3, LOG_FACILITY_DEFAULT, 180},  // PINT
        {0, 7, LOG_FACILITY_DEFAULT, 8},    // NULL
        {11, 0, LOG_FACILITY_DEFAULT, 39},  // AUTH
        {14, 7, LOG_FACILITY_DEFAULT, 48},  // LPD
        {57, 3, LOG_FACILITY_DEFAULT, 12},  // a type without its own facility
        {2, 3, 128, 132},                   // LOCAL0 overrides the type
        {2, 7, 184, 184},                   // LOCAL7
    };
    for (const caseT &c : cases) {
        const logRecordT record = Record(c.type, 0, c.severity, "x");
        EXPECT_EQ(logSyslogPriority(&record, c.facility), c.priority) << c.type << "/" << c.severity;
    }
    // Flags above the severity bits do not reach the priority.
    const logRecordT secure = Record(2, 0, 3 | LOG_FLAG_SECURE | LOG_FLAG_LOCTIME, "x");
    EXPECT_EQ(logSyslogPriority(&secure, LOG_FACILITY_DEFAULT), 180u);
}

TEST_F(LogSyslog, NormalLineEndsInALineFeedWithoutNul)
{
    const logRecordT record = Record(2, 2, 3, "port 1 down");  // PINT/DOWN
    char module[LOG_NAME_SIZE];
    ASSERT_TRUE(logModuleNameGet(LOG_MODULE_LOG, module, sizeof(module)));
    const std::string expected = "<180>" + std::string(module) + ":PINT/DOWN, port 1 down\n";
    std::vector<char> buffer(200, '#');
    const uint32_t length = logSyslogFormat(&record, buffer, LOG_SYSLOG_FORMAT_NORMAL, LOG_FACILITY_DEFAULT);
    ASSERT_EQ(length, expected.size());
    EXPECT_EQ(std::string(buffer.data(), length), expected);
    EXPECT_EQ(buffer[length], '#');  // nothing written after the line feed
}

TEST_F(LogSyslog, ExtendedLineCarriesTheSystemName)
{
    sysGroupTextSet(&sysGroup_g.sysName, "unit-a", 6);
    const logRecordT record = Record(2, 1, 3, "up again");
    std::vector<char> buffer(300);
    const uint32_t length = logSyslogFormat(&record, buffer, LOG_SYSLOG_FORMAT_EXTENDED, LOG_FACILITY_DEFAULT);
    const std::string line(buffer.data(), length);
    EXPECT_EQ(line.rfind("<180>", 0), 0u) << line;
    EXPECT_NE(line.find(":PINT/UP, Src: unit-a ,up again\n"), std::string::npos) << line;
    sysGroupTextSet(&sysGroup_g.sysName, "", 0);
}

TEST_F(LogSyslog, LineThatDoesNotFitIsRefused)
{
    const logRecordT record = Record(2, 2, 3, "a text longer than the buffer");
    std::vector<char> buffer(20);
    EXPECT_EQ(logSyslogFormat(&record, buffer, LOG_SYSLOG_FORMAT_NORMAL, LOG_FACILITY_DEFAULT), 0u);
}

TEST_F(LogSyslog, ReceivedPriorityGivesFacilityAndSeverity)
{
    ASSERT_EQ(Add(Entry(0, 0, LOG_PROTOCOL_SYSLOG, 1)), 1u);
    struct caseT {
        const char *datagram;
        uint32_t subtype;
        uint32_t severity;
        const char *text;
    };
    const caseT cases[] = {
        {"<13>hello", 1, 2, "hello"},
        {"<191>top", 23, 0, "top"},
        {"<0>kern", 0, 7, "kern"},
        {"<13>", 1, 2, ""},
        {"<13>cut\nhere", 1, 2, "cut"},
        {"plain text", 0, 0, "plain text"},
        // Not a priority: the whole text is the message.
        {"<192>x", 0, 0, "<192>x"},
        {"<9999999>x", 0, 0, "<9999999>x"},
        {"<0013>x", 0, 0, "<0013>x"},
        {"<>x", 0, 0, "<>x"},
        {"<13", 0, 0, "<13"},
        {"<1a>x", 0, 0, "<1a>x"},
    };
    for (const caseT &c : cases) {
        ASSERT_EQ(Receive(c.datagram), 1u) << c.datagram;
        const std::vector<logRecordedT> records = logRecordedTake();
        ASSERT_EQ(records.size(), 1u) << c.datagram;
        EXPECT_EQ(records[0].module, LOG_MODULE_LOG);
        EXPECT_EQ(records[0].type, LOG_TYPE_SYSLOG);
        EXPECT_EQ(records[0].subtype, c.subtype) << c.datagram;
        EXPECT_EQ(records[0].severity, c.severity) << c.datagram;
        EXPECT_EQ(records[0].text, c.text) << c.datagram;
        EXPECT_EQ(records[0].origin, SENDER);
    }
    EXPECT_EQ(logProtocolCounters_g.syslogReceived, std::size(cases));
}

TEST_F(LogSyslog, AnySourcePortIsTakenButOnlyOnPort514)
{
    ASSERT_EQ(Add(Entry(0, 0, LOG_PROTOCOL_ALL, 1)), 1u);
    EXPECT_EQ(Receive("<13>from an ephemeral port"), 1u);
    EXPECT_EQ(Receive("<13>wrong port", SENDER, 515), 0u);
    EXPECT_EQ(logProtocolCounters_g.syslogDropped, 1u);
    EXPECT_EQ(logRecordedTake().size(), 1u);

    const std::vector<uint8_t> empty;
    EXPECT_EQ(logSyslogReceive(empty.data(), 0, SENDER, UNIT, EPHEMERAL_PORT, LOG_SYSLOG_PORT), 1u);
    EXPECT_EQ(logRecordedTake().size(), 1u);
}

TEST_F(LogSyslog, ReceptionSwitchesAndUnknownSenders)
{
    // No entry judges the sender: rejected and counted.
    EXPECT_EQ(Receive("<13>stranger"), 0u);
    EXPECT_EQ(logProtocolCounters_g.syslogRejected, 1u);

    ASSERT_EQ(Add(Entry(0, 0, LOG_PROTOCOL_SYSLOG, 1)), 1u);
    logGlobal_g.receptionEnabled = 0;
    const uint32_t before = logGlobal_g.rejectedReception;
    EXPECT_EQ(Receive("<13>while off"), 0u);
    EXPECT_EQ(logGlobal_g.rejectedReception, before + 1);
    logGlobal_g.receptionEnabled = 1;
    logGlobal_g.logEnabled = 0;
    EXPECT_EQ(Receive("<13>log disabled"), 0u);
    logGlobal_g.logEnabled = 1;
    EXPECT_TRUE(logRecordedTake().empty());
}

TEST_F(LogSyslog, ReceptionTableBestMatchDecides)
{
    struct caseT {
        const char *name;
        std::vector<logReceiveEntryT> entries;
        uint32_t protocol;
        uint32_t accepted;
    };
    const std::vector<caseT> cases = {
        {"refusing OLD lets syslog in", {Entry(0x0A000000, 0xFF000000, LOG_PROTOCOL_OLD, 0)}, LOG_PROTOCOL_SYSLOG, 1},
        {"refusing SYSLOG keeps it out", {Entry(0x0A000000, 0xFF000000, LOG_PROTOCOL_SYSLOG, 0)}, LOG_PROTOCOL_SYSLOG, 0},
        {"allowing BOTH is not SYSLOG", {Entry(0x0A000000, 0xFF000000, LOG_PROTOCOL_BOTH, 1)}, LOG_PROTOCOL_SYSLOG, 0},
        {"allowing BOTH takes NEW", {Entry(0x0A000000, 0xFF000000, LOG_PROTOCOL_BOTH, 1)}, LOG_PROTOCOL_NEW, 1},
        {"/24 beats a later ANY",
         {Entry(0x0A010200, 0xFFFFFF00, LOG_PROTOCOL_SYSLOG, 1), Entry(0, 0, LOG_PROTOCOL_ALL, 0)},
         LOG_PROTOCOL_SYSLOG, 1},
        {"/24 beats an earlier ANY",
         {Entry(0, 0, LOG_PROTOCOL_ALL, 1), Entry(0x0A010200, 0xFFFFFF00, LOG_PROTOCOL_SYSLOG, 0)},
         LOG_PROTOCOL_SYSLOG, 0},
        {"/24 beats /8",
         {Entry(0x0A010200, 0xFFFFFF00, LOG_PROTOCOL_SYSLOG, 1), Entry(0x0A000000, 0xFF000000, LOG_PROTOCOL_ALL, 0)},
         LOG_PROTOCOL_SYSLOG, 1},
        {"equal masks: the later entry",
         {Entry(0x0A010200, 0xFFFFFF00, LOG_PROTOCOL_SYSLOG, 1), Entry(0x0A010201, 0xFFFFFF00, LOG_PROTOCOL_SYSLOG, 0)},
         LOG_PROTOCOL_SYSLOG, 0},
        {"another network does not match", {Entry(0x0B000000, 0xFF000000, LOG_PROTOCOL_ALL, 1)}, LOG_PROTOCOL_SYSLOG, 0},
    };
    for (const caseT &c : cases) {
        logReceiveClear();
        for (const logReceiveEntryT &entry : c.entries)
            ASSERT_EQ(logReceiveAdd(&entry), 1u) << c.name;
        EXPECT_EQ(logReceiveAccept(logReceiveFind(SENDER), c.protocol), c.accepted) << c.name;
    }
}

TEST_F(LogSyslog, ReceptionTableKeepsOneEntryPerAddress)
{
    logReceiveEntryT entry = Entry(0x0A000000, 0xFF000000, LOG_PROTOCOL_BOTH, 1);
    std::strcpy(entry.password, "secret");
    ASSERT_EQ(logReceiveAdd(&entry), 1u);
    EXPECT_EQ(logReceiveAdd(&entry), 0u);
    ASSERT_EQ(Add(Entry(0, 0, LOG_PROTOCOL_SYSLOG, 1)), 1u);
    ASSERT_NE(logReceiveGet(0x0A000000), nullptr);
    EXPECT_STREQ(logReceiveGet(0x0A000000)->password, "secret");
    EXPECT_EQ(logReceiveAt(1)->address, 0u);
    EXPECT_EQ(logReceiveAt(2), nullptr);
    EXPECT_EQ(logReceiveDelete(0x0A000000), 1u);
    EXPECT_EQ(logReceiveDelete(0x0A000000), 0u);
    EXPECT_EQ(logReceiveAt(0)->address, 0u);
}

TEST_F(LogSyslog, QueueSendsOnePerPassAndLosesTheOldestBeyondTwenty)
{
    const logRecordT first = Record(2, 2, 3, "first");
    EXPECT_EQ(logSyslogQueue(&first, 0xC6120001, LOG_SYSLOG_FORMAT_NORMAL, LOG_LOCAL_INTERFACE_NONE,
                             LOG_FACILITY_DEFAULT),
              0u);  // the IP module is disabled
    ipEnabledSet(1);
    EXPECT_EQ(logSyslogQueue(&first, 0, LOG_SYSLOG_FORMAT_NORMAL, LOG_LOCAL_INTERFACE_NONE, LOG_FACILITY_DEFAULT),
              0u);  // no server

    const uint32_t freeBefore = monoAppBufferFreeCountGet();
    for (uint32_t n = 1; n <= LOG_SYSLOG_QUEUE_MAX + 1; ++n) {
        const std::string text = "record " + std::to_string(n);
        const logRecordT record = Record(2, 2, 3, text.c_str());
        ASSERT_EQ(logSyslogQueue(&record, 0xC6120001, LOG_SYSLOG_FORMAT_NORMAL, LOG_LOCAL_INTERFACE_NONE,
                                 LOG_FACILITY_DEFAULT),
                  1u);
    }
    EXPECT_EQ(logSyslogQueueCountGet(), LOG_SYSLOG_QUEUE_MAX);
    EXPECT_NE(logWork_g & LOG_WORK_SYSLOG, 0u);

    // The first call after start only makes the output ready.
    EXPECT_EQ(logSyslogTransmit(), LOG_SYSLOG_QUEUE_MAX);
    EXPECT_TRUE(ipUdpSentTake().empty());
    for (uint32_t n = 0; n < LOG_SYSLOG_QUEUE_MAX; ++n)
        logSyslogTransmit();
    EXPECT_EQ(logWork_g & LOG_WORK_SYSLOG, 0u);
    EXPECT_EQ(monoAppBufferFreeCountGet(), freeBefore);

    const std::vector<ipUdpSentT> sent = ipUdpSentTake();
    ASSERT_EQ(sent.size(), LOG_SYSLOG_QUEUE_MAX);
    EXPECT_EQ(logProtocolCounters_g.syslogTransmitted, LOG_SYSLOG_QUEUE_MAX);
    for (uint32_t n = 0; n < sent.size(); ++n) {
        EXPECT_EQ(sent[n].destination, 0xC6120001u);
        EXPECT_EQ(sent[n].sourcePort, LOG_SYSLOG_PORT);
        EXPECT_EQ(sent[n].destinationPort, LOG_SYSLOG_PORT);
        const std::string line(sent[n].packet.begin() + IP_UDP_DATA_OFFSET, sent[n].packet.end());
        EXPECT_EQ(line.rfind("<180>", 0), 0u);
        EXPECT_TRUE(EndsWith(line, ", record " + std::to_string(n + 2) + "\n")) << line;
    }
}

}  // namespace
