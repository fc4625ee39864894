// IPv4 multicast routes in the kit model: the route with RPF by its VLAN,
// a downstream VLAN's out-lif with the VIDX of its members, the same map
// again, an emptied map, the refusals, and a route's delete that releases
// every downstream record even when one release fails.
#include <vector>

#include "switchkit_ipmc.h"
#include "switchkit_log.h"
#include "switchkit_mcgroup.h"
#include "switchkit_vlan.h"
#include "swmx_ip4_unit.h"

namespace {

constexpr uint32_t SRC = Ip4(198, 18, 10, 1);
constexpr uint32_t GRP = Ip4(239, 1, 1, 1);

class SwmxIp4Mc : public swmxIp4Test {
protected:
    void SetUp() override
    {
        swmxIp4Test::SetUp();
        for (uint16_t vid : {10, 20, 30, 40}) {
            const uint32_t ports[] = {Word(0, vid / 10), Word(0, vid / 10 + 4)};
            ASSERT_EQ(gvlnSetVlanPorts(vid, ports, 2, nullptr, 1), GT_OK);
        }
        ASSERT_EQ(swmxIp4MulticastAdd(Instance(0), SRC, GRP, 10, P(1), 0), 0);
    }
    void TearDown() override
    {
        swmxIp4MulticastDelete(Instance(0), SRC, GRP, 10);
        swmxIp4Test::TearDown();
    }
    int32_t Update(uint32_t dsVid, std::initializer_list<uint32_t> ports)
    {
        switchPortMapT map{};
        for (uint32_t k : ports)
            switchPortMapAddPort(&map, P(k));
        return swmxIp4MulticastUpdatePortMap(Instance(0), SRC, GRP, 10, 0, &map, dsVid, 0);
    }
    swmxIp4McDsEntryT *Record(uint32_t vid)
    {
        const swmxIp4McDsEntryT key{SRC, GRP, vid, 0, 0};
        return static_cast<swmxIp4McDsEntryT *>(slFind(Dyn(0).ip4McGroupList, &key));
    }
    static uint32_t Downstreams()
    {
        uint32_t count = 0;
        ipv4GetMcRouteDsNum(0, GRP, 32, SRC, 32, &count);
        return count;
    }
    // The VIDX members of a downstream record's out-lif.
    std::vector<uint32_t> Members(uint32_t vid)
    {
        kitOutLifDescT info{};
        std::vector<uint32_t> ports;
        bool cpu = false;
        if (Record(vid) == nullptr || linkLayerOutLifInfoGet(Record(vid)->outLifIndex, &info) != GT_OK ||
            !SwitchKitVidxGet(info.vidx, &ports, &cpu))
            return {};
        return ports;
    }
};

TEST_F(SwmxIp4Mc, ADownstreamVlanGetsAnOutLifWithTheVidxOfItsMembers)
{
    kitMcRouteEntryT entry{};
    ASSERT_EQ(ipv4GetMcRoute(0, GRP, 32, SRC, 32, &entry), GT_OK);
    EXPECT_EQ(entry.words[SWITCHKIT_MC_WORD_RPF_CHECK], 1U);
    EXPECT_EQ(entry.words[SWITCHKIT_MC_WORD_RPF_VLAN], 10U);
    EXPECT_EQ(Downstreams(), 0U) << "a route starts without downstream interfaces";

    ASSERT_EQ(Update(20, {3, 5}), 0);
    const swmxIp4McDsEntryT *record = Record(20);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->outLifIndex & 0xFFFF0000, 0x40000000U);
    kitOutLifDescT info{};
    ASSERT_EQ(linkLayerOutLifInfoGet(record->outLifIndex, &info), GT_OK);
    EXPECT_EQ(info.vid, 20U);
    EXPECT_EQ(info.type, 5U);
    EXPECT_EQ(Members(20), (std::vector<uint32_t>{Word(0, 3), Word(0, 5)}));
    EXPECT_EQ(Downstreams(), 1U);

    // The same VLAN again rewrites the VIDX; its interface is not attached twice.
    const uint32_t outLif = record->outLifIndex;
    ASSERT_EQ(Update(20, {3}), 0);
    EXPECT_EQ(Record(20)->outLifIndex, outLif);
    EXPECT_EQ(Members(20), (std::vector<uint32_t>{Word(0, 3)}));
    ASSERT_EQ(Update(20, {3}), 0);
    EXPECT_EQ(Downstreams(), 1U);

    // The route's own VLAN is never downstream.
    EXPECT_EQ(Update(10, {1, 2}), 0);
    EXPECT_EQ(Record(10), nullptr);

    // Emptied: detached and freed, its id back in the generator.
    EXPECT_EQ(Update(30, {}), 0) << "nothing to take away";
    ASSERT_EQ(Update(20, {}), 0);
    EXPECT_EQ(Record(20), nullptr);
    EXPECT_EQ(Downstreams(), 0U);
    EXPECT_EQ(linkLayerOutLifSearch(outLif), GT_NO_MORE);
    ASSERT_EQ(Update(30, {3}), 0);
    EXPECT_EQ(Record(30)->outLifIndex, outLif) << "the same id again";
}

TEST_F(SwmxIp4Mc, Refusals)
{
    EXPECT_EQ(swmxIp4MulticastAdd(nullptr, SRC, GRP, 10, P(1), 0), -195);
    EXPECT_EQ(swmxIp4MulticastAdd(Instance(0), SRC, GRP, 50, P(1), 0), -200) << "no VLAN 50";
    EXPECT_EQ(swmxIp4MulticastAdd(Instance(0), SRC, GRP, 10, 0x105, 0), -200) << "not a port of instance 0";
    EXPECT_EQ(swmxIp4MulticastDelete(nullptr, SRC, GRP, 10), -195);
    EXPECT_EQ(swmxIp4MulticastUpdatePortMap(nullptr, SRC, GRP, 10, 0, nullptr, 20, 0), -195);
    switchPortMapT map{};
    switchPortMapAddPort(&map, P(3));
    EXPECT_EQ(swmxIp4MulticastUpdatePortMap(Instance(0), SRC, Ip4(239, 1, 1, 2), 10, 0, &map, 20, 0), -200)
        << "no such route";
    Dyn(0).devInitialised = 0;
    EXPECT_EQ(swmxIp4MulticastAdd(Instance(0), SRC, GRP, 10, P(1), 0), 2);
    EXPECT_EQ(Update(20, {3}), 2);
    EXPECT_EQ(swmxIp4MulticastDelete(Instance(0), SRC, GRP, 10), 2);
    Dyn(0).devInitialised = 1;

    // A refused attach leaves nothing behind.
    SwitchKitCallFaultOnce("ipv4AddDelMcDownStreamIf", GT_FAIL, 0);
    EXPECT_EQ(Update(20, {3}), -200);
    EXPECT_EQ(Record(20), nullptr);
    EXPECT_EQ(Downstreams(), 0U);
}

TEST_F(SwmxIp4Mc, ADeleteReleasesEveryDownstreamRecord)
{
    ASSERT_EQ(Update(20, {3}), 0);
    ASSERT_EQ(Update(30, {4}), 0);
    // A CPU membership kept without an out-lif.
    auto *cpu = static_cast<swmxIp4McDsEntryT *>(std::malloc(sizeof(swmxIp4McDsEntryT)));
    *cpu = swmxIp4McDsEntryT{SRC, GRP, 40, 0, SWMX_MC_NO_OUTLIF};
    ASSERT_EQ(slAdd(Dyn(0).ip4McGroupList, cpu, nullptr), GT_OK);
    const uint32_t first = Record(20)->outLifIndex;
    const uint32_t second = Record(30)->outLifIndex;

    // The first out-lif cannot be deleted: the rest still goes.
    SwitchKitCallFaultOnce("linkLayerOutLifDelete", GT_FAIL, 0);
    EXPECT_EQ(swmxIp4MulticastDelete(Instance(0), SRC, GRP, 10), -200);
    EXPECT_EQ(slCount(Dyn(0).ip4McGroupList), 0U);
    EXPECT_EQ(linkLayerOutLifSearch(second), GT_NO_MORE);
    EXPECT_EQ(linkLayerOutLifSearch(first), GT_OK) << "the one the kit kept";
    kitMcRouteEntryT entry{};
    EXPECT_EQ(ipv4GetMcRoute(0, GRP, 32, SRC, 32, &entry), GT_NOT_FOUND);
    linkLayerOutLifDelete(first);
}

}  // namespace
