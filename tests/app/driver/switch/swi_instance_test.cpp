// Boards and instances: the two devices of the reference board and their
// front-panel numbering, the expansion bay's numbering, the port record
// after initialisation, and the failure paths of the start-up.
#include <gtest/gtest.h>

#include <cstring>

#include "if_table.h"
#include "switch_unit.h"
#include "swmxgbic.h"

namespace {

using SwitchInstances = switchUnitTest;

TEST_F(SwitchInstances, TheReferenceBoardMakesTwoDevicesNumberedByItsTable)
{
    Boot(255);
    const uint32_t front0[12] = {11, 12, 9, 2, 1, 4, 8, 7, 10, 5, 6, 3};
    const uint32_t front1[12] = {23, 24, 21, 14, 13, 16, 20, 19, 22, 17, 18, 15};
    for (uint32_t index = 0; index < 2; ++index) {
        switchInstanceT *instance = switchInstTable_g[index];
        ASSERT_NE(instance, nullptr) << index;
        const switchDevConfigT *dev = instance->dev;
        EXPECT_EQ(dev->bayId, 66 + index);
        EXPECT_EQ(dev->portCount, 12);
        EXPECT_EQ(instance->driverType, 3U);
        EXPECT_EQ(instance->chipKind, 6U);
        EXPECT_EQ(instance->deviceClass, 4U);
        EXPECT_EQ(instance->cpuDevPort, 63U);
        for (uint32_t k = 0; k < 12; ++k) {
            const uint32_t display = (index == 0 ? front0 : front1)[k];
            EXPECT_EQ(dev->displayNum[k], display) << index << "." << k;
            EXPECT_EQ(dev->localPort[k], display - 1) << index << "." << k;
            EXPECT_EQ(switchPortGetDisplayNum(instance->absPort[k]), display);
        }
    }
    EXPECT_EQ(switchInstTable_g[2], nullptr);
    EXPECT_EQ(fake_g.calls[0], "slot0 0");
    EXPECT_EQ(fake_g.calls[1], "slot0 1");
    // The exported table gives the same positions to tools that name device ports.
    EXPECT_EQ(switchBayPortPosition(255, 0), 10);
    EXPECT_EQ(switchBayPortPosition(270, 0), 11);
    EXPECT_EQ(switchBayPortPosition(100, 0), -1);
}

// Whatever order the devices' ports come in, ifIndex N is front port N.
TEST_F(SwitchInstances, IfIndexNIsFrontPortNOnEveryBoard)
{
    for (const uint16_t typeCode : {255, 271}) {
        SCOPED_TRACE(typeCode);
        switchConfigClear();
        ifTableInit();
        Boot(typeCode);
        for (uint32_t n = 1; n <= 24; ++n) {
            const ifRecordT *record = ifRecordGet(n);
            ASSERT_NE(record, nullptr) << n;
            EXPECT_EQ(std::string(record->ifName, record->ifNameLength), "port" + std::to_string(n));
            uint32_t ifIndex = 0;
            EXPECT_EQ(switchPortGetIfIndex(switchPortGetAbsPortNum(n), &ifIndex), 1U);
            EXPECT_EQ(ifIndex, n);
        }
    }
}

TEST_F(SwitchInstances, AnExpansionBayNumbersAfterTheBaseBoard)
{
    Configure(255);
    Configure(266, 0);
    const switchDevConfigT *bay = switchDevConfigGet(2);
    ASSERT_NE(bay, nullptr);
    EXPECT_EQ(bay->bayId, 68);
    for (uint32_t k = 0; k < 12; ++k) {
        if (switchBayPortPosition(266, k) == 0) {
            EXPECT_EQ(bay->localPort[k], 24U);
            EXPECT_EQ(bay->displayNum[k], 101U);
        }
    }
    // The unit MAC comes from the base board, not from the bay.
    EXPECT_EQ(std::memcmp(switchGetMacAddress(), MAC, 6), 0);
}

// The 10-gigabit modules have one device of one port behind an XFP cage,
// numbered as the first port of their bay, with the XFP serial-ID buffer the
// transceiver poll reads into.
TEST_F(SwitchInstances, ATenGigabitModuleGivesItsBayOneXfpPort)
{
    struct caseT {
        uint16_t typeCode;
        uint16_t bay;
        uint8_t bayId;
        uint32_t local;
        uint32_t display;
    };
    for (const caseT &c : {caseT{265, 0, 68, 24, 101}, caseT{272, 1, 69, 36, 201}}) {
        SCOPED_TRACE(c.typeCode);
        switchConfigClear();
        Configure(255);
        Configure(c.typeCode, c.bay);
        const switchDevConfigT *bay = switchDevConfigGet(2);
        ASSERT_NE(bay, nullptr);
        EXPECT_EQ(bay->bayId, c.bayId);
        EXPECT_EQ(bay->portCount, 1U);
        EXPECT_EQ(bay->portSlotCount, 1U);
        EXPECT_EQ(bay->localPort[0], c.local);
        EXPECT_EQ(bay->displayNum[0], c.display);
        const switchPortT *port = bay->ports[0];
        ASSERT_NE(port, nullptr);
        EXPECT_EQ(bay->ports[1], nullptr);
        EXPECT_EQ(port->gbicPort, 1);
        EXPECT_EQ(port->tenGigCapable, 1);
        EXPECT_EQ(port->capability, 0x80U);
        EXPECT_EQ(port->defaultMode, 0x7000U);
        EXPECT_EQ(port->maxSpeedClass, 4U);
        EXPECT_EQ(port->ifEntry->mau.jackType, 1U);
        EXPECT_EQ(port->sfpIdPt, nullptr);
        EXPECT_NE(SwmxXcvrXfpData(port), nullptr);
        EXPECT_EQ(switchBayPortPosition(c.typeCode, 0), 0);
        EXPECT_EQ(switchBayPortPosition(c.typeCode, 1), -1);
    }
}

TEST_F(SwitchInstances, APortRecordAfterInitialisation)
{
    Boot(255);
    const switchPortT *port = switchPortGet(0);  // front port 1: device 0 port 4
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(port->portOnDevice, 4U);
    EXPECT_EQ(port->enabled, 1);
    EXPECT_EQ(port->acceptable, 1U);
    EXPECT_EQ(port->ingressFilter, 0U);
    EXPECT_EQ(port->untaggedCount, 1);
    EXPECT_EQ(port->untaggedMember, 1);
    EXPECT_EQ(port->nestedType, 2U);
    for (uint8_t enabled : port->egressQueueEnable)
        EXPECT_EQ(enabled, 1);
    EXPECT_EQ(port->flowControlValue, 10U);
    EXPECT_EQ(port->intrusionAction, 1U);
    EXPECT_EQ(port->thrashAction[0], 1);
    EXPECT_EQ(port->thrashAction[1], 1);
    EXPECT_EQ(port->maxFrameSize, 1522U);
    EXPECT_EQ(port->siModeAct, 0x80000800U);
    EXPECT_EQ(port->siModeReq, port->defaultMode);
    EXPECT_EQ(port->autoneg, 1U);
    EXPECT_EQ(port->cfgSpeed, 0U);
    const ifRecordT *entry = port->ifEntry;
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(std::string(entry->ifName, entry->ifNameLength), "port1");
    EXPECT_EQ(std::string(entry->ifDescr, entry->ifDescrLength), "port1");
    EXPECT_EQ(entry->ifType, 7U);
    EXPECT_EQ(entry->ifMtu, 1500U);
    EXPECT_EQ(entry->ifAdminStatus, 1U);
    EXPECT_EQ(entry->ifOperStatus, 2U);
    EXPECT_EQ(std::memcmp(entry->ifPhysAddress, MAC, 6), 0);
    EXPECT_EQ(entry->ifSpecificLength, 8U);
    EXPECT_EQ(entry->mau.jackType, 2U);
}

TEST_F(SwitchInstances, JumboAndFixedSpeedPortsAreInitialisedByTheirBits)
{
    Configure(255);
    switchDevConfigGet(0)->ports[0]->capability |= SWITCH_CAP_JUMBO;
    switchDevConfigGet(0)->ports[1]->fixedSpeed = 1;
    switchDevConfigGet(0)->ports[2]->defaultMode = 0x5000;  // 1000 full, no autonegotiation
    switchInitialise();
    EXPECT_EQ(switchDevConfigGet(0)->ports[0]->maxFrameSize, 10240U);
    EXPECT_EQ(switchDevConfigGet(0)->ports[1]->siModeAct, 0x80005000U);
    const switchPortT *fixed = switchDevConfigGet(0)->ports[2];
    EXPECT_EQ(fixed->autoneg, 0U);
    EXPECT_EQ(fixed->cfgSpeed, 3U);
    EXPECT_EQ(fixed->cfgDuplex, 2U);
}

TEST_F(SwitchInstances, ARefusedConfigurationLeavesNoIndexAllocated)
{
    testing::internal::CaptureStdout();
    fake_g.configCreate = SWITCH_ERR_BAD_CONFIG;
    Configure(255);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\r\nswiConfig: Failed to create SWMX Config structure");
    EXPECT_EQ(switchInstAllocated_g[0], 0U);
    fake_g.configCreate = 0;
    switchInitialise();  // nothing to create, nothing read from a null configuration
    EXPECT_EQ(switchInstTable_g[0], nullptr);
    EXPECT_TRUE(fake_g.calls.empty());
}

TEST_F(SwitchInstances, AFailedDeviceStaysDormantUntilAStartSucceeds)
{
    fake_g.deviceStart[1] = {-200, -200};
    Boot(255);
    ASSERT_EQ(switchInstTable_g[1], nullptr);
    switchInstanceT *dormant = switchInstDormant_g[1];
    ASSERT_NE(dormant, nullptr);
    EXPECT_EQ(dormant->failed, 1U);
    // Its ports stay in the port table; frames to them go nowhere.
    const absPortNumT port = dormant->absPort[0];
    EXPECT_NE(switchPortGet(port), nullptr);
    switchTxPktToPort(Frame({0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0, 0, 0, 0, 0, 1, 0x81, 0x00, 0x00, 0x01}), port, 0);
    EXPECT_EQ(dormant->cpuPortMib->counter[SWITCH_MIB_TX_QUEUED], 0U);
    uint32_t index = 9;
    EXPECT_EQ(switchInstanceFind(0, 1, &index), 1U);
    // A later start runs the device start again and brings it back.
    fake_g.calls.clear();
    switchStartInstance(1, 0);
    EXPECT_EQ(fake_g.calls, std::vector<std::string>{"slot0 1"});
    EXPECT_EQ(switchInstTable_g[1], dormant);
    EXPECT_EQ(switchInstDormant_g[1], nullptr);
    EXPECT_EQ(dormant->failed, 0U);
    EXPECT_EQ(switchInstStarted_g[1], 1U);
}

TEST_F(SwitchInstances, StartUpReadsTheLinksOfEveryStartedInstanceOnce)
{
    // Instance 1's device does not start: it has no links to read.
    fake_g.deviceStart[1] = {-200, -200};
    swmxDriverFuncs_g.portLinkStateUpdate = [](switchInstanceT *instance) {
        fake_g.calls.push_back("slot41 " + std::to_string(instance->index));
        return 0;
    };
    Boot(255);
    const std::vector<std::string> expected = {"slot0 0", "slot0 1", "slot0 1", "slot41 0"};
    EXPECT_EQ(fake_g.calls, expected);
    // The poll goes on from there.
    EXPECT_TRUE(utlTimerIsRunning(&switchInstTable_g[0]->linkUpdateTimer));
}

TEST_F(SwitchInstances, AnInstanceOfAnotherDriverTypeHasNoSlots)
{
    Configure(255);
    switchDevConfigGet(1)->driverType = 2;
    switchInitialise();
    switchInstanceT *other = switchInstAnyGet(1);
    ASSERT_NE(other, nullptr);
    const switchDriverFuncsT none{};
    EXPECT_EQ(std::memcmp(&other->rtn, &none, sizeof(none)), 0);
    EXPECT_EQ(fake_g.calls, std::vector<std::string>{"slot0 0"});
    switchWork_g = SWITCH_WORK_PORT_RESET | SWITCH_WORK_RECEIVE;
    fake_g.calls.clear();
    switchIdleEntry();
    for (const std::string &call : fake_g.calls)
        EXPECT_NE(std::stoul(call.substr(call.find(' ') + 1)), 1U) << call;
    EXPECT_EQ(Console(), "");
}

TEST_F(SwitchInstances, ADamagedIniFileAndAFailedFinalisationAreReportedAndStartUpGoesOn)
{
    Make("flash:switch.ini", "[EnhancedOperatingModeOptions\r\n");
    swmxChipOps_g.globalParamsSet = [] { return SWITCH_ERR_GENERAL; };
    Boot(255);
    EXPECT_EQ(Console(), "\r\nERROR - failed to read settings from switch.ini, file may be corrupt.\r\n"
                         "  Reverting to default settings.\r\n"
                         "\r\nERROR finalising switch driver configuration.\r\n");
    EXPECT_NE(switchInstTable_g[0], nullptr);
    EXPECT_NE(switchInstTable_g[1], nullptr);
}

}  // namespace
