// Rule blocks added and deleted through the allocator: profiles widened and
// made again on every instance that shares them, a full PCL made again
// larger around a gap, an emptied PCL unbound with its ports falling back
// to the global PCL, an emptied profile removed, a failed add leaving no
// action, and the usage counts and field order of the profiles; frames
// through the step-mode model judge the rules.
#include "swmx_pclm_block_unit.h"

namespace {

class SwmxPclBlock : public swmxPclBlockTest {
protected:
    // A UDP frame to the destination port in on device 0's port: delivered.
    bool Delivered(uint8_t port, uint16_t destinationPort, const macT &destination = BROADCAST)
    {
        return !In(port, UdpFrame(destination, Station(port + 1U),
                                  {Ip(198, 18, 0, 1), Ip(198, 18, 0, 2), 1000, destinationPort}))
                    .empty();
    }
    static uint32_t PceCount(uint32_t pclId)
    {
        std::vector<kitPclBlockRecordT> blocks(64);
        uint32_t count = 0;
        EXPECT_EQ(gtPclGetPceBlockList(pclId, blocks.data(), uint32_t(blocks.size()), &count), GT_OK);
        return count;
    }
    static uint32_t Actions()
    {
        uint32_t count = 0;
        EXPECT_EQ(swmxPclActionCountGet(&count), 0);
        return count;
    }
    static std::vector<uint32_t> Codes(uint32_t inst, uint32_t profile, uint32_t type)
    {
        swmxPclProfileMatchInfoT info{};
        EXPECT_EQ(swmxPclMgmtDbInstRecordGetInUseProfile(inst, profile, info), 0);
        std::vector<uint32_t> codes;
        for (const pclMatchFieldT &slot : info[type])
            if (slot.valid != 0)
                codes.push_back(slot.fieldType);
        return codes;
    }
    static size_t Count(const std::vector<std::string> &names, const std::string &name)
    {
        return size_t(std::count(names.begin(), names.end(), name));
    }
    static size_t First(const std::vector<std::string> &names, const std::string &name)
    {
        return size_t(std::find(names.begin(), names.end(), name) - names.begin());
    }
    // Sets the in-use (and allocated) fields of a profile's packet type with
    // their use counts, as a database holding such rules would.
    static void ProfileRow(uint32_t type, const std::vector<std::pair<uint32_t, uint16_t>> &fields)
    {
        swmxPclProfileMatchInfoT info{};
        swmxPclProfileUsageT usage{};
        for (size_t s = 0; s < fields.size(); ++s) {
            info[type][s] = {1, fields[s].first, 0, {}, {}};
            usage.numRulesPerField[type][s] = fields[s].second;
        }
        ASSERT_EQ(swmxPclMgmtDbInstRecordSetProfileMatchInfo(0, 0, info, &usage), 0);
    }
};

TEST_F(SwmxPclBlock, AFieldTheProfileLacksRemakesItOnEveryInstanceSharingIt)
{
    ASSERT_EQ(Add(0, SWMX_PCL_BIND_GLOBAL, 0, {UdpDport(1000)}), 0);
    ASSERT_EQ(Add(1, SWMX_PCL_BIND_GLOBAL, 0, {UdpDport(1001)}), 0);
    SwitchKitCallLogClear();
    ASSERT_EQ(Add(0, SWMX_PCL_BIND_GLOBAL, 1, {MacDa(5)}), 0);
    const std::vector<std::string> calls = PclCalls();
    EXPECT_EQ(Count(calls, "gtPclRemovePcl"), 2u) << "both instances' PCLs";
    EXPECT_EQ(Count(calls, "gtPclCreatePcl"), 2u);
    EXPECT_LT(First(calls, "gtPclRemovePcl"), First(calls, "gtPclRemoveProfile"));
    EXPECT_LT(First(calls, "gtPclRemoveProfile"), First(calls, "gtPclCreateProfile"));
    EXPECT_LT(First(calls, "gtPclCreateProfile"), First(calls, "gtPclCreatePcl"));
    const uint32_t after = ProfileId(0, 0);
    EXPECT_EQ(ProfileId(1, 0), after);
    EXPECT_NE(after, SWMX_PCL_NO_ID);
    // The MAC DA goes into IPv4, IPv6 and other Ethernet, in code order.
    EXPECT_EQ(Codes(0, 0, SWMX_PCL_PACKET_IPV4), (std::vector<uint32_t>{SWMX_PCL_CODE_MAC_DA, SWMX_PCL_CODE_L4_DPORT}));
    EXPECT_EQ(Codes(0, 0, SWMX_PCL_PACKET_IPV6), (std::vector<uint32_t>{SWMX_PCL_CODE_MAC_DA}));
    EXPECT_EQ(Codes(0, 0, SWMX_PCL_PACKET_ETHERNET), (std::vector<uint32_t>{SWMX_PCL_CODE_MAC_DA}));
    const swmxPclProfileUsageT usage = Usage(0, 0);
    EXPECT_EQ(usage.numRules, 3u);
    EXPECT_EQ(usage.numRulesPerPacketType[SWMX_PCL_PACKET_IPV4], 3u);
    EXPECT_EQ(usage.numRulesPerPacketType[SWMX_PCL_PACKET_IPV6], 1u);
    // Both instances are loaded again on the new profile and bound again.
    for (uint32_t inst : {0U, 1U}) {
        const swmxPclMgmtPclRecT global = Pcl(inst, PclAt(inst, SWMX_PCL_BIND_GLOBAL));
        EXPECT_EQ(global.pssProfileId, after) << inst;
        EXPECT_EQ(PceCount(global.pssPclId), inst == 0 ? 2u : 1u) << inst;
        for (uint32_t k = 0; k < 12; ++k)
            EXPECT_EQ(Bound(inst, k), std::make_pair(after, global.pssPclId)) << inst << " " << k;
    }
    const macT five{0, 0, 0, 0, 0, 5};
    EXPECT_FALSE(Delivered(2, 1000));
    EXPECT_FALSE(Delivered(2, 3000, five));
    EXPECT_TRUE(Delivered(2, 3000));
}

// Fault: with an instance that no device has, every add failed on the
// missing device of the other instances it visits with shared profiles.
TEST_F(SwmxPclBlock, AnInstanceWithoutADeviceDoesNotStopAnAdd)
{
    swmxPclMgmtDb_g = nullptr;
    swmxPclMgmtDbInit(3);
    swmxPclAllocatorInit(3);
    ASSERT_EQ(Add(0, SWMX_PCL_BIND_GLOBAL, 0, {UdpDport(1000)}), 0);
    ASSERT_EQ(Add(0, SWMX_PCL_BIND_GLOBAL, 1, {MacDa(5)}), 0);
    EXPECT_FALSE(Delivered(2, 1000));
    ASSERT_EQ(Delete(0, 0), 0);
    EXPECT_TRUE(Delivered(2, 1000));
}

TEST_F(SwmxPclBlock, AFullPclIsMadeAgainLargerWithTheNewRulesInTheirPlace)
{
    constexpr uint32_t PORT_BIND = SWMX_PCL_BIND_PORT_FIRST + 1;
    std::vector<ruleT> sixteen;
    for (uint16_t n = 0; n < 16; ++n)
        sixteen.push_back(UdpDport(uint16_t(1000 + n)));
    ASSERT_EQ(Add(0, PORT_BIND, 1, sixteen), 0);
    const uint16_t index = PclAt(0, PORT_BIND);
    ASSERT_EQ(Pcl(0, index).allocatedSize, 16u);
    SwitchKitCallLogClear();
    // User index 0 goes before the sixteen: the gap is at the front.
    ASSERT_EQ(Add(0, PORT_BIND, 0, {UdpDport(2000)}), 0);
    const std::vector<std::string> calls = PclCalls();
    EXPECT_LT(First(calls, "gtPclUnBind2LogicalIf"), First(calls, "gtPclRemovePcl"));
    EXPECT_LT(First(calls, "gtPclRemovePcl"), First(calls, "gtPclCreatePcl"));
    EXPECT_LT(First(calls, "gtPclCreatePcl"), First(calls, "gtPclBind2LogicalIf"));
    EXPECT_LT(First(calls, "gtPclBind2LogicalIf"), calls.size());
    EXPECT_EQ(calls.back(), "gtPclAddPceBlock");
    const swmxPclMgmtPclRecT pcl = Pcl(0, index);
    EXPECT_EQ(pcl.allocatedSize, 32u);
    EXPECT_EQ(Bound(0, 1), std::make_pair(pcl.pssProfileId, pcl.pssPclId));
    std::vector<kitPclBlockRecordT> blocks(32);
    uint32_t count = 0;
    ASSERT_EQ(gtPclGetPceBlockList(pcl.pssPclId, blocks.data(), 32, &count), GT_OK);
    ASSERT_EQ(count, 17u);
    EXPECT_EQ(blocks[0].fields[0].value[0] << 8 | blocks[0].fields[0].value[1], 2000);
    EXPECT_EQ(blocks[1].fields[0].value[0] << 8 | blocks[1].fields[0].value[1], 1000);
    for (uint16_t dport : {2000, 1000, 1015})
        EXPECT_FALSE(Delivered(1, dport)) << dport;
    EXPECT_TRUE(Delivered(1, 3000));
    EXPECT_TRUE(Delivered(2, 2000)) << "another port's frames";
}

TEST_F(SwmxPclBlock, AnEmptiedPclIsUnboundAndItsPortFallsBackToTheGlobalPcl)
{
    constexpr uint32_t PORT_BIND = SWMX_PCL_BIND_PORT_FIRST + 1;
    ASSERT_EQ(Add(0, SWMX_PCL_BIND_GLOBAL, 0, {UdpDport(1000)}), 0);
    // The port leaves the global PCL and its profile before it is bound
    // to a PCL of its own.
    SwitchKitCallLogClear();
    ASSERT_EQ(Add(0, PORT_BIND, 1, {UdpDport(2000)}), 0);
    std::vector<std::string> binds;
    for (const std::string &name : PclCalls())
        if (name.find("Bind") != std::string::npos)
            binds.push_back(name);
    EXPECT_EQ(binds, (std::vector<std::string>{"gtPclUnBind2LogicalIf", "gtPclUnBindInterface2Profile",
                                               "gtPclBindInterface2Profile", "gtPclBind2LogicalIf"}));
    const swmxPclMgmtPclRecT global = Pcl(0, PclAt(0, SWMX_PCL_BIND_GLOBAL));
    const swmxPclMgmtPclRecT own = Pcl(0, PclAt(0, PORT_BIND));
    EXPECT_EQ(Bound(0, 1), std::make_pair(own.pssProfileId, own.pssPclId));
    EXPECT_FALSE(Delivered(1, 2000));
    SwitchKitCallLogClear();
    ASSERT_EQ(Delete(0, 1), 0);
    const std::vector<std::string> calls = PclCalls();
    const std::vector<std::string> expected{"gtPclUnBind2LogicalIf", "gtPclUnBindInterface2Profile",
                                            "gtPclBindInterface2Profile", "gtPclBind2LogicalIf"};
    ASSERT_GE(calls.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 4), expected);
    EXPECT_EQ(Count(calls, "gtPclRemovePcl"), 1u);
    EXPECT_EQ(Bound(0, 1), std::make_pair(global.pssProfileId, global.pssPclId));
    EXPECT_EQ(PclAt(0, PORT_BIND), SWMX_PCL_NO_PCL);
    EXPECT_TRUE(Delivered(1, 2000));
    EXPECT_FALSE(Delivered(1, 1000));
    // The global PCL goes too: every port that follows it is unbound.
    SwitchKitCallLogClear();
    ASSERT_EQ(Delete(0, 0), 0);
    for (uint32_t k = 0; k < 12; ++k)
        EXPECT_EQ(Bound(0, k), std::make_pair(SWMX_PCL_NO_ID, SWMX_PCL_NO_ID)) << k;
    EXPECT_EQ(Count(PclCalls(), "gtPclUnBind2LogicalIf"), 12u);
    EXPECT_TRUE(Delivered(1, 1000));
}

TEST_F(SwmxPclBlock, WithoutAGlobalPclAnEmptiedPortPclLeavesThePortUnbound)
{
    constexpr uint32_t PORT_BIND = SWMX_PCL_BIND_PORT_FIRST + 3;
    ASSERT_EQ(Add(0, PORT_BIND, 0, {UdpDport(2000), UdpDport(2001)}), 0);
    ASSERT_EQ(Add(0, PORT_BIND, 1, {UdpDport(2002)}), 0);
    // Fewer rules than the PCL holds: no binding call.
    SwitchKitCallLogClear();
    ASSERT_EQ(Delete(0, 0), 0);
    for (const std::string &name : PclCalls())
        EXPECT_EQ(name.find("Bind"), std::string::npos) << name;
    EXPECT_TRUE(Delivered(3, 2000));
    EXPECT_FALSE(Delivered(3, 2002));
    // The user's later rule moved down to index 0.
    ASSERT_EQ(Delete(0, 0), 0);
    EXPECT_EQ(Bound(0, 3), std::make_pair(SWMX_PCL_NO_ID, SWMX_PCL_NO_ID));
    EXPECT_TRUE(Delivered(3, 2002));
}

TEST_F(SwmxPclBlock, AProfileThatLosesItsLastRuleIsRemoved)
{
    ASSERT_EQ(Add(0, SWMX_PCL_BIND_GLOBAL, 0, {MacDa(5), UdpDport(1000)}), 0);
    ASSERT_NE(ProfileId(0, 0), SWMX_PCL_NO_ID);
    SwitchKitCallLogClear();
    ASSERT_EQ(Delete(0, 0), 0);
    EXPECT_EQ(Count(PclCalls(), "gtPclRemoveProfile"), 1u);
    EXPECT_EQ(ProfileId(0, 0), SWMX_PCL_NO_ID);
    const swmxPclProfileUsageT usage = Usage(0, 0);
    EXPECT_EQ(usage.numRules, 0u);
    for (uint32_t t = 0; t < SWMX_PCL_PACKET_TYPES; ++t) {
        EXPECT_TRUE(Codes(0, 0, t).empty()) << t;
        EXPECT_EQ(usage.numRulesPerPacketType[t], 0u) << t;
    }
}

// Fault: a block the kit refused kept the actions just created for it,
// owned by no rule.
TEST_F(SwmxPclBlock, AFailedBlockAddLeavesNoAction)
{
    ASSERT_EQ(Add(0, SWMX_PCL_BIND_GLOBAL, 0, {UdpDport(1000)}), 0);
    const uint32_t before = Actions();
    const uint16_t pcl = PclAt(0, SWMX_PCL_BIND_GLOBAL);
    SwitchKitCallFaultSet("gtPclAddPceBlock", GT_FAIL);
    EXPECT_EQ(Add(0, SWMX_PCL_BIND_GLOBAL, 1, {UdpDport(1001), UdpDport(1002)}), -200);
    SwitchKitCallFaultsClear();
    EXPECT_EQ(Actions(), before);
    SwitchKitCallFaultOnce("gtActionCreateAction", GT_FAIL, 1);
    EXPECT_EQ(Add(0, SWMX_PCL_BIND_GLOBAL, 1, {UdpDport(1001), UdpDport(1002)}), -200);
    SwitchKitCallFaultsClear();
    EXPECT_EQ(Actions(), before);
    EXPECT_EQ(Pcl(0, pcl).numEntries, 1u);
    EXPECT_TRUE(Delivered(2, 1001));
    ASSERT_EQ(Add(0, SWMX_PCL_BIND_GLOBAL, 1, {UdpDport(1001)}), 0);
    EXPECT_FALSE(Delivered(2, 1001));
}

TEST_F(SwmxPclBlock, NewFieldsKeepCodeOrderAndTheirLimits)
{
    Extended();
    // 5, 30 and 40 with counts 3, 1 and 2 receive 20.
    ProfileRow(SWMX_PCL_PACKET_IPV4, {{5, 3}, {30, 1}, {40, 2}});
    ASSERT_EQ(Add(0, SWMX_PCL_BIND_GLOBAL, 0, {{SWMX_PCL_PACKET_IPV4, {Slot(20, {0x10})}}}), 0);
    EXPECT_EQ(Codes(0, 0, SWMX_PCL_PACKET_IPV4), (std::vector<uint32_t>{5, 20, 30, 40}));
    const swmxPclProfileUsageT usage = Usage(0, 0);
    EXPECT_EQ(std::vector<uint32_t>(usage.numRulesPerField[0], usage.numRulesPerField[0] + 4),
              (std::vector<uint32_t>{3, 1, 1, 2}));
    // 15 key bytes and a new 2-byte field: refused without a report.
    ProfileRow(SWMX_PCL_PACKET_IPV4, {{19, 1}, {20, 1}, {21, 1}, {22, 1}, {23, 1}, {24, 1}, {25, 1}, {26, 1}});
    Console();
    EXPECT_EQ(Add(0, SWMX_PCL_BIND_GLOBAL, 1, {{SWMX_PCL_PACKET_IPV4, {Slot(31, {0, 1})}}}), -198);
    EXPECT_EQ(Console().find("overflow"), std::string::npos);
    // Sixteen fields used and a new one: the overflow report.
    std::vector<std::pair<uint32_t, uint16_t>> sixteen;
    for (uint32_t code : {13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 27, 28, 32, 33, 34, 35})
        sixteen.push_back({code, 1});
    ProfileRow(SWMX_PCL_PACKET_IPV4, sixteen);
    Console();
    EXPECT_EQ(Add(0, SWMX_PCL_BIND_GLOBAL, 1, {{SWMX_PCL_PACKET_IPV4, {Slot(3, {})}}}), -198);
    EXPECT_NE(Console().find("Profile 0, type 0, match field array overflow"),
              std::string::npos);
}

TEST_F(SwmxPclBlock, DeletingARuleLowersItsCountsAndAFieldWithoutRulesLeaves)
{
    ASSERT_EQ(Add(0, SWMX_PCL_BIND_GLOBAL, 0, {MacDa(5)}), 0);
    ASSERT_EQ(Add(0, SWMX_PCL_BIND_GLOBAL, 1, {{SWMX_PCL_PACKET_IPV4,
                                                  {Slot(SWMX_PCL_CODE_MAC_SA, {0, 0, 0, 0, 0, 9}),
                                                   Slot(SWMX_PCL_CODE_L4_DPORT, {0x03, 0xE8})}}}),
              0);
    EXPECT_EQ(Codes(0, 0, SWMX_PCL_PACKET_IPV4),
              (std::vector<uint32_t>{SWMX_PCL_CODE_MAC_DA, SWMX_PCL_CODE_MAC_SA, SWMX_PCL_CODE_L4_DPORT}));
    ASSERT_EQ(Delete(0, 0), 0);
    for (uint32_t t : {SWMX_PCL_PACKET_IPV6, SWMX_PCL_PACKET_ETHERNET})
        EXPECT_EQ(Codes(0, 0, t), (std::vector<uint32_t>{SWMX_PCL_CODE_MAC_SA})) << t;
    EXPECT_EQ(Codes(0, 0, SWMX_PCL_PACKET_IPV4), (std::vector<uint32_t>{SWMX_PCL_CODE_MAC_SA, SWMX_PCL_CODE_L4_DPORT}));
    const swmxPclProfileUsageT usage = Usage(0, 0);
    EXPECT_EQ(usage.numRules, 1u);
    EXPECT_EQ(usage.numRulesPerPacketType[SWMX_PCL_PACKET_IPV6], 1u);
    EXPECT_EQ(usage.numRulesPerField[SWMX_PCL_PACKET_IPV4][0], 1u);
    EXPECT_EQ(usage.numRulesPerField[SWMX_PCL_PACKET_IPV4][1], 1u);
}

TEST_F(SwmxPclBlock, ADeleteOfAFieldTheProfileLacksChangesNothing)
{
    ASSERT_EQ(Add(0, SWMX_PCL_BIND_GLOBAL, 0, {UdpDport(1000)}), 0);
    pclRuleInfoT *rule = swmxPclRuleInfoCreate();
    rule->userId = USER;
    rule->mgmtPclIndex = PclAt(0, SWMX_PCL_BIND_GLOBAL);
    rule->mgmtProfileIndex = 0;
    rule->mgmtPclRuleIndex = 0;
    rule->packetType = SWMX_PCL_PACKET_IPV4;
    rule->matchInfo[0] = Slot(30, {0, 1});
    utlListT list = utlListCreate(UTL_LIST_FRONT, nullptr, nullptr);
    utlListAdd(list, reinterpret_cast<uintptr_t>(rule));
    Extended();
    SwitchKitCallLogClear();
    Console();
    EXPECT_EQ(swmxPclAllocatorRuleBlockDelete(0, Dyn(0).devNum, list), -198);
    EXPECT_NE(Console().find("Profile 0, type 0, field not found"), std::string::npos);
    EXPECT_TRUE(PclCalls().empty());
    EXPECT_EQ(Usage(0, 0).numRules, 1u);
    EXPECT_EQ(swmxPclAllocatorRuleBlockDelete(0, 99, list), -198);
    EXPECT_EQ(swmxPclAllocatorRuleBlockDelete(0, Dyn(0).devNum, nullptr), -198);
    EXPECT_EQ(swmxPclAllocatorRuleBlockAdd(0, Dyn(0).devNum, nullptr, Map(0).data()), -198);
    utlListRemoveFirst(list);
    utlListDestroy(list);
    swmxPclRuleInfoChainFree(rule);
    EXPECT_FALSE(Delivered(2, 1000));
}

TEST_F(SwmxPclBlock, AnEmptyChainListStoresTheProfilesAndCallsNoPclOperation)
{
    utlListT list = utlListCreate(UTL_LIST_FRONT, nullptr, nullptr);
    SwitchKitCallLogClear();
    EXPECT_EQ(swmxPclAllocatorRuleBlockAdd(0, Dyn(0).devNum, list, Map(0).data()), 0);
    EXPECT_TRUE(PclCalls().empty());
    EXPECT_EQ(swmxPclAllocatorRuleBlockDelete(0, Dyn(0).devNum, list), 0);
    EXPECT_TRUE(PclCalls().empty());
    utlListDestroy(list);
}

}  // namespace
