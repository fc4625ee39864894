// Layer-2 multicast group entries for IGMP and MLD snooping in the
// in-process switch (board 255, VLAN 1 on every port), over recording
// slots 98 to 100 that keep each instance's entries; and the switch-wide
// chip settings.
#include <map>
#include <string>

#include "ipgigmpsnoopint.h"
#include "ipgmchw.h"
#include "swil2mc.h"
#include "switrunk.h"
#include "utllist.h"
#include "switch_fixture.h"

namespace {

struct keyT {
    std::string mac;
    uint32_t vid;
    bool operator<(const keyT &o) const { return std::tie(mac, vid) < std::tie(o.mac, o.vid); }
};
struct groupT {
    uint32_t pair[2];
    const switchPortMapT *untagged;
};
std::map<keyT, groupT> tables_f[2];
uint32_t writes_f = 0;
uint32_t deletes_f = 0;

std::string Mac(const uint8_t *mac)
{
    char text[18];
    std::snprintf(text, sizeof text, "%02X-%02X-%02X-%02X-%02X-%02X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    return text;
}

int32_t add_f(switchInstanceT *instance, const uint8_t *group, uint32_t vid, const switchPortMapT *map,
              const switchPortMapT *untagged)
{
    ++writes_f;
    tables_f[instance->index][{Mac(group), vid}] = {{map->word[2 * instance->index], map->word[2 * instance->index + 1]},
                                                     untagged};
    return 0;
}

int32_t delete_f(switchInstanceT *instance, const uint8_t *group, uint32_t vid)
{
    ++deletes_f;
    tables_f[instance->index].erase({Mac(group), vid});
    return 0;
}

int32_t search_f(switchInstanceT *instance, const uint8_t *group, uint32_t vid, switchL2McEntryT *entry)
{
    const auto found = tables_f[instance->index].find({Mac(group), vid});
    if (found == tables_f[instance->index].end())
        return 1;
    entry->word[2] = found->second.pair[0];
    entry->word[3] = found->second.pair[1];
    return 0;
}

class SwiL2Mc : public switchFixture {
protected:
    void SetUp() override
    {
        switchFixture::SetUp();
        for (auto &table : tables_f)
            table.clear();
        writes_f = deletes_f = 0;
        for (uint32_t index = 0; index < 2; ++index) {
            DriverSlotSet(index, SWITCH_SLOT_L2MC_ADD, reinterpret_cast<void *>(add_f));
            DriverSlotSet(index, SWITCH_SLOT_L2MC_DELETE, reinterpret_cast<void *>(delete_f));
            DriverSlotSet(index, SWITCH_SLOT_L2MC_SEARCH, reinterpret_cast<void *>(search_f));
            switchInstTable_g[index]->cpuDevPort = 63;
        }
        igmpSnoop_g.enabled = 1;
        chipOps_ = switchL2McChipOps_g;
    }
    void TearDown() override
    {
        // Snooping's groups of VLAN 1 go, and with them the router ports.
        igmpSnoopVlanDisable(vlanGetVlanPt(1));
        vlanGetVlanPt(1)->igmpSnoopEnabled = 1;
        igmpSnoop_g.enabled = 0;
        igmpAllGroupsDisabled_g = switchPortMapT{};
        ipMcastHwRouting_g = 0;
        switchL2McChipOps_g = chipOps_;
        switchFixture::TearDown();
    }
    // Queries on the ports make them VLAN 1's router ports.
    static void Routers(std::initializer_list<uint32_t> displays)
    {
        for (uint32_t d : displays)
            igmpSnoopAddMembership(vlanGetVlanPt(1), static_cast<int32_t>(Port(d)), IGMP_TYPE_QUERY,
                                   IGMP_ALL_ROUTERS, 0);
    }
    switchL2McChipOpsT chipOps_{};
    // The device port bit of a front port in its instance's pair.
    static uint32_t Bit(uint32_t display)
    {
        const uint32_t k = switchPortGet(Port(display))->portOnDevice;
        return 1U << (k % 32);
    }
    static uint32_t Group(uint32_t last) { return 0xE0000000 | last; }
    static constexpr uint32_t CPU_BIT = 1U << 31;  // device port 63, first word
};

TEST_F(SwiL2Mc, AnIgmpJoinWritesThePortTheRoutersLessExclusionsAndTheCpuOnEveryInstance)
{
    Routers({5, 6});
    switchPortMapAddPort(&igmpAllGroupsDisabled_g, Port(6));
    writes_f = deletes_f = 0;
    ASSERT_EQ(switchIgmpPortAdd(Port(2), 1, Group(0x010203), 0), 0);
    const keyT key{"01-00-5E-01-02-03", 1};
    ASSERT_EQ(tables_f[0].count(key), 1u);
    EXPECT_EQ(tables_f[0][key].pair[0], CPU_BIT);
    EXPECT_EQ(tables_f[0][key].pair[1], Bit(2) | Bit(5));
    EXPECT_EQ(tables_f[0][key].untagged, &vlanGetVlanPt(1)->untaggedPorts);
    ASSERT_EQ(tables_f[1].count(key), 1u) << "every instance";
    EXPECT_EQ(tables_f[1][key].pair[1], 0u);
    EXPECT_EQ(tables_f[1][key].pair[0], CPU_BIT);

    // The member leaves: instance 0's router ports keep its entry; instance
    // 1 has neither members nor router ports, so its entry goes.
    ASSERT_EQ(switchIgmpPortRemove(Port(2), 1, Group(0x010203), nullptr, 0), 0);
    EXPECT_EQ(tables_f[0][key].pair[1], Bit(5));
    EXPECT_EQ(tables_f[1].count(key), 0u);
    EXPECT_EQ(deletes_f, 1u);
    // In a VLAN without router ports the last member takes the entry with it.
    const keyT other{"01-00-5E-01-02-04", 2};
    ASSERT_EQ(switchIgmpPortAdd(Port(2), 2, Group(0x010204), 0), 0);
    ASSERT_EQ(tables_f[0].count(other), 1u);
    ASSERT_EQ(switchIgmpPortRemove(Port(2), 2, Group(0x010204), nullptr, 0), 0);
    EXPECT_EQ(tables_f[0].count(other), 0u);
    EXPECT_EQ(tables_f[1].count(other), 0u);
    EXPECT_EQ(deletes_f, 3u);
}

TEST_F(SwiL2Mc, ATrunkMemberJoinsAsItsMasterAndItsTrunkStaysWhenItLeaves)
{
    switchTrunkT trunk{};
    trunk.memberMap = Ports({7, 8});
    // The chips name the trunk's master: its lowest member.
    trunk.hwInstances[0] = switchInstTable_g[0];
    auto master = [](switchInstanceT *, switchTrunkT *, absPortNumT *port) -> int32_t {
        *port = Port(7);
        return SWITCH_OK;
    };
    auto *const kept = switchInstTable_g[0]->rtn.trunkGetMasterPort;
    switchInstTable_g[0]->rtn.trunkGetMasterPort = master;
    for (uint32_t d : {7, 8}) {
        switchPortGet(Port(d))->trunkMember = 1;
        switchPortGet(Port(d))->trunk = &trunk;
    }
    switchTrunkList_g = utlListCreate(2, nullptr, nullptr);
    utlListAddTail(switchTrunkList_g, reinterpret_cast<uintptr_t>(&trunk));
    ASSERT_EQ(switchIgmpPortAdd(Port(8), 1, Group(0x010203), 0), 0);
    const keyT key{"01-00-5E-01-02-03", 1};
    EXPECT_EQ(tables_f[0][key].pair[1], Bit(7)) << "the master port";
    const switchPortMapT leaving = Ports({7, 8});
    ASSERT_EQ(switchIgmpPortRemove(Port(7), 1, Group(0x010203), &leaving, 0), 0);
    EXPECT_EQ(tables_f[0].count(key), 0u);
    utlListRemoveFirst(switchTrunkList_g);
    utlListDestroy(switchTrunkList_g);
    switchTrunkList_g = nullptr;
    switchInstTable_g[0]->rtn.trunkGetMasterPort = kept;
    for (uint32_t d : {7, 8}) {
        switchPortGet(Port(d))->trunkMember = 0;
        switchPortGet(Port(d))->trunk = nullptr;
    }
}

TEST_F(SwiL2Mc, ReservedGroupsAreNeverWritten)
{
    struct caseT {
        uint32_t last;
        uint32_t shortTest;
        bool written;
    };
    for (const caseT &c : {caseT{0x04, 0, false}, caseT{0x04, 1, false}, caseT{0x0D, 1, false}, caseT{0x02, 0, false},
                           caseT{0x02, 1, true}, caseT{0x05, 1, true}, caseT{0x0F, 0, false}, caseT{0x0F, 1, true},
                           caseT{0x10, 0, true}}) {
        SCOPED_TRACE(c.last);
        writes_f = 0;
        ASSERT_EQ(switchIgmpPortAdd(Port(2), 1, Group(c.last), c.shortTest), 0);
        EXPECT_EQ(writes_f != 0, c.written);
    }
    // MLD: 33-33-00-00-00-01, -02, -04, -05, -06, -09; the skip option starts at -04.
    uint8_t mac[6] = {0x33, 0x33, 0, 0, 0, 0};
    for (uint8_t last : {0x01, 0x02, 0x04, 0x05, 0x06, 0x09}) {
        mac[5] = last;
        EXPECT_EQ(switchMldMacIsReserved(mac, 0), 1u);
        EXPECT_EQ(switchMldMacIsReserved(mac, 1), last >= 0x04 ? 1u : 0u);
    }
    mac[5] = 0x03;
    EXPECT_EQ(switchMldMacIsReserved(mac, 0), 0u);
    for (uint32_t index = 0; index < 2; ++index)
        switchInstTable_g[index]->chipKind = SWITCH_CHIP_KIND_6;
    writes_f = 0;
    const uint8_t linkLocal[16] = {0xFF, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x05};
    ASSERT_EQ(switchMldPortAdd(1, Port(2), linkLocal, 0), 0);
    EXPECT_EQ(writes_f, 0u);
    const uint8_t siteGroup[16] = {0xFF, 0x05, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0, 0x05};
    ASSERT_EQ(switchMldPortAdd(1, Port(2), siteGroup, 0), 0);
    const keyT site{"33-33-00-01-00-05", 1};
    EXPECT_EQ(tables_f[0].count(site), 1u);
}

TEST_F(SwiL2Mc, AnMldRouterPortCreatesTheAllRoutersEntryAndJoinsLaterGroups)
{
    for (uint32_t index = 0; index < 2; ++index)
        switchInstTable_g[index]->chipKind = SWITCH_CHIP_KIND_6;
    ASSERT_EQ(switchMldRouterPortAdd(1, Port(4)), 0);
    const keyT routers{"33-33-00-00-00-02", 1};
    ASSERT_EQ(tables_f[0].count(routers), 1u);
    EXPECT_EQ(tables_f[0][routers].pair[0], 0u);
    EXPECT_EQ(tables_f[0][routers].pair[1], Bit(4)) << "the port alone";
    EXPECT_EQ(tables_f[1].count(routers), 0u) << "the port is not on instance 1";
    const uint8_t group[16] = {0xFF, 0x0E, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x12, 0x34, 0x56, 0x78};
    ASSERT_EQ(switchMldPortAdd(1, Port(2), group, 0), 0);
    const keyT joined{"33-33-12-34-56-78", 1};
    EXPECT_EQ(tables_f[0][joined].pair[1], Bit(2) | Bit(4));
}

TEST_F(SwiL2Mc, NothingIsWrittenWhileSnoopingIsOffAndRoutingOn)
{
    igmpSnoop_g.enabled = 0;
    ipMcastHwRouting_g = 1;
    EXPECT_EQ(switchIgmpPortAdd(Port(2), 1, Group(0x010203), 0), 0);
    EXPECT_EQ(switchIgmpGroupCpuSet(1, reinterpret_cast<const uint8_t *>("\x01\x00\x5E\x01\x02\x03"), 0, 1), 0);
    EXPECT_EQ(switchIgmpGroupDelete(1, Group(0x010203)), 0);
    EXPECT_EQ(writes_f + deletes_f, 0u);
}

std::vector<std::string> refreshes_f;
int32_t refresh_f(switchInstanceT *instance, const uint8_t *group, uint32_t, uint32_t vid, uint32_t mode,
                  switchPortMemberFnT)
{
    refreshes_f.push_back(std::to_string(instance->index) + " " + Mac(group) + " " + std::to_string(vid) + " " +
                          std::to_string(mode));
    return 0;
}

TEST_F(SwiL2Mc, AGroupRefreshAsksEveryInstanceUnlessReservedOrExcluded)
{
    EXPECT_EQ(switchIgmpGroupRefresh(Port(2), 1, Group(0x010203), 0), 0) << "no instance has the slot";
    for (uint32_t index = 0; index < 2; ++index)
        DriverSlotSet(index, SWITCH_SLOT_L2MC_UPDATE, reinterpret_cast<void *>(refresh_f));
    refreshes_f.clear();
    ASSERT_EQ(switchIgmpGroupRefresh(Port(2), 1, Group(0x010203), 0), 0);
    EXPECT_EQ(refreshes_f, (std::vector<std::string>{"0 01-00-5E-01-02-03 1 2", "1 01-00-5E-01-02-03 1 2"}));

    refreshes_f.clear();
    ASSERT_EQ(switchIgmpGroupRefresh(Port(2), 1, Group(0x04), 0), 0);
    switchPortMapAddPort(&igmpAllGroupsDisabled_g, Port(2));
    ASSERT_EQ(switchIgmpGroupRefresh(Port(2), 1, Group(0x010203), 0), 0);
    igmpSnoop_g.enabled = 0;
    ipMcastHwRouting_g = 1;
    ASSERT_EQ(switchIgmpGroupRefresh(Port(3), 1, Group(0x010203), 0), 0);
    EXPECT_TRUE(refreshes_f.empty()) << "reserved, excluded, or snooping off with routing on";
}

std::vector<std::string> chipCalls_f;
int32_t chipAnswer_f[2] = {};
int32_t statusSet_f(switchInstanceT *instance, uint32_t on)
{
    chipCalls_f.push_back("status " + std::to_string(instance->index) + " " + std::to_string(on));
    return chipAnswer_f[instance->index];
}
int32_t zoltEnable_f(switchInstanceT *instance, uint32_t master, uint32_t vid)
{
    chipCalls_f.push_back("zolt " + std::to_string(instance->index) + " " + std::to_string(master) + " " +
                          std::to_string(vid));
    return chipAnswer_f[instance->index];
}
std::vector<std::vector<uint32_t>> limits_f;
int32_t limitAnswer_f[2] = {};
int32_t limitSlot_f(switchInstanceT *instance, const uint32_t *pair, uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    limits_f.push_back({instance->index, pair == nullptr ? 0xDEAD : pair[1], a, b, c, d});
    return limitAnswer_f[instance->index];
}

TEST_F(SwiL2Mc, SwitchWideSettingsStopAtTheFirstFailure)
{
    chipCalls_f.clear();
    switchL2McChipOps_g = {statusSet_f, statusSet_f, zoltEnable_f, nullptr};
    chipAnswer_f[0] = -5;
    chipAnswer_f[1] = 0;
    EXPECT_EQ(switchIgmpSnoopingEnableAll(), 0u);
    EXPECT_EQ(switchMldSnoopingDisableAll(), 0u);
    EXPECT_EQ(chipCalls_f, (std::vector<std::string>{"status 0 1", "status 0 0"}));
    Console();
    chipAnswer_f[0] = -299;
    EXPECT_EQ(switchZoltControlVlanEnableAll(1, 300, SWITCH_CONSOLE), 0u);
    EXPECT_NE(Console().find("Insufficient space in the hardware packet classifier tables"), std::string::npos);
    chipAnswer_f[0] = -200;
    EXPECT_EQ(switchZoltControlVlanEnableAll(2, 300, SWITCH_CONSOLE), 0u);
    EXPECT_NE(Console().find("Internal error"), std::string::npos);
    chipAnswer_f[0] = 0;
    EXPECT_EQ(switchZoltControlVlanEnableAll(2, 300, SWITCH_CONSOLE), 1u);
    EXPECT_EQ(chipCalls_f.back(), "zolt 1 0 300");

    for (uint32_t index = 0; index < 2; ++index)
        switchInstTable_g[index]->rtn.bcscRateLimitsSetAll = limitSlot_f;
    limits_f.clear();
    EXPECT_EQ(switchRateLimitSetAll(500), 0);
    EXPECT_EQ(switchRateLimitSetAll2(600), 0);
    const uint32_t none = 0xFFFFFFFF;
    EXPECT_EQ(limits_f, (std::vector<std::vector<uint32_t>>{{0, 0xDEAD, none, 500, none, 0},
                                                            {1, 0xDEAD, none, 500, none, 0},
                                                            {0, 0xDEAD, none, none, 600, 0},
                                                            {1, 0xDEAD, none, none, 600, 0}}));
    limits_f.clear();
    limitAnswer_f[0] = 3;
    EXPECT_EQ(switchRateLimitSetAll(500), 3);
    EXPECT_EQ(limits_f.size(), 1u);
    limitAnswer_f[0] = 0;
    limits_f.clear();
    const switchPortMapT map = Ports({2, 3, 14});
    EXPECT_EQ(switchPortMapRateLimitSet(&map, 1, 2, 3, 4), 0);
    ASSERT_EQ(limits_f.size(), 2u);
    EXPECT_EQ(limits_f[0], (std::vector<uint32_t>{0, Bit(2) | Bit(3), 1, 2, 3, 4}));
    EXPECT_EQ(limits_f[1], (std::vector<uint32_t>{1, Bit(14), 1, 2, 3, 4}));
}

}  // namespace
