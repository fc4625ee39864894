// Port authorisation through the switch layer and the chip driver over the
// kit model: VLAN 10 on ports 1 to 3 of instance 0; what a station behind
// port 1 can send across the switch as port authentication closes the port,
// authorises one station, takes it back and opens the whole port.
#include <algorithm>
#include <cstring>
#include <set>

#include "swiportauth.h"
#include "swiprim.h"
#include "switchkit_ip_frames.h"
#include "switchkit_log.h"
#include "switchkit_test.h"
#include "switchkit_vlan.h"
#include "swmx_ip4_unit.h"
#include "vlan.h"

namespace {

constexpr uint32_t VID = 10;
constexpr uint32_t PORTS = 3;

class SwiPortAuth : public swmxIp4Test {
protected:
    void SetUp() override
    {
        swmxIp4Test::SetUp();
        const uint32_t ports[] = {Word(0, 1), Word(0, 2), Word(0, 3)};
        ASSERT_EQ(gvlnSetVlanPorts(VID, ports, PORTS, nullptr, 1), GT_OK);
        for (uint32_t k = 1; k <= PORTS; ++k) {
            ASSERT_EQ(gvlnSetPvid(Word(0, k), VID), GT_OK);
            switchPortMapAddPort(&vlan_.untaggedPorts, P(k));
        }
        vlan_.vid = VID;
        std::strcpy(vlan_.name, "vlan10");
        vlanListAdd(&vlan_);
        SwitchKitTestDeviceSideInstall();
        device_ = static_cast<uint8_t>(Dyn(0).devNum);
        SwitchKitTestPortsCapture(device_);
    }
    void TearDown() override
    {
        switchPortAuthMacRemove(P(1), nullptr);
        switchPortAuthMacSet(P(1), 1, 1, 1, 1, nullptr);
        const vlanKeyT key = vlanKeyOf(&vlan_);
        vlanListFindRemove(&key);
        vlan_ = vlanRecordT{};
        swmxIp4Test::TearDown();
    }
    // The kit ports (of instance 0's 1 to 3) a frame from `from` at port k leaves by.
    std::set<uint32_t> Out(uint32_t k, const macT &to, const macT &from)
    {
        SwitchKitTestFramesTake();
        const std::vector<uint8_t> frame = EthFrame(to, from);
        EXPECT_EQ(SwitchKitPortFrameIn(device_, Port(0, k)->portOnDevice, frame.data(), uint32_t(frame.size())),
                  GT_OK);
        SwitchKitTestStep();
        std::set<uint32_t> ports;
        for (const switchKitTestFrameT &out : SwitchKitTestFramesTake()) {
            for (uint32_t j = 1; j <= PORTS; ++j) {
                if (out.device == device_ && out.port == Port(0, j)->portOnDevice)
                    ports.insert(j);
            }
        }
        return ports;
    }
    vlanRecordT vlan_{};
    uint8_t device_ = 0;
};

const macT STATION_C = Station(0x0C);

TEST_F(SwiPortAuth, AStationCrossesThePortOnlyOnceAuthorised)
{
    using portsT = std::set<uint32_t>;
    EXPECT_EQ(Out(1, BROADCAST, STATION_A), (portsT{2, 3}));
    // Blocked: nothing from behind the port crosses, nothing flooded reaches it.
    ASSERT_EQ(switchPortAuthMacSet(P(1), 1, 0, 0, 1, nullptr), 0);
    EXPECT_EQ(switchPortAuthStateGet(P(1)), SWITCH_PORT_AUTH_CLOSED);
    EXPECT_EQ(Out(1, BROADCAST, STATION_A), portsT{});
    EXPECT_EQ(Out(1, STATION_B, STATION_A), portsT{});
    EXPECT_EQ(Out(2, BROADCAST, STATION_B), (portsT{3}));
    // A authorised: A's frames cross and A is reached; C behind the same port is not.
    ASSERT_EQ(switchPortAuthMacSet(P(1), 0, 1, 0, 1, STATION_A.data()), 0);
    EXPECT_EQ(switchPortAuthStateGet(P(1)), SWITCH_PORT_AUTH_STATIONS);
    EXPECT_EQ(switchPortAuthEntryCount(P(1)), 1u);
    EXPECT_EQ(switchMacGetPortNum(STATION_A.data(), VID), P(1));
    EXPECT_EQ(Out(1, BROADCAST, STATION_A), (portsT{2, 3}));
    EXPECT_EQ(Out(2, STATION_A, STATION_B), (portsT{1}));
    EXPECT_EQ(Out(1, STATION_B, STATION_C), portsT{});
    EXPECT_EQ(Out(2, STATION_C, STATION_B), (portsT{3}));
    // Authorised again (a re-authentication): still one entry.
    ASSERT_EQ(switchPortAuthMacSet(P(1), 0, 1, 0, 1, STATION_A.data()), 0);
    EXPECT_EQ(switchPortAuthEntryCount(P(1)), 1u);
    // The port joins VLAN 20 too: programmed again as a whole, its station
    // is kept and written on the new VLAN as well.
    vlanRecordT twenty{};
    twenty.vid = 20;
    std::strcpy(twenty.name, "vlan20");
    switchPortMapAddPort(&twenty.taggedPorts, P(1));
    vlanListAdd(&twenty);
    ASSERT_EQ(switchPortAuthMacSet(P(1), 0, 0, 0, 1, nullptr), 0);
    EXPECT_EQ(switchMacGetPortNum(STATION_A.data(), 20), P(1));
    EXPECT_EQ(switchMacGetPortNum(STATION_A.data(), VID), P(1));
    EXPECT_EQ(switchPortAuthStateGet(P(1)), SWITCH_PORT_AUTH_STATIONS);
    // Taken back: its entries go and the port is closed again.
    ASSERT_EQ(switchPortAuthMacSet(P(1), 0, 0, 0, 1, STATION_A.data()), 0);
    EXPECT_EQ(switchMacGetPortNum(STATION_A.data(), VID), SWITCH_PORT_NONE);
    EXPECT_EQ(switchMacGetPortNum(STATION_A.data(), 20), SWITCH_PORT_NONE);
    const vlanKeyT twentyKey = vlanKeyOf(&twenty);
    vlanListFindRemove(&twentyKey);
    EXPECT_EQ(switchPortAuthStateGet(P(1)), SWITCH_PORT_AUTH_CLOSED);
    EXPECT_EQ(Out(1, BROADCAST, STATION_A), portsT{});
    // The whole port authorised: every station behind it crosses.
    ASSERT_EQ(switchPortAuthMacSet(P(1), 1, 1, 1, 1, nullptr), 0);
    EXPECT_EQ(switchPortAuthStateGet(P(1)), SWITCH_PORT_AUTH_OPEN);
    EXPECT_EQ(Out(1, BROADCAST, STATION_C), (portsT{2, 3}));
}

TEST_F(SwiPortAuth, APortHoldsAtMostItsLimitOfStationsAndMissingPortsAreRefused)
{
    EXPECT_EQ(switchPortAuthMacSet(SWITCH_PORT_NONE, 1, 0, 0, 1, nullptr), SWITCH_ERR_NO_PORT);
    EXPECT_EQ(switchPortAuthEntriesClear(nullptr, 0, SWITCH_PORT_NONE), 0u);
    ASSERT_EQ(switchPortAuthMacSet(P(1), 1, 0, 0, 1, nullptr), 0);
    for (uint32_t n = 0; n < SWITCH_PORT_AUTH_ENTRIES_MAX; ++n)
        ASSERT_EQ(switchPortAuthMacSet(P(1), 0, 1, 0, 1, Station(0x100 + n).data()), 0) << n;
    EXPECT_EQ(switchPortAuthMacSet(P(1), 0, 1, 0, 1, STATION_C.data()), SWITCH_ERR_GENERAL);
    EXPECT_EQ(switchPortAuthEntryCount(P(1)), SWITCH_PORT_AUTH_ENTRIES_MAX);
    EXPECT_EQ(switchMacGetPortNum(STATION_C.data(), VID), SWITCH_PORT_NONE);
    // The ones held keep working.
    EXPECT_EQ(Out(1, BROADCAST, Station(0x100)), (std::set<uint32_t>{2, 3}));
    // Cleared: none held, the port closed.
    EXPECT_EQ(switchPortAuthEntriesClear(nullptr, 0, P(1)), 1u);
    EXPECT_EQ(switchPortAuthEntryCount(P(1)), 0u);
    EXPECT_EQ(switchMacGetPortNum(Station(0x100).data(), VID), SWITCH_PORT_NONE);
    EXPECT_EQ(switchPortAuthStateGet(P(1)), SWITCH_PORT_AUTH_CLOSED);
}

}  // namespace

// A station authorised again (as each of its frames the CPU sees does) has
// its entries written over, never taken away first; once its learned
// entries have aged on every VLAN of the port its slot is free again, while
// a static station keeps its slot.
TEST_F(SwiPortAuth, AStationAuthorisedAgainKeepsItsEntriesAndAnAgedOneFreesItsSlot)
{
    vlanRecordT twenty{};
    twenty.vid = 20;
    std::strcpy(twenty.name, "vlan20");
    switchPortMapAddPort(&twenty.taggedPorts, P(1));
    vlanListAdd(&twenty);
    ASSERT_EQ(switchPortAuthMacSet(P(1), 1, 0, 0, 1, nullptr), 0);
    ASSERT_EQ(switchPortAuthMacSet(P(1), 0, 1, 0, 0, STATION_A.data()), 0);
    ASSERT_EQ(switchPortAuthMacSet(P(1), 0, 1, 0, 1, STATION_C.data()), 0);
    SwitchKitCallLogClear();
    ASSERT_EQ(switchPortAuthMacSet(P(1), 0, 1, 0, 0, STATION_A.data()), 0);
    uint32_t deletes = 0;
    for (const switchKitCallT &call : SwitchKitCallLogGet())
        deletes += call.name == "gtFdbDelMacEntry" ? 1 : 0;
    EXPECT_EQ(deletes, 0u);
    EXPECT_EQ(switchPortAuthEntryCount(P(1)), 2u);

    // Aged on VLAN 20 only: the station is still behind the port on VLAN 10.
    ASSERT_EQ(switchMacDelete(STATION_A.data(), 20), 0);
    EXPECT_EQ(switchPortAuthMacAged(P(1), STATION_A.data()), 0u);
    EXPECT_EQ(switchPortAuthMacHeld(P(1), STATION_A.data()), 1u);
    ASSERT_EQ(switchMacDelete(STATION_A.data(), VID), 0);
    EXPECT_EQ(switchPortAuthMacAged(P(1), STATION_A.data()), 1u);
    EXPECT_EQ(switchPortAuthMacHeld(P(1), STATION_A.data()), 0u);
    for (const uint32_t vid : {VID, 20u})
        ASSERT_EQ(switchMacDelete(STATION_C.data(), vid), 0);
    EXPECT_EQ(switchPortAuthMacAged(P(1), STATION_C.data()), 1u);
    EXPECT_EQ(switchPortAuthMacHeld(P(1), STATION_C.data()), 1u) << "a static station does not age";
    EXPECT_EQ(switchPortAuthEntryCount(P(1)), 1u);
    const vlanKeyT twentyKey = vlanKeyOf(&twenty);
    vlanListFindRemove(&twentyKey);
}
