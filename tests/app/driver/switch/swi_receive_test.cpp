// The idle entry and receive: the order the work bits are served in, the
// receive budget shared between instances, and the classification of every
// received frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mono_app_main.h"
#include "switch_unit.h"

namespace {

constexpr uint8_t LACP_DA[] = {0x01, 0x80, 0xC2, 0x00, 0x00, 0x02};
constexpr uint8_t EAPOL_DA[] = {0x01, 0x80, 0xC2, 0x00, 0x00, 0x03};
constexpr uint8_t ZOLT_DA[] = {0x00, 0xE0, 0x2B, 0x00, 0x00, 0x04};

class SwitchReceive : public switchUnitTest {
protected:
    void SetUp() override
    {
        switchUnitTest::SetUp();
        Boot(255);
        fake_g.calls.clear();
        switchWork_g = 0;
    }
    void TearDown() override
    {
        monoAppMainLoopStarted_g = 0;
        switchUnitTest::TearDown();
    }
    // A frame to `da` from local port `port`: tagged with VID 1 (or of
    // EtherType `type` when not 0x8100) and word 18 as given.
    static switchPktT *Received(const uint8_t *da, absPortNumT port, uint16_t type = 0x8100, uint16_t word18 = 0,
                                uint16_t inner = 0x0800)
    {
        std::vector<uint8_t> head(da, da + 6);
        head.insert(head.end(), {0x02, 0x00, 0x00, 0x00, 0x00, 0x01});
        head.push_back(static_cast<uint8_t>(type >> 8));
        head.push_back(static_cast<uint8_t>(type));
        head.insert(head.end(), {0x00, 0x01});
        head.push_back(static_cast<uint8_t>(inner >> 8));
        head.push_back(static_cast<uint8_t>(inner));
        head.push_back(static_cast<uint8_t>(word18 >> 8));
        head.push_back(static_cast<uint8_t>(word18));
        switchPktT *packet = Frame(head, 64);
        switchPktInfo(packet)->port = port;
        return packet;
    }
    static void Wait(uint32_t index, uint32_t count)
    {
        for (uint32_t i = 0; i < count; ++i)
            fake_g.rxWaiting[index].push_back(Received(HOST_DA, 0));
    }
};

TEST_F(SwitchReceive, OnePassServesTheBitsInTheirOrder)
{
    Wait(0, 1);
    switchInstanceT *instance = switchInstTable_g[0];
    switchPktT *waiting = Frame({}, 64);
    switchPktInfo(waiting)->portMask[1] = 1;
    switchInstTxPkt(instance, waiting);
    instance->countersPending = 1;
    monoAppMainLoopStarted_g = 1;
    fake_g.calls.clear();
    switchWork_g = 0x20 | 0x40 | 0x200 | 0x800 | 0x200000 | 0x10000 | 0x40000 | 0x8000 | 0x4;
    switchIdleEntry();
    std::vector<std::string> firsts;
    for (const std::string &call : fake_g.calls) {
        const std::string slot = call.substr(0, call.find(' '));
        if (firsts.empty() || firsts.back() != slot)
            firsts.push_back(slot);
    }
    EXPECT_EQ(firsts, (std::vector<std::string>{"slot25", "slot22", "slot7", "slot27"}));
    EXPECT_EQ(switchWork_g, 0U);
    EXPECT_EQ(delivered_g.size(), 1U);
}

TEST_F(SwitchReceive, MacCountersWaitForTheMainLoop)
{
    switchInstTable_g[0]->countersPending = 1;
    switchWork_g = SWITCH_WORK_COUNTERS;
    switchIdleEntry();
    EXPECT_TRUE(fake_g.calls.empty());
    // The counters timer asks for a copy every 20 ticks unless the instance failed.
    EXPECT_EQ(utlTimerRemainingGet(&switchInstTable_g[1]->countersTimer), 20U);
    switchCountersTimeout(reinterpret_cast<uintptr_t>(switchInstTable_g[1]));
    EXPECT_EQ(switchInstTable_g[1]->countersPending, 1U);
    EXPECT_EQ(switchWork_g & SWITCH_WORK_COUNTERS, SWITCH_WORK_COUNTERS);
    switchWork_g = 0;
    switchInstTable_g[1]->countersPending = 0;
    switchInstTable_g[1]->failed = 1;
    switchCountersTimeout(reinterpret_cast<uintptr_t>(switchInstTable_g[1]));
    EXPECT_EQ(switchWork_g, 0U);
    switchInstTable_g[1]->failed = 0;
}

TEST_F(SwitchReceive, TheBudgetIsSharedAndTheStartRotates)
{
    Wait(0, 300);
    Wait(1, 300);
    switchWork_g = SWITCH_WORK_RECEIVE;
    switchIdleEntry();
    EXPECT_EQ(fake_g.calls, (std::vector<std::string>{"slot25 1 320", "slot25 0 20"}));
    EXPECT_EQ(switchWork_g, SWITCH_WORK_RECEIVE) << "the budget ran out: more may wait";
    EXPECT_EQ(switchInstTable_g[1]->cpuPortMib->counter[SWITCH_MIB_RX_PACKETS], 300U);
    EXPECT_EQ(fake_g.rxWaiting[0].size(), 280U);
    // The next call starts at the other instance; a sweep that took
    // something is followed by another, which here takes nothing.
    fake_g.calls.clear();
    switchWork_g = SWITCH_WORK_RECEIVE;
    switchIdleEntry();
    EXPECT_EQ(fake_g.calls, (std::vector<std::string>{"slot25 0 320", "slot25 1 40", "slot25 0 40", "slot25 1 40"}));
    EXPECT_EQ(switchWork_g, 0U);
}

TEST_F(SwitchReceive, ASweepThatReceivesNothingEndsTheWork)
{
    switchWork_g = SWITCH_WORK_RECEIVE;
    switchIdleEntry();
    EXPECT_EQ(fake_g.calls, (std::vector<std::string>{"slot25 1 320", "slot25 0 320"}));
    EXPECT_EQ(switchWork_g, 0U);
}

TEST_F(SwitchReceive, ShortBuffersPostponeTheReceive)
{
    Wait(1, 2);
    Drain(monoAppBufferLevel3Get());
    switchWork_g = SWITCH_WORK_RECEIVE;
    switchIdleEntry();
    Give();
    EXPECT_TRUE(fake_g.calls.empty());
    EXPECT_EQ(switchInstTable_g[1]->cpuPortMib->counter[SWITCH_MIB_RX_SKIPPED], 1U);
    EXPECT_EQ(switchWork_g, SWITCH_WORK_RECEIVE);
    EXPECT_EQ(fake_g.rxWaiting[1].size(), 2U) << "nothing is lost in the chip";
}

TEST_F(SwitchReceive, EveryFrameIsClassified)
{
    // Local ports: 0 plain, 1 stack link, 2 disabled, 3 of kind 0x800000.
    switchPortGet(1)->capability |= SWITCH_KIND_10000;
    switchPortGet(2)->enabled = 0;
    switchPortGet(3)->capability |= 0x800000;
    // LACP manages ports 5 and 6 (6 also of kind 0x800000); port access refuses port 7.
    switchPortGet(6)->capability |= 0x800000;
    switchRxDelivery_g.lacpTakes = [](const switchPortT *port) { return port->absPort == 5 || port->absPort == 6 ? 1U : 0U; };
    switchRxDelivery_g.portAllowed = [](uint32_t ifIndex, uint32_t direction, const uint8_t *, const uint8_t *,
                                        uint32_t, const switchPktT *) {
        uint32_t refused = 0;
        switchPortGetIfIndex(7, &refused);
        EXPECT_EQ(direction, 1U);
        return ifIndex == refused ? 0U : 1U;
    };
    const std::string runt = "switchIdleEntry: received runt packet\r\n  Pkt = 02000000 00090200 00000001 "
                             "81000001 0800dead 00000000 00000000 0000\r\n";
    struct caseT {
        const char *what;
        switchPktT *packet;
        uint32_t debug;
        const char *to;  // "" for dropped
        std::string text;
    };
    auto corrupt = [&] {
        switchPktT *p = Received(HOST_DA, 0);
        switchPktInfo(p)->flags = 0x1000 | 0x2000;
        return p;
    };
    const caseT cases[] = {
        {"corrupt", corrupt(), 0x10, "", "\r\nswitchIdleEntry: corrupt packet\r\n"},
        {"corrupt quiet", corrupt(), 0, "", ""},
        {"no port -1", Received(HOST_DA, SWITCH_PORT_NONE_1), 0x4, "", ""},
        {"no port -2", Received(HOST_DA, SWITCH_PORT_NONE), 0x4, "", ""},
        {"no record", Received(HOST_DA, 200), 0x4, "", ""},
        {"stack link", Received(STP_DA, 1, 0x8100, 0x4242), 0x4, "",
         "\r\nswitchIdleEntry: Discarding DMA packet from stack link port\r\n"},
        {"stack link quiet", Received(STP_DA, 1, 0x8100, 0x4242), 0, "", ""},
        {"disabled", Received(HOST_DA, 2), 0x4, "", ""},
        {"bpdu", Received(STP_DA, 0, 0x8100, 0x4242), 0, "stp", ""},
        {"bpdu on 0x800000", Received(STP_DA, 3, 0x8100, 0x4242), 0, "", ""},
        {"eapol address", Received(EAPOL_DA, 0, 0x8100, 0x4242), 0, "eapol", ""},
        {"eapol type", Received(HOST_DA, 0, 0x8100, 0, 0x888E), 0, "eapol", ""},
        {"lacpdu unmanaged", Received(LACP_DA, 0, 0x8100, 0x0101), 0, "", ""},
        {"lacpdu managed", Received(LACP_DA, 5, 0x8100, 0x0101), 0, "lacp", ""},
        {"lacpdu on 0x800000", Received(LACP_DA, 6, 0x8100, 0x0101), 0, "lacp", ""},
        {"slow protocol of another subtype", Received(LACP_DA, 5, 0x8100, 0x0201), 0, "vlan", ""},
        {"refused by port access", Received(HOST_DA, 7), 0, "", ""},
        {"ring", Received(ZOLT_DA, 0), 0, "zolt", ""},
        {"untagged", Received(HOST_DA, 0, 0x0800), 0x4, "", "\r\nswitchIdleEntry: no VLAN tag 00000800\r\n"},
        {"untagged bpdu", Received(STP_DA, 0, 0x0026, 0x4242, 0x4242), 0, "", ""},
        {"runt", Received(HOST_DA, 0, 0x8100, 0xDEAD), 0x20, "", runt},
        {"runt quiet", Received(HOST_DA, 0, 0x8100, 0xDEAD), 0, "", ""},
        {"plain", Received(HOST_DA, 0), 0, "vlan", ""},
    };
    switchInstanceT *instance = switchInstTable_g[0];
    for (const caseT &c : cases) {
        delivered_g.clear();
        instance->debugFlags = c.debug;
        switchRxChainClassify(instance, c.packet);
        const std::string to = delivered_g.empty() ? "" : delivered_g[0].entry;
        EXPECT_EQ(to, c.to) << c.what;
        EXPECT_EQ(Console(), c.text) << c.what;
    }
}

TEST_F(SwitchReceive, KeptFramesReachTheVlanLayerAsOneChainInOrder)
{
    std::vector<switchPktT *> kept;
    switchPktT *first = nullptr;
    switchPktT *last = nullptr;
    for (uint32_t i = 0; i < 5; ++i) {
        switchPktT *packet = i == 2 ? Received(STP_DA, 0, 0x8100, 0x4242) : Received(HOST_DA, i);
        packet->length = static_cast<uint16_t>(60 + i);
        packet->nextBuffer = nullptr;
        if (i != 2)
            kept.push_back(packet);
        (last == nullptr ? first : last->next) = packet;
        last = packet;
    }
    std::vector<switchPktT *> chain;
    switchRxDelivery_g.vlan = [](uint32_t index, switchPktT *head) {
        EXPECT_EQ(index, 1U);
        for (switchPktT *p = head; p != nullptr;) {
            switchPktT *next = p->next;
            EXPECT_EQ(p->nextBuffer, nullptr);
            EXPECT_EQ(switchPktInfo(p)->instIndex, 1U);
            EXPECT_EQ(p->totalLength, p->length);
            EXPECT_EQ(p->switchOrigin, 1U);
            delivered_g.push_back({"vlan", switchPktInfo(p)->port, p->length});
            monoAppBufferChainFree(p);
            p = next;
        }
    };
    switchRxChainClassify(switchInstTable_g[1], first);
    ASSERT_EQ(delivered_g.size(), 5U);  // the BPDU, then the four in order
    EXPECT_EQ(delivered_g[0].entry, "stp");
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(delivered_g[1 + i].chainLength, 60U + (i < 2 ? i : i + 1));
}

TEST_F(SwitchReceive, AHookTakesFramesOnlyWhenThereIsOne)
{
    switchInstanceT *instance = switchInstTable_g[0];
    instance->boardType = 216;  // such a board hands every frame to the hook
    switchRxChainClassify(instance, Received(HOST_DA, 0));
    ASSERT_EQ(delivered_g.size(), 1U);
    EXPECT_EQ(delivered_g[0].entry, "vlan") << "without a hook the frame goes on";
    static uint32_t hooked = 0;
    instance->rxHook = [](switchPktT *packet) {
        hooked = switchPktInfo(packet)->hookData;
        monoAppBufferChainFree(packet);
    };
    instance->hookData[switchPortGet(0)->portOnDevice] = 77;
    switchRxChainClassify(instance, Received(HOST_DA, 0));
    EXPECT_EQ(hooked, 77U);
    EXPECT_EQ(delivered_g.size(), 1U);
    instance->rxHook = nullptr;
}

}  // namespace
