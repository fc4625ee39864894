// A host route that ARP's slot puts into the kit model routes a frame to
// the router's MAC entry once routing is switched on for its VLAN, and the
// hit check reports that use once.
#include <cstring>

#include "swmx_ip4_unit.h"
#include "switchkit_fdb.h"
#include "switchkit_ip_frames.h"
#include "switchkit_test.h"
#include "switchkit_vlan.h"

namespace {

class SwmxIp4Hit : public swmxIp4Test {
protected:
    static void Vlan(uint16_t vid)
    {
        ASSERT_EQ(gvlnSetVlanPorts(vid, nullptr, 0, nullptr, 1), GT_OK);
        for (uint8_t device = 0; device < 2; ++device) {
            std::array<uint8_t, 16> codes{};
            for (uint8_t p = 0; p < 12; ++p)
                codes[p / 4] |= SWITCHKIT_PORT_CODE_UNTAGGED << (2 * (p % 4));
            gvlnKitFlagsT flags{0, 1, 1, 1};
            ASSERT_EQ(coreVlanEntryWrite(vid, device, codes.data(), &flags, 0), GT_OK);
        }
    }
};

TEST_F(SwmxIp4Hit, ARoutedFrameIsReportedOnce)
{
    switchHwLearnDelay_g = SWMX_LEARN_DELAY_OFF;
    Vlan(10);
    Vlan(20);
    const auto device = static_cast<uint8_t>(Dyn(0).devNum);
    const auto in = static_cast<uint8_t>(Port(0, 1)->portOnDevice);
    ASSERT_EQ(gvlnSetPvid(Word(0, in), 10), GT_OK);
    gtMacEntryT own{};
    std::memcpy(own.macAddr, switchSettings_g.mac, 6);
    own.vid = 10;
    own.destination = Word(0, SWMX_CPU_PORT);
    own.daCommand = GT_MAC_CMD_CPU;
    ASSERT_EQ(gfdbAddMacEntry(&own, 1), GT_OK);
    ASSERT_EQ(swmxIp4SetMacEntryRouting(&Dyn(0), 1, 10), 0U);

    const uint32_t host = Ip4(198, 18, 20, 3);
    ASSERT_EQ(swmxIp4RouteAdd(Instance(0), host, 0xFFFFFFFF, 0, MAC_R1, 0, 20, P(3), 0, nullptr), 0);
    EXPECT_EQ(swmxIp4RouteHitFlagCheck(Instance(0), host), 1);

    SwitchKitTestPortsCapture(device);
    SwitchKitTestFramesTake();
    macT router{};
    std::copy(switchSettings_g.mac, switchSettings_g.mac + 6, router.begin());
    const std::vector<uint8_t> frame = UdpFrame(router, Station(1), ipFlowT{Ip4(198, 18, 10, 1), host});
    ASSERT_EQ(SwitchKitPortFrameIn(device, in, frame.data(), uint32_t(frame.size())), GT_OK);
    SwitchKitTestStep();
    const std::vector<switchKitTestFrameT> out = SwitchKitTestFramesTake();
    ASSERT_EQ(out.size(), 1U);
    EXPECT_EQ(out[0].port, Port(0, 3)->portOnDevice);
    EXPECT_TRUE(std::equal(MAC_R1, MAC_R1 + 6, out[0].data.begin())) << "the next hop's MAC";
    EXPECT_EQ(out[0].data[14 + 8], 63) << "one TTL less";
    EXPECT_EQ(swmxIp4RouteHitFlagCheck(Instance(0), host), 4);
    EXPECT_EQ(swmxIp4RouteHitFlagCheck(Instance(0), host), 1) << "no traffic since the last question";
}

}  // namespace
