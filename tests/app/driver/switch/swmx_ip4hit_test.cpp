// Routes that the route slots put into the kit model, and frames through
// the model's data path once routing is switched on for the router's MAC
// entry of VLANs 10 and 20: a host route used and reported once by the hit
// check; an ECMP pair that spreads 64 flows over both routers, each flow
// always by the same one, and gives all of them to the other when one path
// goes; and what the router does not forward: TTL 1, a to-CPU route and a
// route to the discard port.
#include <cstring>
#include <map>
#include <set>

#include "swiip4.h"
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
    // VLANs 10 and 20 with the router's MAC entry routing in VLAN 10, frames
    // in on instance 0's port 1 (VLAN 10), routes straight into hardware.
    void Routing()
    {
        switchHwLearnDelay_g = SWMX_LEARN_DELAY_OFF;
        Vlan(10);
        Vlan(20);
        device_ = static_cast<uint8_t>(Dyn(0).devNum);
        in_ = static_cast<uint8_t>(Port(0, 1)->portOnDevice);
        ASSERT_EQ(gvlnSetPvid(Word(0, in_), 10), GT_OK);
        ASSERT_EQ(RouterMacEntryAdd(10), GT_OK);
        ASSERT_EQ(swmxIp4SetMacEntryRouting(&Dyn(0), 1, 10), 0U);
        std::copy(switchSettings_g.mac, switchSettings_g.mac + 6, router_.begin());
        SwitchKitTestPortsCapture(device_);
        // The CPU's frames are kept here rather than received by the chip layer.
        SwitchKitTestDeviceSideInstall();
        SwitchKitTestFramesTake();
        SwitchKitTestCpuFramesTake();
    }
    // A UDP frame from h1's VLAN to the router, run through the model: the
    // frames that left the ports; *toCpu counts those trapped.
    std::vector<switchKitTestFrameT> Send(const ipFlowT &flow, size_t *toCpu = nullptr)
    {
        const std::vector<uint8_t> frame = UdpFrame(router_, Station(1), flow);
        EXPECT_EQ(SwitchKitPortFrameIn(device_, in_, frame.data(), uint32_t(frame.size())), GT_OK);
        SwitchKitTestStep();
        const size_t trapped = SwitchKitTestCpuFramesTake().size();
        if (toCpu != nullptr)
            *toCpu = trapped;
        return SwitchKitTestFramesTake();
    }
    uint8_t device_ = 0;
    uint8_t in_ = 0;
    macT router_{};
};

constexpr uint32_t NET_99 = Ip4(198, 18, 99, 0);
constexpr uint32_t MASK_24 = 0xFFFFFF00;
constexpr uint32_t R1 = Ip4(198, 18, 20, 5);
constexpr uint32_t R2 = Ip4(198, 18, 20, 6);

TEST_F(SwmxIp4Hit, ARoutedFrameIsReportedOnce)
{
    Routing();
    const uint32_t host = Ip4(198, 18, 20, 3);
    ASSERT_EQ(swmxIp4RouteAdd(Instance(0), host, 0xFFFFFFFF, 0, MAC_R1, 0, 20, P(3), 0, nullptr), 0);
    EXPECT_EQ(swmxIp4RouteHitFlagCheck(Instance(0), host), 1);

    const std::vector<switchKitTestFrameT> out = Send(ipFlowT{Ip4(198, 18, 10, 1), host});
    ASSERT_EQ(out.size(), 1U);
    EXPECT_EQ(out[0].port, Port(0, 3)->portOnDevice);
    EXPECT_TRUE(std::equal(MAC_R1, MAC_R1 + 6, out[0].data.begin())) << "the next hop's MAC";
    EXPECT_EQ(out[0].data[14 + 8], 63) << "one TTL less";
    EXPECT_EQ(swmxIp4RouteHitFlagCheck(Instance(0), host), 4);
    EXPECT_EQ(swmxIp4RouteHitFlagCheck(Instance(0), host), 1) << "no traffic since the last question";
    // The switch layer's question over every instance: 1 after traffic, then 0.
    ASSERT_EQ(Send(ipFlowT{Ip4(198, 18, 10, 1), host}).size(), 1U);
    EXPECT_EQ(switchIp4RouteHitFlagCheck(host), 1U);
    EXPECT_EQ(switchIp4RouteHitFlagCheck(host), 0U);
}

TEST_F(SwmxIp4Hit, EcmpFlowsSpreadStayAndFollowTheRemainingPath)
{
    Routing();
    ASSERT_EQ(swmxIp4InternalRouteAdd(NET_99, MASK_24, R1, MAC_R1, 20, P(4)), 0);
    ASSERT_EQ(swmxIp4InternalRouteAdd(NET_99, MASK_24, R2, MAC_R2, 20, P(3)), 0);
    const uint32_t r1Port = Port(0, 4)->portOnDevice;
    const uint32_t r2Port = Port(0, 3)->portOnDevice;
    // Which router each of 64 flows (different sources) reaches, twice.
    auto routers = [this] {
        std::map<uint32_t, uint32_t> by;
        for (uint32_t source = 1; source <= 64; ++source) {
            const std::vector<switchKitTestFrameT> out = Send(ipFlowT{Ip4(198, 18, 10, source), Ip4(198, 18, 99, 1)});
            EXPECT_EQ(out.size(), 1U) << source;
            if (out.size() == 1)
                by[source] = out[0].port;
        }
        return by;
    };
    const std::map<uint32_t, uint32_t> first = routers();
    std::set<uint32_t> used;
    for (const auto &[source, port] : first)
        used.insert(port);
    EXPECT_EQ(used, (std::set<uint32_t>{r1Port, r2Port})) << "both routers get flows";
    EXPECT_EQ(routers(), first) << "each flow keeps its router";
    // R2's path goes: every flow to R1, by a regular next hop.
    ASSERT_EQ(swmxIp4InternalRouteDelete(NET_99, MASK_24, R2), 0);
    for (const auto &[source, port] : routers())
        EXPECT_EQ(port, r1Port) << source;
    EXPECT_EQ(Read(Bound(NET_99, 24)).length, 1U);
}

TEST_F(SwmxIp4Hit, TtlOneAndToCpuRoutesTrapAndTheDiscardPortDrops)
{
    Routing();
    const uint32_t host = Ip4(198, 18, 20, 3);
    ASSERT_EQ(swmxIp4InternalRouteAdd(host, 0xFFFFFFFF, 0, MAC_R1, 20, P(3)), 0);
    ASSERT_EQ(swmxIp4InternalRouteAdd(NET_99, MASK_24, 0, MAC_R1, 20, SWMX_BLACKHOLE_PORT), 0);
    const uint32_t toCpuNet = Ip4(198, 18, 98, 0);
    ASSERT_EQ(swmxIp4InternalRouteAdd(toCpuNet, MASK_24, 0, MAC_R1, 20, SWMX_PORT_CPU), 0);
    struct caseT {
        const char *what;
        uint32_t destination;
        uint8_t ttl;
        size_t out;
        size_t trapped;
    };
    const caseT cases[] = {
        {"routed", host, 64, 1, 0},
        {"TTL 1", host, 1, 0, 1},
        {"to-CPU route", toCpuNet + 1, 64, 0, 1},
        {"discard port", NET_99 + 1, 64, 0, 0},
    };
    for (const caseT &c : cases) {
        ipFlowT flow{Ip4(198, 18, 10, 1), c.destination};
        flow.ttl = c.ttl;
        size_t trapped = 0;
        EXPECT_EQ(Send(flow, &trapped).size(), c.out) << c.what;
        EXPECT_EQ(trapped, c.trapped) << c.what;
    }
}

}  // namespace
