// The policy engine's control calls: each device's search memory (first
// fit, status, defragmentation), profiles, PCLs, PCE blocks checked against
// their profile, bindings in their order, actions with their bindings, and
// the user-defined fields with their dropped bits.
#include <string>

#include "board_description.h"
#include "switchkit_int.h"
#include "switchkit_model.h"
#include "switchkit_pce_fixture.h"
#include "switchkit_policy.h"
#include "switchkit_policyint.h"
#include "switchkit_qos.h"

using namespace switchkitpcetest;

namespace {

constexpr uint32_t MAC_DA = SWITCHKIT_POLICY_FIELD_MAC_DA;
constexpr uint32_t ETHERTYPE = SWITCHKIT_POLICY_FIELD_ETHERTYPE;
constexpr uint32_t VID = SWITCHKIT_POLICY_FIELD_VID;
constexpr uint32_t UDF_PROTOCOL = 0x28;

uint32_t PclMake(uint8_t device, uint32_t profile, uint32_t size)
{
    uint32_t id = 0xFFFFFFFF;
    EXPECT_EQ(gtPclCreatePcl(device, profile, size, &id), GT_OK);
    return id;
}

uint32_t FirstPce(uint32_t pcl)
{
    uint32_t profile = 0, size = 0, device = 0, isDefault = 0, first = 0;
    EXPECT_EQ(gtPclGetPclInfo(pcl, &profile, &size, &device, &isDefault, &first), GT_OK);
    return first;
}

kitPclSearchMemStatusT MemoryStatus(uint8_t device)
{
    kitPclSearchMemStatusT status{};
    EXPECT_EQ(gtPclGetSearchMemoryStatus(device, &status), GT_OK);
    return status;
}

class SwitchKitPceMemoryTest : public SwitchKitPceTest {
  protected:
    void SetUp() override { Start({8, 4, 5}); }
};

}  // namespace

TEST_F(SwitchKitPceTest, TheDefaultMemoryHoldsAThousandPcesInBlocks)
{
    const kitPclMemoryConfigT *memory = SwitchKitPclMemoryConfig(0);
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(memory->numBlocks, KIT_PCL_DEFAULT_BLOCKS);
    EXPECT_EQ(memory->blockSize, KIT_PCL_DEFAULT_BLOCK_SIZE);
    EXPECT_EQ(memory->maxPcls, KIT_PCL_DEFAULT_MAX_PCLS);
    EXPECT_GE(memory->numBlocks * memory->blockSize, 1024u);
    EXPECT_EQ(SwitchKitPclMemoryConfig(5), nullptr);
    uint32_t flag = 7;
    EXPECT_TRUE(SwitchKitPclDeviceFlag(1, &flag));
    EXPECT_EQ(flag, 0u);
    EXPECT_FALSE(SwitchKitPclDeviceFlag(5, &flag));
    EXPECT_EQ(MemoryStatus(0).words, (std::array<uint32_t, 6>{1024, 0, 1024, 0, 0, 0}));
}

TEST_F(SwitchKitPceTest, ADeviceGivenNoPceBlocksHasNoPolicyMemory)
{
    Start({0, 16, 8});
    EXPECT_EQ(SwitchKitPclMemoryConfig(0), nullptr);
    uint32_t profile = ProfileMake({ProfileRow(KIT_PCL_PROFILE_OTHER, {})});
    uint32_t pcl = 0;
    EXPECT_EQ(gtPclCreatePcl(0, profile, 16, &pcl), GT_BAD_PARAM);
    kitPclSearchMemStatusT status{};
    EXPECT_EQ(gtPclGetSearchMemoryStatus(0, &status), GT_BAD_PARAM);
}

TEST_F(SwitchKitPceMemoryTest, PclsTakeTheFirstFreeRunAndDefragmentationJoinsTheFreeOnes)
{
    const uint32_t profile = ProfileMake({ProfileRow(KIT_PCL_PROFILE_OTHER, {MAC_DA})});
    uint32_t pcl = 0;
    // Sizes are whole blocks.
    EXPECT_EQ(gtPclCreatePcl(0, profile, 6, &pcl), GT_BAD_PARAM);
    EXPECT_EQ(gtPclCreatePcl(0, profile + 1, 4, &pcl), GT_NOT_FOUND);
    EXPECT_EQ(gtPclCreatePcl(9, profile, 4, &pcl), GT_BAD_PARAM);
    const uint32_t a = PclMake(0, profile, 8);
    const uint32_t b = PclMake(0, profile, 4);
    const uint32_t c = PclMake(0, profile, 8);
    const uint32_t d = PclMake(0, profile, 4);
    EXPECT_EQ(FirstPce(a), 0u);
    EXPECT_EQ(FirstPce(b), 8u);
    EXPECT_EQ(FirstPce(c), 12u);
    EXPECT_EQ(FirstPce(d), 20u);
    // PCL ids are unique over the devices.
    const uint32_t other = PclMake(1, profile, 4);
    EXPECT_NE(other, a);
    EXPECT_NE(other, d);
    ASSERT_EQ(gtPclRemovePcl(b), GT_OK);
    ASSERT_EQ(gtPclRemovePcl(d), GT_OK);
    // Free: 8-11 and 20-31; a run of 12 fits only behind c.
    EXPECT_EQ(MemoryStatus(0).words, (std::array<uint32_t, 6>{16, 16, 12, 1, 2, 0}));
    const uint32_t small = PclMake(0, profile, 4);
    EXPECT_EQ(FirstPce(small), 8u);
    EXPECT_EQ(gtPclCreatePcl(0, profile, 16, &pcl), GT_NO_RESOURCE);
    ASSERT_EQ(gtPclRemovePcl(small), GT_OK);
    ASSERT_EQ(gtPclDefragDeviceSearchMemory(0, 0, 0), GT_OK);
    EXPECT_EQ(FirstPce(a), 0u);
    EXPECT_EQ(FirstPce(c), 8u);
    EXPECT_EQ(MemoryStatus(0).words, (std::array<uint32_t, 6>{16, 16, 16, 0, 2, 0}));
    EXPECT_EQ(FirstPce(PclMake(0, profile, 8)), 16u);
    // The device holds at most pcl_max PCLs.
    ASSERT_EQ(gtPclRemovePcl(c), GT_OK);
    for (uint32_t n = 0; n < 3; n++)
        PclMake(0, profile, 4);
    EXPECT_EQ(gtPclCreatePcl(0, profile, 4, &pcl), GT_NO_RESOURCE);
    EXPECT_EQ(gtPclGetPclInfo(10, &pcl, &pcl, &pcl, &pcl, &pcl), GT_NO_MORE);
    kitPclGlobalStatusT global{};
    ASSERT_EQ(gtPclGetGlobalStatus(&global), GT_OK);
    EXPECT_EQ(global.words, (std::array<uint32_t, 6>{KIT_PCL_MAX_PROFILES, 64, 10, 6, 0, 1}));
}

TEST_F(SwitchKitPceTest, ProfilesAreRefusedUnlessTheirRowsAreSound)
{
    const kitPclProfileEntryT ipv4 = ProfileRow(KIT_PCL_PROFILE_IPV4, {UDF_PROTOCOL});
    const kitPclProfileEntryT other = ProfileRow(KIT_PCL_PROFILE_OTHER, {MAC_DA});
    const kitPclProfileEntryT mpls = ProfileRow(2, {});
    const struct {
        std::vector<kitPclProfileEntryT> rows;
        GT_STATUS status;
    } cases[] = {
        {{}, GT_BAD_PARAM},
        {{ipv4, ipv4}, GT_BAD_PARAM},
        {{mpls}, GT_BAD_PARAM},
        {{ipv4, other, ProfileRow(KIT_PCL_PROFILE_IPV6, {}), other}, GT_BAD_PARAM},
        {{other}, GT_OK},
        {{ipv4, ProfileRow(KIT_PCL_PROFILE_IPV6, {}), other}, GT_OK},
    };
    for (const auto &c : cases) {
        uint32_t id = 0;
        EXPECT_EQ(gtPclCreateProfile(c.rows.data(), uint32_t(c.rows.size()), &id), c.status) << c.rows.size();
    }
    uint32_t id = 0;
    for (uint32_t n = 2; n < KIT_PCL_MAX_PROFILES; n++)
        ASSERT_EQ(gtPclCreateProfile(&other, 1, &id), GT_OK);
    EXPECT_EQ(gtPclCreateProfile(&other, 1, &id), GT_NO_RESOURCE);
    EXPECT_EQ(gtPclRemoveProfile(KIT_PCL_MAX_PROFILES), GT_NOT_FOUND);
    EXPECT_EQ(gtPclRemoveProfile(5), GT_OK);
    EXPECT_EQ(gtPclCreateProfile(&other, 1, &id), GT_OK);
    EXPECT_EQ(id, 5u);
}

TEST_F(SwitchKitPceTest, BlocksAreCheckedAgainstTheProfileAndWrittenWholeOrNotAtAll)
{
    const uint32_t profile = ProfileMake(
        {ProfileRow(KIT_PCL_PROFILE_IPV4, {MAC_DA, UDF_PROTOCOL}), ProfileRow(KIT_PCL_PROFILE_OTHER, {MAC_DA, ETHERTYPE})});
    const uint32_t pcl = PclMake(0, profile, 16);
    const uint32_t drop = ActionMake(Drop());
    std::vector<pceFilterFieldT> mac = {Field(MAC_DA, {0, 1, 2, 3, 4, 5}, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})};
    std::vector<pceFilterFieldT> protocol = {Field(UDF_PROTOCOL, {17}, {0xFF})};
    std::vector<pceFilterFieldT> macAndType = {mac[0], Field(ETHERTYPE, {0x08, 0x06}, {0xFF, 0xFF})};
    std::vector<pceFilterFieldT> typeAndMac = {macAndType[1], mac[0]};
    std::vector<pceFilterFieldT> vid = {Field(VID, {0, 10}, {0x0F, 0xFF})};
    std::vector<pceFilterFieldT> none;
    const struct {
        const char *what;
        pceBlockT block;
        GT_STATUS status;
    } cases[] = {
        {"an IPv4 PCE on the IPv4 row", Block(KIT_PCE_PKT_IPV4, protocol, drop), GT_OK},
        {"an IPv4 PCE with the other row's field", Block(KIT_PCE_PKT_IPV4, macAndType, drop), GT_BAD_PARAM},
        {"fields out of order", Block(KIT_PCE_PKT_MULTI, typeAndMac, drop, KIT_PCE_SUB_OTHER), GT_BAD_PARAM},
        {"a field no row holds", Block(KIT_PCE_PKT_MULTI, vid, drop, KIT_PCE_SUB_OTHER), GT_BAD_PARAM},
        {"an action that does not exist", Block(KIT_PCE_PKT_IPV4, protocol, drop + 1), GT_BAD_PARAM},
        {"an IPv6 PCE without fields on a profile with no IPv6 row", Block(KIT_PCE_PKT_IPV6, none, drop), GT_OK},
        {"an IPv6 PCE with a field of a missing row", Block(KIT_PCE_PKT_IPV6, mac, drop), GT_BAD_PARAM},
        {"a default PCE", Block(KIT_PCE_PKT_DEFAULT, none, drop), GT_OK},
        {"a default PCE with fields", Block(KIT_PCE_PKT_DEFAULT, mac, drop), GT_BAD_PARAM},
        {"other Ethernet with its row's fields", Block(KIT_PCE_PKT_MULTI, macAndType, drop, KIT_PCE_SUB_OTHER), GT_OK},
        {"IPv4 TCP and UDP on the IPv4 row", Block(KIT_PCE_PKT_MULTI, protocol, drop, 0x03), GT_OK},
        {"a sub-type whose row is missing", Block(KIT_PCE_PKT_MULTI, mac, drop, 0x6F), GT_BAD_PARAM},
        {"MPLS", Block(KIT_PCE_PKT_MULTI, none, drop, KIT_PCE_SUB_MPLS), GT_BAD_PARAM},
        {"a multi-type PCE without sub-types", Block(KIT_PCE_PKT_MULTI, none, drop, 0), GT_BAD_PARAM},
        {"sub-types on an IPv4 PCE", Block(KIT_PCE_PKT_IPV4, protocol, drop, 0x03), GT_BAD_PARAM},
        {"packet type 2", Block(2, none, drop), GT_BAD_PARAM},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(gtPclAddPceBlock(pcl, 3, &c.block, 1), c.status) << c.what;
        uint32_t valid = 0;
        ASSERT_EQ(gtPclIsPceValid(pcl, 3, &valid), GT_OK);
        EXPECT_EQ(valid, c.status == GT_OK ? 1u : 0u) << c.what;
        ASSERT_EQ(gtPclInvalidatePceBlock(pcl, 3, 1), GT_OK);
    }
    // One unsound PCE of three writes none of them; nothing past the end.
    const pceBlockT three[] = {Block(KIT_PCE_PKT_IPV4, protocol, drop), Block(KIT_PCE_PKT_IPV4, vid, drop),
                               Block(KIT_PCE_PKT_DEFAULT, none, drop)};
    EXPECT_EQ(gtPclAddPceBlock(pcl, 0, three, 3), GT_BAD_PARAM);
    EXPECT_EQ(gtPclAddPceBlock(pcl, 15, three, 2), GT_BAD_PARAM);
    EXPECT_EQ(gtPclAddPceBlock(pcl + 1, 0, three, 1), GT_NOT_FOUND);
    uint32_t count = 9;
    ASSERT_EQ(gtPclGetPceBlockList(pcl, nullptr, 0, &count), GT_OK);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(gtPclGetPceBlockList(pcl + 1, nullptr, 0, &count), GT_NO_MORE);
    uint32_t valid = 0;
    EXPECT_EQ(gtPclIsPceValid(pcl, 16, &valid), GT_BAD_PARAM);
}

TEST_F(SwitchKitPceTest, MovesCarryRunsAndTheBlockListReadsThemInIndexOrder)
{
    const uint32_t profile = ProfileMake({ProfileRow(KIT_PCL_PROFILE_IPV4, {UDF_PROTOCOL})});
    const uint32_t pcl = PclMake(0, profile, 16);
    std::vector<uint32_t> actions;
    std::vector<pceBlockT> blocks;
    std::vector<pceFilterFieldT> fields[4];
    for (uint8_t n = 0; n < 4; n++) {
        actions.push_back(ActionMake(Drop()));
        fields[n] = {Field(UDF_PROTOCOL, {uint8_t(n + 1)}, {0xFF})};
        blocks.push_back(Block(KIT_PCE_PKT_IPV4, fields[n], actions.back()));
    }
    ASSERT_EQ(gtPclAddPceBlock(pcl, 2, blocks.data(), 4), GT_OK);  // at 2..5
    // Overlapping move up by two: 2..5 to 4..7, places 2 and 3 emptied.
    ASSERT_EQ(gtPclMovePceBlock(pcl, 2, 4, 4), GT_OK);
    EXPECT_EQ(gtPclMovePceBlock(pcl, 10, 4, 13), GT_BAD_PARAM);
    // Then the last two down to 0..1.
    ASSERT_EQ(gtPclMovePceBlock(pcl, 6, 2, 0), GT_OK);
    std::array<kitPclBlockRecordT, 3> list{};
    uint32_t count = 0;
    ASSERT_EQ(gtPclGetPceBlockList(pcl, list.data(), uint32_t(list.size()), &count), GT_OK);
    EXPECT_EQ(count, 4u);  // more than the buffer holds
    const uint32_t expectIndex[] = {0, 1, 4};
    const uint32_t expectAction[] = {actions[2], actions[3], actions[0]};
    for (uint32_t i = 0; i < list.size(); i++) {
        EXPECT_EQ(list[i].pceIndex, expectIndex[i]);
        EXPECT_EQ(list[i].actionId, expectAction[i]);
        EXPECT_EQ(list[i].pktType, KIT_PCE_PKT_IPV4);
        ASSERT_EQ(list[i].numFields, 1u);
        EXPECT_EQ(list[i].fields[0].fieldType, UDF_PROTOCOL);
    }
    EXPECT_EQ(list[0].fields[0].value[0], 3);
    // An action a PCE uses stays; the PCL goes with its PCEs.
    EXPECT_EQ(gtActionRemoveAction(actions[2]), GT_BAD_STATE);
    ASSERT_EQ(gtPclRemovePcl(pcl), GT_OK);
    EXPECT_EQ(gtActionRemoveAction(actions[2]), GT_OK);
}

TEST_F(SwitchKitPceTest, AnInterfaceJoinsAProfileBeforeItsPclAndLeavesItAfter)
{
    const uint32_t profile = ProfileMake({ProfileRow(KIT_PCL_PROFILE_OTHER, {MAC_DA})});
    const uint32_t otherProfile = ProfileMake({ProfileRow(KIT_PCL_PROFILE_OTHER, {ETHERTYPE})});
    const uint32_t pcl = PclMake(0, profile, 16);
    const uint32_t pclOfDevice1 = PclMake(1, profile, 16);
    const uint16_t port3 = SwitchKitPclLogicalIf(0, 0, 3);
    EXPECT_EQ(gtPclBind2LogicalIf(pcl, port3, 0, 0), GT_BAD_STATE);
    EXPECT_EQ(gtPclBindInterface2Profile(profile, SwitchKitPclLogicalIf(1, 0, 3), 0), GT_BAD_PARAM);
    EXPECT_EQ(gtPclBindInterface2Profile(profile, SwitchKitPclLogicalIf(0, 0, 40), 0), GT_BAD_PARAM);
    ASSERT_EQ(gtPclBindInterface2Profile(profile, port3, 0), GT_OK);
    EXPECT_EQ(gtPclBind2LogicalIf(pclOfDevice1, port3, 0, 0), GT_BAD_STATE);
    ASSERT_EQ(gtPclBind2LogicalIf(pcl, port3, 0, 0), GT_OK);
    uint32_t boundProfile = 0, boundPcl = 0;
    ASSERT_EQ(gtPclGetLogicalIfBinding(port3, &boundProfile, &boundPcl), GT_OK);
    EXPECT_EQ(boundProfile, profile);
    EXPECT_EQ(boundPcl, pcl);
    // A second PCL of the same profile waits until the first is unbound.
    const uint32_t second = PclMake(0, profile, 16);
    EXPECT_EQ(gtPclBind2LogicalIf(second, port3, 0, 0), GT_BAD_STATE);
    EXPECT_EQ(gtPclUnBindInterface2Profile(profile, port3, 0), GT_BAD_STATE);
    EXPECT_EQ(gtPclRemovePcl(pcl), GT_BAD_STATE);
    EXPECT_EQ(gtPclRemoveProfile(profile), GT_BAD_STATE);
    EXPECT_EQ(gtPclUnBind2LogicalIf(second, port3, 0, 0), GT_NOT_FOUND);
    // Another profile may hold the interface as well.
    ASSERT_EQ(gtPclBindInterface2Profile(otherProfile, port3, 0), GT_OK);
    ASSERT_EQ(gtPclUnBindInterface2Profile(otherProfile, port3, 0), GT_OK);
    ASSERT_EQ(gtPclUnBind2LogicalIf(pcl, port3, 0, 0), GT_OK);
    ASSERT_EQ(gtPclUnBindInterface2Profile(profile, port3, 0), GT_OK);
    EXPECT_EQ(gtPclUnBindInterface2Profile(profile, port3, 0), GT_NOT_FOUND);
    ASSERT_EQ(gtPclGetLogicalIfBinding(port3, &boundProfile, &boundPcl), GT_OK);
    EXPECT_EQ(boundProfile, 0xFFFFFFFFu);
    EXPECT_EQ(boundPcl, 0xFFFFFFFFu);
    EXPECT_EQ(gtPclRemovePcl(pcl), GT_OK);
    EXPECT_EQ(gtPclRemovePcl(second), GT_OK);
    EXPECT_EQ(gtPclRemovePcl(pclOfDevice1), GT_OK);
    EXPECT_EQ(gtPclRemoveProfile(profile), GT_OK);
    EXPECT_EQ(SwitchKitCallNamesGet().front(), "gtPclCreateProfile");
}

TEST_F(SwitchKitPceTest, ActionsAreReadBackWalkedAndBoundToWhatTheKitHas)
{
    const struct {
        const char *what;
        kitActionRequestT request;
    } refused[] = {
        {"drop and trap", [] { auto r = Drop(); r.trapToCpu = 1; return r; }()},
        {"a flag of 2", [] { auto r = Forward(); r.mirrorToCpu = 2; return r; }()},
        {"marking command 4", [] { auto r = Forward(); r.markCmd = 4; return r; }()},
        {"DSCP 64", [] { auto r = Forward(); r.dscp = 64; return r; }()},
        {"drop precedence 3", [] { auto r = Forward(); r.dropPrecedence = 3; return r; }()},
        {"user priority 8", [] { auto r = Forward(); r.userPriority = 8; return r; }()},
    };
    uint32_t id = 0;
    for (const auto &c : refused)
        EXPECT_EQ(gtActionCreateAction(&c.request, &id), GT_BAD_PARAM) << c.what;
    kitActionRequestT marking = Forward();
    marking.markDscp = 1;
    marking.dscp = 46;
    const uint32_t first = ActionMake(Drop());
    const uint32_t second = ActionMake(marking);
    const uint32_t third = ActionMake(Forward());
    ASSERT_EQ(gtActionRemoveAction(second), GT_OK);
    kitActionInfoT info{};
    EXPECT_EQ(gtActionGetAction(second, &info), GT_NOT_FOUND);
    EXPECT_EQ(ActionMake(marking), second);  // the lowest free id again
    ASSERT_EQ(gtActionGetAction(second, &info), GT_OK);
    EXPECT_EQ(info.request.dscp, 46);
    EXPECT_EQ(info.request.markDscp, 1u);
    EXPECT_EQ(info.trafficCondBound, 0u);
    EXPECT_EQ(info.redirectCmd, 0u);
    ASSERT_EQ(gtActionUpdateAction(second, &refused[0].request), GT_BAD_PARAM);
    const kitActionRequestT drop = Drop();
    ASSERT_EQ(gtActionUpdateAction(second, &drop), GT_OK);
    ASSERT_EQ(gtActionGetAction(second, &info), GT_OK);
    EXPECT_EQ(info.request.drop, 1u);
    // The walk: every action once, in id order.
    std::vector<uint32_t> walked;
    uint32_t at = 0;
    for (GT_STATUS s = gtActionGetFirst(&at, &info); s == GT_OK; s = gtActionGetNext(&at, &info))
        walked.push_back(at);
    EXPECT_EQ(walked, (std::vector<uint32_t>{first, second, third}));
    // outLifs and conditioners the kit does not know are refused.
    constexpr uint32_t outLif = SWITCHKIT_OUTLIF_PORT << 28 | 10 << 16 | 0 << 8 | 4;
    EXPECT_EQ(gtActionBindOutlif(third, outLif, 1), GT_NOT_FOUND);
    ASSERT_EQ(linkLayerLifCreate(outLif, kitOutLifDescT{10, 1, 0, 4}), GT_OK);
    ASSERT_EQ(gtActionBindOutlif(third, outLif, 1), GT_OK);
    ASSERT_EQ(gtActionGetAction(third, &info), GT_OK);
    EXPECT_EQ(info.redirectCmd, 2u);
    EXPECT_EQ(info.outLifIndex, outLif);
    EXPECT_EQ(gtcmBindTrafficCondToAction(third, 0, 7, 1), GT_NOT_FOUND);
    ASSERT_EQ(gtcmSetTcEntry(1, 7, kitTcEntryT{}), GT_OK);
    EXPECT_EQ(gtcmBindTrafficCondToAction(third, 0, 7, 1), GT_NOT_FOUND);  // device 1's, not 0's
    ASSERT_EQ(gtcmBindTrafficCondToAction(third, 1, 7, 1), GT_OK);
    ASSERT_EQ(gtActionGetAction(third, &info), GT_OK);
    EXPECT_EQ(info.trafficCondBound, 1u);
    EXPECT_EQ(info.trafficCondId, 7u);
    EXPECT_EQ(gtcmBindTrafficCondToAction(third, 1, 8, 0), GT_NOT_FOUND);
    ASSERT_EQ(gtcmBindTrafficCondToAction(third, 1, 7, 0), GT_OK);
    ASSERT_EQ(gtActionBindOutlif(third, outLif, 0), GT_OK);
    EXPECT_EQ(gtActionBindOutlif(third, outLif, 0), GT_NOT_FOUND);
    // The default PCE action and a profile's default action keep theirs.
    EXPECT_EQ(gtPclDefaultPceActionSet(third + 1), GT_BAD_PARAM);
    ASSERT_EQ(gtPclDefaultPceActionSet(third), GT_OK);
    EXPECT_EQ(gtActionRemoveAction(third), GT_BAD_STATE);
    const uint32_t profile = ProfileMake({ProfileRow(KIT_PCL_PROFILE_IPV4, {}), ProfileRow(KIT_PCL_PROFILE_OTHER, {})});
    EXPECT_EQ(gtPclSetProfilePktTypeDefaultAction(profile, KIT_PCL_PROFILE_IPV6, first), GT_BAD_PARAM);
    ASSERT_EQ(gtPclSetProfilePktTypeDefaultAction(profile, KIT_PCL_PROFILE_OTHER, first), GT_OK);
    EXPECT_EQ(gtActionRemoveAction(first), GT_BAD_STATE);
    ASSERT_EQ(gtPclRemoveProfile(profile), GT_OK);
    EXPECT_EQ(gtActionRemoveAction(first), GT_OK);
}

TEST_F(SwitchKitPceTest, UserDefinedFieldsReadTheirAnchorsWithoutTheDroppedBits)
{
    const struct {
        uint32_t fieldId;
        kitPclUdfT definition;
        GT_STATUS status;
    } cases[] = {
        {25, {KIT_PCL_OFFSET_L2, 14, 1, 0, 0}, GT_BAD_PARAM},
        {191, {KIT_PCL_OFFSET_L2, 14, 1, 0, 0}, GT_BAD_PARAM},
        {40, {2, 9, 1, 0, 0}, GT_BAD_PARAM},
        {40, {KIT_PCL_OFFSET_L3, 9, 3, 0, 0}, GT_BAD_PARAM},
        {40, {KIT_PCL_OFFSET_L3, 9, 1, 8, 0}, GT_BAD_PARAM},
        {40, {KIT_PCL_OFFSET_L3, 9, 1, 4, 4}, GT_BAD_PARAM},
        {37, {KIT_PCL_OFFSET_L3, 0, 1, 4, 0}, GT_OK},  // IPv4 header length
        {39, {KIT_PCL_OFFSET_L3, 6, 1, 0, 5}, GT_OK},  // IPv4 flags
        {44, {KIT_PCL_OFFSET_L4, 2, 2, 0, 0}, GT_OK},  // destination port
        {60, {KIT_PCL_OFFSET_L5, 0, 1, 0, 0}, GT_OK},  // first layer-5 byte
    };
    for (const auto &c : cases)
        EXPECT_EQ(gtPclSetUserDefinedField(c.fieldId, c.definition), c.status) << c.fieldId;
    // An IPv4 UDP frame, a later fragment at first: header length 5, flags
    // byte 0x55 (DF and fragment offset bits); then the first fragment with
    // destination port 4000 and payload 0xAB.
    std::vector<uint8_t> frame(14 + 20 + 8 + 4, 0);
    frame[12] = 0x08;
    uint8_t *ip = frame.data() + 14;
    ip[0] = 0x45;
    ip[6] = 0x55;
    ip[9] = 17;
    ip[22] = 0x0F;
    ip[23] = 0xA0;
    ip[28] = 0xAB;
    const struct {
        uint8_t flagsByte;
        uint32_t fieldId;
        uint64_t bytes;
    } reads[] = {{0x55, 37, 0x05ull << 56}, {0x55, 39, 0x40ull << 56}, {0x40, 44, 0x0FA0ull << 48},
                 {0x40, 60, 0xABull << 56}};
    for (const auto &r : reads) {
        ip[6] = r.flagsByte;
        skPolicyKeyT key;
        skPolicyKeyParse(frame.data(), uint32_t(frame.size()), 0x8100, &key);
        uint64_t bytes = 0, width = 0;
        ASSERT_TRUE(skPolicyFieldRead(key, r.fieldId, &bytes, &width)) << r.fieldId;
        EXPECT_EQ(bytes, r.bytes) << r.fieldId;
    }
}

TEST(SwitchKitPceBoard, TheBoardDescriptionGivesADevicesPolicyMemory)
{
    boardDescriptionT board;
    std::string reason;
    ASSERT_TRUE(BoardDescriptionParse(
        R"({"main_board_type": 255, "switch": {"devices": {"0": {"pcl_blocks": 2, "pcl_block_size": 8}}}})", &board,
        &reason))
        << reason;
    ASSERT_EQ(SwitchKitModelFromBoard(board, {}, &reason), GT_OK) << reason;
    for (uint8_t d = 0; d < 2; d++)
        ASSERT_TRUE(kitDevRecordMake(d, 0x00D111AB));
    const kitPclMemoryConfigT *small = SwitchKitPclMemoryConfig(0);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->numBlocks, 2u);
    EXPECT_EQ(small->blockSize, 8u);
    EXPECT_EQ(small->maxPcls, KIT_PCL_DEFAULT_MAX_PCLS);
    EXPECT_EQ(SwitchKitPclMemoryConfig(1)->numBlocks, KIT_PCL_DEFAULT_BLOCKS);
    const uint32_t profile = ProfileMake({ProfileRow(KIT_PCL_PROFILE_OTHER, {})});
    uint32_t pcl = 0;
    ASSERT_EQ(gtPclCreatePcl(0, profile, 16, &pcl), GT_OK);
    EXPECT_EQ(gtPclCreatePcl(0, profile, 8, &pcl), GT_NO_RESOURCE) << "the 16 PCEs are taken";
    ASSERT_EQ(SwitchKitBoardCreate(255), GT_OK);
}
