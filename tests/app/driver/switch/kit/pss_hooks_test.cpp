// The kit's direct calls into the adaptation: metering switched around a
// conditioner write and the IP tables of every packet processor.
#include "kit_host_fixture.h"
#include "pssVekApp.h"
#include "pssVekHooks.h"
#include "switchkit_intr.h"
#include "switchkit_iptables.h"
#include "switchkit_reg.h"

namespace {

using namespace kittest;

class pssHooksTest : public kitHostTest {};

TEST_F(pssHooksTest, MeteringSetsBitFiveFirstAndClearsBitThreeFirst)
{
    const uint32_t address = coreRegAddrGet(0)->meteringCtrl;
    pssVekMeteringEnable(0, 1);
    pssVekMeteringEnable(0, 0);
    std::vector<std::vector<uint32_t>> fields;
    for (const switchKitCallT &call : CallsNamed("hwPpSetRegField"))
        fields.push_back(call.args);
    EXPECT_EQ(fields, (std::vector<std::vector<uint32_t>>{
                          {0, address, 5, 1, 1}, {0, address, 3, 1, 1}, {0, address, 3, 1, 0}, {0, address, 5, 1, 0}}));
    // A device the kit does not know: nothing is written.
    SwitchKitCallLogClear();
    pssVekMeteringEnable(9, 1);
    EXPECT_TRUE(SwitchKitCallLogGet().empty());
    // The kit reaches the routine through its host table.
    EXPECT_EQ(SwitchKitHost().meteringEnable, pssVekMeteringEnable);
}

TEST_F(pssHooksTest, IpTablesOfEveryDeviceThenTheBinding)
{
    SwitchKitIpTablesConfigSet(1, {4, 5, 6});
    ASSERT_EQ(pssVekIpTablesInit(), GT_OK);
    EXPECT_EQ(SwitchKitCallNamesGet(),
              (std::vector<std::string>{"coreIpTablesDevInit", "coreIpTablesDevInit", "coreIpTablesBind"}));
    EXPECT_EQ(CallsNamed("coreIpTablesDevInit")[1].args, (std::vector<uint32_t>{1, 4, 5, 6}));
    SwitchKitIpTablesConfigSet(1, {0, 0, 0});
    // The second device fails: its status, and no binding.
    SwitchKitCallLogClear();
    SwitchKitCallFaultSet("coreIpTablesDevInit", GT_FAIL);
    EXPECT_EQ(pssVekIpTablesInit(), GT_FAIL);
    EXPECT_TRUE(CallsNamed("coreIpTablesBind").empty());
}

TEST_F(pssHooksTest, FabricAdapterEventsReachTheApplicationLayersHook)
{
    static std::vector<std::pair<uint8_t, swmxIntEventT>> seen;
    seen.clear();
    vekAppFaEventHookSet([](uint8_t device, const swmxIntEventT *event) -> GT_STATUS {
        seen.emplace_back(device, *event);
        return GT_OK;
    });
    // The default handler of a fabric adapter's interrupt node.
    ASSERT_EQ(coreFaIntNodesInit(1, 0), GT_OK);
    kitIntNodeT *nodes = nullptr;
    uint32_t count = 0;
    ASSERT_EQ(coreFaIntNodesGet(1, &nodes, &count), GT_OK);
    ASSERT_GT(count, 5u);
    nodes[5].handler(&nodes[5]);
    vekAppFaEventHookSet(nullptr);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, 1);
    EXPECT_EQ(seen[0].second.cause, nodes[5].cause);
}

}  // namespace
