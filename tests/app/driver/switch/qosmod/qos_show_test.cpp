// The QoS displays' helpers and displays: list compression, column and
// wrapped printing, rates, actions, the fabric display without a fabric,
// the port display and the port group tables; and the fabric setters and
// the fabric defaults the start-up loads.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cmd_driver.h"
#include "qos_module_unit.h"
#include "qosdata.h"
#include "qosport.h"
#include "qosshow.h"
#include "utlprint.h"

namespace {

constexpr uint32_t CONSOLE = 16;

class qosShowTest : public qosModuleTest {
protected:
    void TearDown() override
    {
        for (utlListT list : lists_)
            qosListDrain(list);
        for (absPortNumT port : trunked_)
            switchPortGet(port)->trunkMember = 0;
        qosModuleTest::TearDown();
    }
    // A list whose walk from the newest gives the items in the order given.
    utlListT NewestFirst(std::initializer_list<uint32_t> items)
    {
        utlListT list = utlListCreate(2, nullptr, nullptr);
        for (auto it = std::rbegin(items); it != std::rend(items); ++it)
            utlListAppendTail(list, *it);
        lists_.push_back(list);
        return list;
    }
    static absPortNumT Port(uint32_t display) { return switchPortGetAbsPortNum(display); }
    void Trunked(absPortNumT port)
    {
        switchPortGet(port)->trunkMember = 1;
        trunked_.push_back(port);
    }
    template <typename F>
    static std::string Printed(F print)
    {
        cmdDriverDiscard();
        print();
        return cmdDriverCollect().text(CONSOLE);
    }

private:
    std::vector<utlListT> lists_;
    std::vector<absPortNumT> trunked_;
};

TEST_F(qosShowTest, ListsCompressRunsAndLeaveTrunkMembersOut)
{
    char buffer[QOS_LIST_TEXT_SIZE];
    EXPECT_STREQ(qosNumberListFormat(NewestFirst({qosKey(1), qosKey(2), qosKey(3), qosKey(5)}), buffer), "1-3,5");
    EXPECT_STREQ(qosNumberListFormat(NewestFirst({7, 3, 4, 9, 10}), buffer), "7,3-4,9-10");
    EXPECT_STREQ(qosNumberListFormat(NewestFirst({}), buffer), "None");
    EXPECT_STREQ(qosNumberRangeListFormat(NewestFirst({1, 2, 3, 8, 9}), buffer, 2, 8, 10), "12-13,18");

    const utlListT ports = NewestFirst({qosKey(Port(1)), qosKey(Port(2)), qosKey(Port(3)), qosKey(Port(5))});
    EXPECT_STREQ(qosPortListFormat(ports, buffer, 0), "1-3,5");
    Trunked(Port(3));
    Trunked(Port(5));
    EXPECT_STREQ(qosPortListFormat(NewestFirst({qosKey(Port(3)), qosKey(Port(5))}), buffer, 0), "None");
}

TEST_F(qosShowTest, AListLongerThanTheBufferIsCutNotOverrun)
{
    utlListT list = NewestFirst({});
    for (uint32_t n = 0; n < 600; ++n)
        utlListAppendTail(list, 2 * n + 1000);
    char buffer[QOS_LIST_TEXT_SIZE + 8];
    std::memset(buffer, 'x', sizeof buffer);
    qosNumberListFormat(list, buffer);
    EXPECT_EQ(std::strlen(buffer), QOS_LIST_TEXT_SIZE - 1);
    EXPECT_EQ(buffer[QOS_LIST_TEXT_SIZE], 'x');
}

TEST_F(qosShowTest, ColumnsAndWrappedListsBreakAtCommas)
{
    EXPECT_EQ(Printed([] { qosListColumnPrint(CONSOLE, "1-3,5"); }), "1-3,5" + std::string(15, ' '));
    const std::string forty = "100,200,300,400,500,600,700,800,900,1000";
    EXPECT_EQ(Printed([&] { qosListColumnPrint(CONSOLE, forty.c_str()); }), "100,200,300,400..." + std::string(2, ' '));

    const std::string wrapped = Printed([&] {
        qosWrappedListPrint(CONSOLE, (forty + "," + forty).c_str());
    });
    // Lines of at most 52 characters: the comma at index 52 goes to the next.
    EXPECT_EQ(wrapped, "100,200,300,400,500,600,700,800,900,1000,100,200,\r\n" + std::string(28, ' ') +
                           "300,400,500,600,700,800,900,1000 ");

    uint32_t column = 70;
    EXPECT_EQ(qosWrappedTextPrint(nullptr, 4, CONSOLE, &column), QOS_BAD_ARGUMENT);
    EXPECT_EQ(Printed([&] { qosWrappedTextPrint("abcdefghij", 4, CONSOLE, &column); }), "\r\n    abcdefghij");
    EXPECT_EQ(column, 14u);
}

TEST_F(qosShowTest, RatesCarryThreeDecimalsAndTheirUnit)
{
    const std::pair<uint32_t, const char *> cases[] = {
        {64, "64.000kbps"}, {999, "999.000kbps"}, {1000, "1.000Mbps"}, {1500, "1.500Mbps"},
        {999999, "999.999Mbps"}, {1005000, "1.005Gbps"}, {16000000, "16.000Gbps"},
    };
    for (const auto &[kbps, text] : cases)
        EXPECT_STREQ(qosRateFormat(kbps), text) << kbps;
}

TEST_F(qosShowTest, ActionsInShowAndConfigurationForm)
{
    const qosActionT both{QOS_ACTION_DISCARD | QOS_ACTION_SENDMIRROR, QOS_NOT_SET, QOS_NOT_SET};
    const qosActionT forward{QOS_ACTION_FORWARD, QOS_NOT_SET, QOS_NOT_SET};
    const qosActionT none{QOS_ACTION_NONE, QOS_NOT_SET, QOS_NOT_SET};
    const qosActionT send{QOS_ACTION_SENDVLANPORT, 10, Port(3)};
    EXPECT_EQ(Printed([&] { qosActionPrint(&both, 2, QOS_ACTION_SHOW, CONSOLE); }),
              "\r\n  Action .................... DISCARD,SENDMIRROR");
    EXPECT_EQ(Printed([&] { qosActionPrint(&forward, 0, QOS_ACTION_CONFIG, CONSOLE); }), " ac=FORWARD");
    EXPECT_EQ(Printed([&] { qosActionPrint(&none, 0, QOS_ACTION_CONFIG_DTC, CONSOLE); }), " dtca=None");
    EXPECT_EQ(Printed([&] { qosActionPrint(&send, 0, QOS_ACTION_CONFIG, CONSOLE); }), " ac=SENDVLANPORT vlan=10 po=3");
    EXPECT_EQ(Printed([&] { qosActionPrint(&send, 0, 4, CONSOLE); }), "");
}

TEST_F(qosShowTest, StormBlockNamesEveryField)
{
    const qosStormT storm{1, 0, 1000, QOS_NONE, 500};
    const std::string text = Printed([&] { qosStormShow(&storm, 2, 0, CONSOLE); });
    EXPECT_NE(text.find("\r\n  Storm Protection:"), std::string::npos);
    EXPECT_NE(text.find("\r\n    Status .................. ENABLED"), std::string::npos) << text;
    EXPECT_NE(text.find("LINK DOWN"), std::string::npos);
    EXPECT_NE(text.find("1000kbps"), std::string::npos);
    EXPECT_NE(text.find("500 ms"), std::string::npos);
    EXPECT_NE(text.find("\r\n    Timeout ................. None"), std::string::npos) << text;
}

// Every value of a scheme row stands under its column heading.
TEST_F(qosShowTest, SchemeRowsPlaceEachValueUnderItsHeading)
{
    for (uint32_t p = 0; p < QOS_PRIORITIES; ++p)
        qosHwSettings_g.egressDestIpmcMap[p] = 7 - p;
    qosHwSettings_g.egressL2Prec[3] = 4;
    qosHwSettings_g.egressL3Prec[3] = 5;
    const std::string text = Printed([] { EXPECT_EQ(qosEgressSchemeShow(CONSOLE), 1); });
    const auto line = [&](const std::string &start) {
        const size_t at = text.find("\r\n" + start);
        return at == std::string::npos ? std::string() : text.substr(at + 2, text.find("\r\n", at + 2) - at - 2);
    };
    const std::string heading = line(" Internal Priority   L2 Prec  L3 Prec  P0");
    const std::string row = line(" dest IP MC pri.");
    ASSERT_FALSE(row.empty()) << text;
    EXPECT_EQ(row[heading.find("L2")], '4') << row;
    EXPECT_EQ(row[heading.find("L3")], '5') << row;
    for (uint32_t p = 0; p < QOS_PRIORITIES; ++p)
        EXPECT_EQ(row[heading.find("P" + std::to_string(p))], static_cast<char>('0' + 7 - p)) << row;
    EXPECT_NE(text.find("\r\n MARKVALUE priority"), std::string::npos);
    EXPECT_NE(text.find("|  56  "), std::string::npos) << text;
}

TEST_F(qosShowTest, FabricDisplayWithoutAFabricIsMessage90Only)
{
    const std::string text = Printed([] { EXPECT_EQ(qosFabricShow(CONSOLE), 1); });
    EXPECT_NE(text.find("Command unavailable on this product"), std::string::npos) << text;
    EXPECT_EQ(text.find("Fabric"), std::string::npos) << text;
}

TEST_F(qosShowTest, PortDisplayShowsTheStartUpSettingsAndTheListedQueues)
{
    const uint32_t queues[QOS_QUEUES] = {QOS_NOT_SET, QOS_NOT_SET, QOS_NOT_SET, 3, QOS_NOT_SET,
                                         QOS_NOT_SET, QOS_NOT_SET, QOS_NOT_SET};
    const std::string text = Printed([&] { EXPECT_EQ(qosPortConfigShow(CONSOLE, Port(2), queues), 1); });
    EXPECT_NE(text.find("\r\n Port ....................... 2"), std::string::npos) << text;
    EXPECT_NE(text.find("Policy Assigned ............ None"), std::string::npos);
    EXPECT_NE(text.find("Default Queue .............. 2"), std::string::npos);
    EXPECT_NE(text.find("Force Default Queue ........ No"), std::string::npos);
    EXPECT_NE(text.find("Red Curve .................. None"), std::string::npos);
    EXPECT_NE(text.find("Egress Queue 3"), std::string::npos);
    EXPECT_EQ(text.find("Egress Queue 2"), std::string::npos);
    EXPECT_NE(text.find("Queue length .................... 128"), std::string::npos);
    EXPECT_NE(text.find("Maximum Bandwidth ............... None"), std::string::npos);
}

TEST_F(qosShowTest, PortGroupTablesWithAndWithoutGroups)
{
    std::string text = Printed([] {
        EXPECT_EQ(qosPortGroupListShow(CONSOLE), 0);
        EXPECT_EQ(qosPortGroupShowAll(CONSOLE), 0);
        EXPECT_EQ(qosPortGroupShow(CONSOLE, 4), QOS_NO_SUCH_GROUP);
    });
    EXPECT_EQ(text, "There are no PORTGROUPs to display.\r\nThere are no PORTGROUPs to display.\r\n");

    qosPortGroupParamsT params{};
    params.policy = QOS_NOT_SET;
    std::strcpy(params.description, "uplinks");
    switchPortMapAddPort(&params.portMap, Port(5));
    params.number = 4;
    ASSERT_GE(qosPortGroupCreateWithParams(&params), 0);
    text = Printed([] { EXPECT_EQ(qosPortGroupListShow(CONSOLE), 0); });
    EXPECT_NE(text.find("\r\n 4     uplinks         None             5"), std::string::npos) << text;
    text = Printed([] { EXPECT_EQ(qosPortGroupShow(CONSOLE, 4), 0); });
    EXPECT_NE(text.find("\r\nIdentifier ................ 4"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\nPolicy Assigned to ........ None"), std::string::npos) << text;
}

// The fabric setters store before they send; the defaults send one queue
// map and then every fabric port's scheduler and weight of each queue.
TEST_F(qosShowTest, FabricDefaultsSendTheMapThenSchedulersThenWeights)
{
    qosFabricDefaultsSet();
    const std::vector<qosSeenT> sent = Sent();
    ASSERT_EQ(sent.size(), 41u);
    EXPECT_EQ(sent[0].info.parameter, 1402u);
    EXPECT_EQ(sent[0].info.port, QOS_NOT_SET);
    EXPECT_EQ(std::vector<uint32_t>(qosHwSettings_g.fabricQueueMap, qosHwSettings_g.fabricQueueMap + 8),
              (std::vector<uint32_t>{0, 0, 1, 1, 2, 2, 3, 3}));
    for (uint32_t n = 0; n < 20; ++n) {
        EXPECT_EQ(sent[1 + n].info.parameter, 1400u);
        EXPECT_EQ(sent[1 + n].info.port, n / 4);
        EXPECT_EQ(sent[1 + n].info.trafficClass, n % 4);
        EXPECT_EQ(sent[1 + n].words[0], 0u);
        EXPECT_EQ(sent[21 + n].info.parameter, 1401u);
        EXPECT_EQ(sent[21 + n].words[0], 1u);
    }
}

TEST_F(qosShowTest, AFabricSendRefusedStopsTheDefaultsAndKeepsTheStoredValue)
{
    Answer() = [](uint32_t, const swmxQosInfoT &info) { return info.parameter == 1400 ? -1 : 0; };
    qosFabricDefaultsSet();
    EXPECT_EQ(Sent().size(), 2u);
    EXPECT_EQ(qosFabricWeightApply(0, 1, 2, 9), 0);
    Answer() = [](uint32_t, const swmxQosInfoT &) { return -1; };
    EXPECT_LT(qosFabricWeightApply(0, 1, 2, 7), 0);
    EXPECT_EQ(qosHwSettings_g.fabricWeight[2], 7u);
    EXPECT_EQ(qosFabricSchedulerApply(0, 1, 4, 1), QOS_BAD_ARGUMENT);
}

}  // namespace
