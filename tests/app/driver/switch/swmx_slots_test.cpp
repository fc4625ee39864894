// The driver slots and contract operations of the chip layer over the kit
// model in step mode: what each answers for its edge arguments and what it
// leaves in the kit and the port records.
#include <algorithm>
#include <cstring>

#include "if_table.h"
#include "swmx_main_unit.h"
#include "swiportlink.h"
#include "swiportop.h"
#include "swmxport.h"
#include "switchkit_fdb.h"
#include "switchkit_phy.h"
#include "switchkit_portstatus.h"
#include "switchkit_seam.h"
#include "switchkit_test.h"
#include "switchkit_vlan.h"
#include "trg.h"

namespace {

using SwmxSlots = swmxMainTest;

constexpr uint32_t LINK_UP = 0x40;

std::vector<uint8_t> Frame64(uint8_t source)
{
    std::vector<uint8_t> frame(64, 0);
    const uint8_t head[14] = {0x02, 0, 0, 0, 0, 0x09, 0x02, 0, 0, 0, 0, source, 0x08, 0x00};
    std::memcpy(frame.data(), head, sizeof head);
    return frame;
}

TEST_F(SwmxSlots, ContractAnswers)
{
    switchPortT *port = Port(0, 1);
    struct caseT {
        const char *name;
        int64_t answer;
        int64_t expected;
    };
    absPortNumT abs = 0;
    const caseT cases[] = {
        {"slot 38 mode 5", swmxPortSetLearnMode(Instance(0), port, 5), -198},
        {"slot 38 without instance", swmxPortSetLearnMode(nullptr, port, 0), -195},
        {"slot 38 without port", swmxPortSetLearnMode(Instance(0), nullptr, 0), -195},
        {"slot 38 mode 2 is the chip's own", swmxPortSetLearnMode(Instance(0), port, 2), 0},
        {"slot 27 without port", swmxPortReset(Instance(0), nullptr, 2), -195},
        {"slot 30 state 5 is refused here", swmxPortSetStpState(Instance(0), port, 0, 5), -198},
        {"slot 57 third LED entry", swmxPortLedSet(port, 2, 0, 1, 1), -198},
        {"slot 57 third indicator", swmxPortLedSet(port, 0, 2, 1, 1), -198},
        {"slot 162", swmxSlot162(Instance(0)), 0},
        {"unknown device number", swmxDevPortToAbsPortNum(0x7F01, &abs), -194},
        {"device 1 port 2", swmxDevPortToAbsPortNum(0x0102, &abs), 0},
        {"null record of driver type 2",
         [&] {
             const uint32_t saved = Instance(0)->driverType;
             Instance(0)->driverType = 2;
             const bool none = swmxGetMxDynPt(Instance(0)) == nullptr;
             Instance(0)->driverType = saved;
             return none ? 1 : 0;
         }(),
         1},
        {"record of driver type 3", swmxGetMxDynPt(Instance(0)) == &Dyn(0) ? 1 : 0, 1},
        {"DROP name", std::strcmp(swmxDevPortNameGet(Instance(0), 62), "DROP  "), 0},
        {"CPU name", std::strcmp(swmxDevPortNameGet(Instance(0), 63), "CPU   "), 0},
    };
    for (const caseT &c : cases)
        EXPECT_EQ(c.answer, c.expected) << c.name;
    EXPECT_EQ(abs, Instance(1)->dev->localPort[2]);
}

TEST_F(SwmxSlots, LearnModeLockStopsTheChipLearning)
{
    switchPortT *port = Port(0, 3);
    ASSERT_EQ(swmxPortSetLearnMode(Instance(0), port, 4), 0);
    auto calls = Calls("gfdbPortLearnEnable");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args[0], Word(0, 3));
    EXPECT_EQ(calls[0].args[1], 0u);
    EXPECT_EQ(port->learnState, 0);
    SwitchKitCallLogClear();
    ASSERT_EQ(swmxPortSetLearnMode(Instance(0), port, 0), 0);
    calls = Calls("gfdbPortLearnEnable");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args[1], 1u);
}

TEST_F(SwmxSlots, ResetWithCountersFlagAddsThemUpThenZeroesAll31)
{
    ASSERT_EQ(SwitchKitPortLinkSet(0, 4, true), GT_OK);
    const std::vector<uint8_t> frame = Frame64(1);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(SwitchKitPortFrameIn(0, 4, frame.data(), frame.size()), GT_OK);
    SwitchKitTestStep();
    switchPortT *port = Port(0, 4);
    ASSERT_EQ(swmxDeviceStatsCopyMacCntrs(Instance(0)), 0);
    const auto goodPackets = static_cast<uint32_t>(switchKitMacCounterT::GoodPktsRcv);
    EXPECT_EQ(Dyn(0).macCounters[4][goodPackets], 3u);
    ASSERT_NE(port->ifEntry, nullptr);
    EXPECT_EQ(port->ifEntry->ifInUcastPkts, 3u);
    // Counted after the last update and before the reset: added, then gone too.
    ASSERT_EQ(SwitchKitPortFrameIn(0, 4, frame.data(), frame.size()), GT_OK);
    SwitchKitTestStep();
    ASSERT_EQ(swmxPortReset(Instance(0), port, SWMX_RESET_COUNTERS), 0);
    for (uint64_t counter : Dyn(0).macCounters[4])
        EXPECT_EQ(counter, 0u);
    uint64_t left = 1;
    ASSERT_EQ(SwitchKitPathMacCounterRead(0, 4, goodPackets, false, &left), GT_OK);
    EXPECT_EQ(left, 0u) << "the update read (and so cleared) the hardware counter";
}

TEST_F(SwmxSlots, PortCountersShowTheFramesReceivedSinceTheLastLook)
{
    ASSERT_EQ(SwitchKitPortLinkSet(0, 4, true), GT_OK);
    const std::vector<uint8_t> frame = Frame64(1);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(SwitchKitPortFrameIn(0, 4, frame.data(), frame.size()), GT_OK);
    SwitchKitTestStep();
    switchPortT *port = Port(0, 4);
    Console();
    Instance(0)->rtn.portShowCounters(Instance(0), port, SWITCH_CONSOLE);
    const std::string out = Console();
    const std::string heading = "\r\nPort " + std::to_string(port->displayNum) + ". Ethernet MAC counters:";
    EXPECT_NE(out.find(heading), std::string::npos) << out;
    // The receive column of the packets line, then the transmit label.
    const size_t at = out.find("\r\n  Pkts ");
    ASSERT_NE(at, std::string::npos) << out;
    const std::string line = out.substr(at, out.find("\r\n", at + 2) - at);
    EXPECT_NE(line.find(" 100 Pkts "), std::string::npos) << line;
}

TEST_F(SwmxSlots, OperationDisablesTheMacAndWithLinkDisableForcesTheLinkDown)
{
    switchPortT *port = Port(0, 2);
    ASSERT_EQ(SwitchKitPortLinkSet(0, 2, true), GT_OK);
    uint32_t up = 0;
    ASSERT_EQ(swmxPortSetOperation(Instance(0), port, 0), 0);
    EXPECT_EQ(port->enabled, 0);
    ASSERT_EQ(gprtGetLinkStatus(Word(0, 2), &up), GT_OK);
    EXPECT_EQ(up, 1u) << "LINK=ENABLE keeps the link";
    port->linkMode = SWITCH_LINK_MODE_DISABLE;
    ASSERT_EQ(swmxPortSetOperation(Instance(0), port, 0), 0);
    ASSERT_EQ(gprtGetLinkStatus(Word(0, 2), &up), GT_OK);
    EXPECT_EQ(up, 0u);
    ASSERT_EQ(swmxPortSetOperation(Instance(0), port, 1), 0);
    ASSERT_EQ(gprtGetLinkStatus(Word(0, 2), &up), GT_OK);
    EXPECT_EQ(up, 1u);
    EXPECT_EQ(port->enabled, 1);
    SwitchKitCallFaultSet("gprtPortEnable", GT_FAIL);
    EXPECT_EQ(swmxPortSetOperation(Instance(0), port, 0), -200);
    EXPECT_EQ(port->enabled, 1) << "a refused disable leaves the record";
}

TEST_F(SwmxSlots, StpStatesMapToTheKitsAndGroupsComeAndGo)
{
    ASSERT_EQ(gstpSetMode(1, 4), GT_OK);
    switchPortT *port = Port(1, 5);
    const uint32_t kit[] = {GT_STP_DISABLED, GT_STP_BLOCKING, GT_STP_LISTENING, GT_STP_LEARNING, GT_STP_FORWARDING};
    for (uint32_t state = 0; state < 5; ++state) {
        ASSERT_EQ(swmxPortSetStpState(Instance(1), port, 2, state), 0);
        uint32_t read = 99;
        ASSERT_EQ(gstpGetPortState(Word(1, 5), 2, &read), GT_OK);
        EXPECT_EQ(read, kit[state]) << state;
    }
    EXPECT_EQ(swmxPortSetStpState(Instance(1), port, 9, 1), -200) << "a group beyond the mode's count";
    ASSERT_EQ(swmxStpCreate(Instance(0), 3), 0);
    EXPECT_TRUE(SwitchKitStpGroupInUse(3));
    EXPECT_EQ(swmxStpCreate(Instance(1), 3), 0) << "the second device finds it made";
    ASSERT_EQ(swmxPortSetStpState(Instance(1), port, 3, 1), 0);
    switchPortMapT map{};
    switchPortMapAddPort(&map, port->absPort);
    ASSERT_EQ(swmxStpDeletePorts(Instance(1), &map, 0, 3), 0);
    uint32_t read = 0;
    ASSERT_EQ(gstpGetPortState(Word(1, 5), 3, &read), GT_OK);
    EXPECT_EQ(read, GT_STP_FORWARDING) << "a port out of the group forwards in it";
    ASSERT_EQ(swmxStpDestroy(Instance(0), 3), 0);
    EXPECT_FALSE(SwitchKitStpGroupInUse(3));
    EXPECT_EQ(swmxStpDestroy(Instance(1), 3), 0);
    EXPECT_EQ(swmxStpCreate(Instance(0), 7), -200) << "beyond the mode's four groups";
}

TEST_F(SwmxSlots, LacpHoldLearnsAndReleaseForwardsWithoutAFlush)
{
    ASSERT_EQ(gstpSetMode(1, 4), GT_OK);
    switchPortT *port = Port(1, 5);
    ASSERT_EQ(Instance(1)->rtn.portSetLacpState, &swmxPortSetLacpState) << "slot 32 is filled";
    ASSERT_EQ(swmxPortSetStpState(Instance(1), port, 1, 1), 0);
    const uint32_t kit[] = {GT_STP_LEARNING, GT_STP_FORWARDING, GT_STP_LEARNING};
    for (uint32_t step = 0; step < 3; ++step) {
        ASSERT_EQ(Instance(1)->rtn.portSetLacpState(Instance(1), port, step % 2, 2), 0);
        uint32_t read = 99;
        ASSERT_EQ(gstpGetPortState(Word(1, 5), 2, &read), GT_OK);
        EXPECT_EQ(read, kit[step]) << step;
        ASSERT_EQ(gstpGetPortState(Word(1, 5), 1, &read), GT_OK);
        EXPECT_EQ(read, GT_STP_BLOCKING) << "other groups keep their state";
    }
    EXPECT_EQ(swmxPortSetLacpState(Instance(1), nullptr, 1, 2), -195);
    EXPECT_EQ(swmxPortSetLacpState(Instance(1), port, 1, 9), -200) << "a group beyond the mode's count";
}

TEST_F(SwmxSlots, LedPairsAreDrivenAndKept)
{
    switchPortT *port = Port(0, 6);
    ASSERT_EQ(swmxPortLedSet(port, 1, 0, 1, 1), 0);
    ASSERT_EQ(swmxPortLedSet(port, 1, 1, 1, 0), 0);
    uint32_t forced = 0;
    uint32_t on = 0;
    ASSERT_TRUE(SwitchKitPortLedGet(0, 6, 0, &forced, &on));
    EXPECT_EQ(forced, 1u);
    EXPECT_EQ(on, 1u);
    EXPECT_EQ(port->led[1].pair[0].forced, 1u);
    EXPECT_EQ(port->led[1].pair[0].value, 1u);
    EXPECT_EQ(port->led[1].pair[1].value, 0u);
    ASSERT_EQ(swmxPortLedSet(port, 1, 0, 0, 1), 0);
    ASSERT_TRUE(SwitchKitPortLedGet(0, 6, 0, &forced, &on));
    EXPECT_EQ(forced, 0u);
    EXPECT_EQ(on, 0u) << "a released indicator follows the port again";
    EXPECT_EQ(port->led[1].pair[0].forced, 0u);
}

TEST_F(SwmxSlots, PhyWritesOfTheControlRegisterResetThePhy)
{
    switchPortT *port = Port(0, 1);
    ASSERT_EQ(corePhyRegWrite(0, 1, 27, 0xFFF0), GT_OK);
    ASSERT_EQ(swmxPhyHwConfigModeSet(&Dyn(0), port, 0xB), 0u);
    uint16_t value = 0;
    ASSERT_EQ(corePhyRegRead(0, 1, 27, &value), GT_OK);
    EXPECT_EQ(value, 0xFFFB) << "bits 0-3 only";
    ASSERT_EQ(corePhyRegRead(0, 1, 0, &value), GT_OK);
    EXPECT_EQ(value & 0x8000, 0x8000);
    const auto writes = Calls("corePhyRegWrite");
    ASSERT_EQ(writes.size(), 3u);
    EXPECT_EQ(writes[1].args[2], 27u);
    EXPECT_EQ(writes[2].args[2], 0u) << "the reset comes after the mode";
    ASSERT_EQ(swmxPhyWriteDataToRegister(&Dyn(0), port, 0, 1, 12, 1), 0u);
    ASSERT_EQ(corePhyRegRead(0, 1, 0, &value), GT_OK);
    EXPECT_EQ(value, 0x9000) << "any write to register 0 sets bit 15";
    Extended();
    Console();
    SwitchKitCallFaultSet("corePhyRegWrite", GT_FAIL);
    EXPECT_EQ(swmxPhyWriteDataToRegister(&Dyn(0), port, 4, 1, 0, 1), static_cast<uint32_t>(GT_FAIL));
    EXPECT_NE(Console().find("swmxPhyWriteDataToRegister(): Writing to SMI reg 4 failed - retVal = 1\r\n"),
              std::string::npos);
}

TEST_F(SwmxSlots, ClearLearnedAddressesDropsThePortsEntriesAndSecurityEntries)
{
    switchPortT *port = Port(0, 3);
    const uint8_t mine[6] = {0x02, 0, 0, 0, 0, 0x31};
    const uint8_t other[6] = {0x02, 0, 0, 0, 0, 0x32};
    ASSERT_EQ(swmxMacAdd(Instance(0), mine, 1, port->absPort, 0, 0, 0), 0);
    ASSERT_EQ(swmxMacAdd(Instance(0), other, 1, Port(0, 4)->absPort, 0, 0, 0), 0);
    const uint8_t secure[6] = {0x02, 0, 0, 0, 0, 0x33};
    ASSERT_EQ(swmxMacAdd(Instance(0), secure, 5, port->absPort, 1, 0, 0), 0);
    ASSERT_TRUE(swmxPortSecurityEntryAdd(port, secure, 5));
    ASSERT_EQ(swmxPortClearLearnedAddresses(Instance(0), port), 0);
    gfdbMacDbRecordT record{};
    EXPECT_EQ(gfdbMacDbLookup(1, mine, &record), GT_NO_MORE);
    EXPECT_EQ(gfdbMacDbLookup(1, other, &record), GT_OK);
    EXPECT_EQ(gfdbMacDbLookup(5, secure, &record), GT_NO_MORE) << "the security entry is deleted with slot 87";
    EXPECT_EQ(port->port2->count, 0u);
    EXPECT_EQ(swmxPortClearLearnedAddresses(Instance(0), nullptr), -195);
}

TEST_F(SwmxSlots, PortUpdateFollowsTheKitsLinkWhateverTheCaller)
{
    switchPortT *port = Port(0, 2);
    ASSERT_NE(port->ifEntry, nullptr);
    port->siModeAct &= ~LINK_UP;
    ASSERT_EQ(SwitchKitPortLinkSet(0, 2, true), GT_OK);
    swmxPortUpdate(Instance(0), &Dyn(0), port, 0);
    EXPECT_NE(port->siModeAct & LINK_UP, 0u) << "a link-up interrupt passes 0 too";
    EXPECT_EQ(port->siModeAct & 0xF000, 0x5000u) << "1000 Mbit/s full duplex";
    EXPECT_NE(Instance(0)->activeMask[1] & (1U << 2), 0u);
    EXPECT_TRUE(utlTimerIsRunning(&port->linkUpTimer)) << "the interface waits for the link-up timer";
    switchPortLinkUpTimeout(reinterpret_cast<uintptr_t>(port));
    EXPECT_EQ(port->ifEntry->ifOperStatus, IF_STATUS_UP);
    Extended("no line matches this");
    Console();
    ASSERT_EQ(SwitchKitPortLinkSet(0, 2, false), GT_OK);
    swmxPortUpdate(Instance(0), &Dyn(0), port, 1);
    EXPECT_EQ(port->siModeAct & LINK_UP, 0u);
    EXPECT_EQ(Instance(0)->activeMask[1] & (1U << 2), 0u);
    EXPECT_EQ(port->ifEntry->ifOperStatus, IF_STATUS_DOWN);
    EXPECT_NE(Console().find("swmxPortUpdate: Port:" + std::to_string(port->displayNum) + " Link Down\r\n"),
              std::string::npos);
}

TEST_F(SwmxSlots, EachLinkChangeRaisesOneEventForThePortsTrigger)
{
    switchPortT *port = Port(0, 2);
    port->linkDownTrigger = 7;
    port->linkUpTrigger = 8;
    trgModuleEventsTake();
    ASSERT_EQ(SwitchKitPortLinkSet(0, 2, true), GT_OK);
    swmxPortUpdate(Instance(0), &Dyn(0), port, 0);
    ASSERT_EQ(SwitchKitPortLinkSet(0, 2, false), GT_OK);
    swmxPortUpdate(Instance(0), &Dyn(0), port, 0);
    swmxPortUpdate(Instance(0), &Dyn(0), port, 0);
    const std::vector<trgModuleEventT> events = trgModuleEventsTake();
    ASSERT_EQ(events.size(), 2u) << "a link that did not change raises nothing";
    EXPECT_EQ(events[0].trigger, 8u);
    EXPECT_EQ(events[0].module, SWITCH_MODULE_ID);
    EXPECT_EQ(events[0].event, 1u) << "LINKUP";
    EXPECT_EQ(events[0].argument, 1u) << "the port's display number";
    EXPECT_EQ(events[1].trigger, 7u);
    EXPECT_EQ(events[1].event, 0u) << "LINKDOWN";
    port->linkDownTrigger = 0;
    port->linkUpTrigger = 0;
}

TEST_F(SwmxSlots, PhyRegistersAreReadAndWrittenUnderAMask)
{
    switchPortT *port = Port(0, 3);
    ASSERT_EQ(corePhyRegWrite(0, 3, 4, 0x1234), GT_OK);
    uint32_t value = 0;
    ASSERT_EQ(switchPortPhyRead(port->absPort, 4, &value), 1u);
    EXPECT_EQ(value, 0x1234u);
    ASSERT_EQ(switchPortPhyWrite(port->absPort, 4, 0x0AB0, 0x0FF0), 1u);
    ASSERT_EQ(switchPortPhyRead(port->absPort, 4, &value), 1u);
    EXPECT_EQ(value, 0x1AB4u) << "only the masked bits change";
    EXPECT_EQ(switchPortPhyRead(port->absPort, 32, &value), 0u) << "a register the PHY lacks";
    EXPECT_EQ(switchPortPhyWrite(port->absPort, 32, 1, 1), 0u);
    EXPECT_EQ(switchPortPhyRead(SWITCH_PORT_NONE, 4, &value), 0u);
    EXPECT_EQ(switchPortCableTestStart(port->absPort, 1, 0), 0) << "no cable tester in this driver";
    Console();
    EXPECT_EQ(switchPortCableTestStart(SWITCH_PORT_NONE, 1, SWITCH_CONSOLE), 0);
    EXPECT_NE(Console().find("Switch operation failed"), std::string::npos);
}

TEST_F(SwmxSlots, ALinkGoingDownFlushesThePortsLearntStationsOnly)
{
    switchPortT *port = Port(0, 2);
    const uint8_t learnt[6] = {0x02, 0, 0, 0, 0, 0x21};
    const uint8_t fixed[6] = {0x02, 0, 0, 0, 0, 0x22};
    const uint8_t elsewhere[6] = {0x02, 0, 0, 0, 0, 0x23};
    ASSERT_EQ(swmxMacAdd(Instance(0), learnt, 1, port->absPort, 0, 0, 0), 0);
    ASSERT_EQ(swmxMacAdd(Instance(0), fixed, 1, port->absPort, 1, 0, 0), 0);
    ASSERT_EQ(swmxMacAdd(Instance(0), elsewhere, 1, Port(0, 4)->absPort, 0, 0, 0), 0);
    ASSERT_EQ(SwitchKitPortLinkSet(0, 2, true), GT_OK);
    swmxPortUpdate(Instance(0), &Dyn(0), port, 0);
    gfdbMacDbRecordT record{};
    EXPECT_EQ(gfdbMacDbLookup(1, learnt, &record), GT_OK) << "a link coming up flushes nothing";
    ASSERT_EQ(SwitchKitPortLinkSet(0, 2, false), GT_OK);
    swmxPortUpdate(Instance(0), &Dyn(0), port, 0);
    EXPECT_EQ(gfdbMacDbLookup(1, learnt, &record), GT_NO_MORE);
    EXPECT_EQ(gfdbMacDbLookup(1, fixed, &record), GT_OK) << "a static entry stays";
    EXPECT_EQ(gfdbMacDbLookup(1, elsewhere, &record), GT_OK) << "another port's station stays";
}

TEST_F(SwmxSlots, APortTakenDownIsLeftOutOfThePortResetPass)
{
    switchPortT *port = Port(0, 5);
    ASSERT_EQ(swmxPortSetOperation(Instance(0), port, 0), 0);
    EXPECT_EQ(port->resetHold, 1u);
    // Its link coming up does not let the pass at it.
    port->siModeAct &= ~LINK_UP;
    ASSERT_EQ(SwitchKitPortLinkSet(0, 5, true), GT_OK);
    swmxPortUpdate(Instance(0), &Dyn(0), port, 0);
    EXPECT_EQ(port->resetHold, 1u);
    fake_g.calls.clear();
    switchWorkSet(SWITCH_WORK_PORT_RESET);
    switchIdleEntry();
    const auto reset = [](uint32_t k) {
        return std::count(fake_g.calls.begin(), fake_g.calls.end(), "slot27 0 " + std::to_string(k));
    };
    EXPECT_EQ(reset(5), 0);
    EXPECT_EQ(reset(4), 1) << "the other ports are reset";
    // Enabled again, its next link-up frees it.
    ASSERT_EQ(swmxPortSetOperation(Instance(0), port, 1), 0);
    ASSERT_EQ(SwitchKitPortLinkSet(0, 5, false), GT_OK);
    swmxPortUpdate(Instance(0), &Dyn(0), port, 0);
    ASSERT_EQ(SwitchKitPortLinkSet(0, 5, true), GT_OK);
    swmxPortUpdate(Instance(0), &Dyn(0), port, 0);
    EXPECT_EQ(port->resetHold, 0u);
}

TEST_F(SwmxSlots, LinkPollUpdatesChangedPortsAndRestartsItsTimer)
{
    for (uint32_t k = 0; k < Instance(0)->portSlotCount; ++k)
        if (switchPortT *port = Instance(0)->dev->ports[k])
            port->siModeAct &= ~LINK_UP;
    ASSERT_EQ(SwitchKitPortLinkSet(0, 7, true), GT_OK);
    ASSERT_EQ(swmxPortLinkStateUpdate(Instance(0)), 0);
    EXPECT_NE(Port(0, 7)->siModeAct & LINK_UP, 0u);
    EXPECT_EQ(Port(0, 6)->siModeAct & LINK_UP, 0u);
    EXPECT_TRUE(utlTimerIsRunning(&Instance(0)->linkUpdateTimer));
    EXPECT_EQ(Instance(0)->linkUpdateTimer.timeout, SWMX_LINK_POLL_PENDING_TICKS) << "a change: look again soon";
    ASSERT_EQ(swmxPortLinkStateUpdate(Instance(0)), 0);
    EXPECT_EQ(Instance(0)->linkUpdateTimer.timeout, SWMX_LINK_POLL_TICKS);
    EXPECT_EQ(swmxPortLinkStateUpdate(nullptr), -195);
}

}  // namespace
