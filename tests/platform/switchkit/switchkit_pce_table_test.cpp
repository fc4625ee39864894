// The policy engine's tables as the displays read them back: the action
// table in layout A through memory and the action read, the profile
// template default actions in layout B, the profile registers and flow
// select templates, and the hardware PCE table walked by place.
#include <cstring>

#include "switchkit_int.h"
#include "switchkit_ipv4.h"
#include "switchkit_pce_fixture.h"
#include "switchkit_pcehw.h"
#include "switchkit_policy.h"
#include "switchkit_qos.h"

using namespace switchkitpcetest;

namespace {

constexpr uint32_t MAC_DA = SWITCHKIT_POLICY_FIELD_MAC_DA;
constexpr uint32_t VID = SWITCHKIT_POLICY_FIELD_VID;
constexpr uint32_t INLIF = SWITCHKIT_POLICY_FIELD_INLIF;
constexpr uint32_t IP_SOURCE = 41;
constexpr uint32_t L4_DESTINATION = 44;

std::array<uint32_t, 2> MemoryWords(uint8_t device, uint32_t address)
{
    std::array<uint32_t, 2> words{};
    EXPECT_EQ(hwPpReadRam(device, address, 2, words.data()), GT_OK);
    return words;
}

// Selector i of a flow select template: 13 bits from bit 13i + 37(i / 7).
uint32_t Selector(const std::array<uint32_t, 12> &words, uint32_t i)
{
    const uint32_t first = 13 * i + 37 * (i / 7);
    uint32_t value = 0;
    for (uint32_t bit = 0; bit < 13; bit++)
        value |= ((words[(first + bit) / 32] >> ((first + bit) % 32)) & 1) << bit;
    return value;
}

class SwitchKitPceTableTest : public SwitchKitPceTest {
  protected:
    void SetUp() override
    {
        SwitchKitPceTest::SetUp();
        ASSERT_EQ(gtPclSetUserDefinedField(IP_SOURCE, {KIT_PCL_OFFSET_L3, 12, 4, 0, 0}), GT_OK);
        ASSERT_EQ(gtPclSetUserDefinedField(L4_DESTINATION, {KIT_PCL_OFFSET_L4, 2, 2, 0, 0}), GT_OK);
        tables = SwitchKitPclDeviceTables(0);
        ASSERT_NE(tables, nullptr);
    }
    const kitPclDeviceTablesT *tables = nullptr;
};

}  // namespace

TEST_F(SwitchKitPceTableTest, TheActionTableHoldsEveryActionInLayoutA)
{
    EXPECT_EQ(tables->actionEntryWords, 2u);
    EXPECT_EQ(SwitchKitPclDeviceTables(7), nullptr);
    kitActionRequestT marking = Drop();
    marking.mirrorToAnalyzer = 1;
    marking.markCmd = KIT_ACTION_MARK_KEEP;
    marking.markDscp = 1;
    marking.dscp = 46;
    const uint32_t dropping = ActionMake(marking);
    kitActionRequestT classed = Forward();
    classed.markTrafficClass = 1;
    classed.trafficClass = 5;
    classed.markDropPrecedence = 1;
    classed.dropPrecedence = 2;
    classed.setAuxIndex = 1;
    classed.auxIndex = 3;
    const uint32_t redirecting = ActionMake(classed);
    const uint32_t conditioned = ActionMake(Forward());
    constexpr uint32_t outLif = SWITCHKIT_OUTLIF_PORT << 28 | 10 << 16 | 1 << 8 | 5;
    ASSERT_EQ(linkLayerLifCreate(outLif, kitOutLifDescT{10, 1, 0, 0x105}), GT_OK);
    ASSERT_EQ(gtActionBindOutlif(redirecting, outLif, 1), GT_OK);
    ASSERT_EQ(gtcmSetTcEntry(0, 300, kitTcEntryT{}), GT_OK);
    ASSERT_EQ(gtcmBindTrafficCondToAction(conditioned, 0, 300, 1), GT_OK);
    ASSERT_EQ(gtPclDefaultPceActionSet(dropping), GT_OK);
    // The output logical interface: VID 10 in bits 13-2, device 1 in
    // 29-23, port 5 in 22-17.
    constexpr uint32_t hwOutLif = 10 << 2 | 1 << 23 | 5 << 17;
    const struct {
        uint32_t index;
        std::array<uint32_t, 2> words;
    } cases[] = {
        {dropping, {1u << 30 | 1u << 29 | 1u << 25 | 46u << 19 | 1u << 5, 0}},
        {redirecting, {1u << 27 | 1u << 25 | 2u << 17 | 5u << 14 | 1u << 4 | 2u << 1, (hwOutLif >> 1) << 3 | 1u << 2 | 3}},
        {conditioned, {3u << 30 | 1u << 25 | 300u << 6, 0}},
        {conditioned + 1, {0, 0}},
        {KIT_ACTION_DEFAULT_INDEX, {1u << 30 | 1u << 29 | 1u << 25 | 46u << 19 | 1u << 5, 0}},
        {KIT_ACTION_IPV6MC_INDEX, {0, 0}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(MemoryWords(0, tables->actionTableBase + 8 * c.index), c.words) << c.index;
        std::array<uint32_t, 2> words{};
        uint32_t index = c.index;
        ASSERT_EQ(gtActionHwRead(0, words.data(), &index), GT_OK);
        EXPECT_EQ(words, c.words) << c.index;
        EXPECT_EQ(index, c.index + 1);
    }
    std::array<uint32_t, 2> words{};
    uint32_t index = KIT_ACTION_IPV6MC_INDEX + 1;
    EXPECT_EQ(gtActionHwRead(0, words.data(), &index), GT_BAD_PARAM);
    EXPECT_EQ(index, KIT_ACTION_IPV6MC_INDEX + 1);
    // The tables follow the actions: unbound, the action forwards again.
    ASSERT_EQ(gtcmBindTrafficCondToAction(conditioned, 0, 300, 0), GT_OK);
    EXPECT_EQ(MemoryWords(1, tables->actionTableBase + 8 * conditioned), (std::array<uint32_t, 2>{1u << 25, 0}));
}

TEST_F(SwitchKitPceTableTest, ProfileEntriesShowTheirDefaultActionsTemplatesAndSelectors)
{
    const uint32_t profile = ProfileMake({ProfileRow(KIT_PCL_PROFILE_IPV4, {IP_SOURCE, L4_DESTINATION, VID}),
                                          ProfileRow(KIT_PCL_PROFILE_OTHER, {MAC_DA, INLIF})});
    const uint32_t toCpu = ActionMake([] { auto r = Forward(); r.trapToCpu = 1; return r; }());
    const uint32_t forward = ActionMake(Forward());
    ASSERT_EQ(gtPclSetProfilePktTypeDefaultAction(profile, KIT_PCL_PROFILE_IPV4, toCpu), GT_OK);
    ASSERT_EQ(gtPclSetProfilePktTypeDefaultAction(profile, KIT_PCL_PROFILE_OTHER, forward), GT_OK);
    uint32_t pcl = 0;
    ASSERT_EQ(gtPclCreatePcl(0, profile, 16, &pcl), GT_OK);
    // Entries by packet type: TCP, UDP, MPLS, IPv4 fragment, other IPv4,
    // Ethernet, other, IPv6; the device's second profile is unused.
    const std::array<uint32_t, 2> trapB = {2u | 1u << 5, 0};
    const std::array<uint32_t, 2> forwardB = {1u << 5, 0};
    const std::array<uint32_t, 2> none = {0, 0};
    const std::array<std::array<uint32_t, 2>, 8> expected = {trapB, trapB, none, trapB, trapB, forwardB, forwardB, none};
    for (uint32_t entry = 0; entry < 16; entry++) {
        const uint32_t address = tables->profileDefaultActionBase + 8 * entry;
        EXPECT_EQ(MemoryWords(0, address), entry < 8 ? expected[entry] : none) << entry;
        EXPECT_EQ(MemoryWords(1, address), none) << entry;
    }
    // Flow template configuration: IPv4 takes the VID and 4 + 2 + 2 key
    // bytes; other Ethernet the ingress interface and 6 + 2.
    const uint32_t ipv4Byte = 0x80 | 0x40 | 8;
    const uint32_t otherByte = 0x40 | 0x20 | 8;
    const std::array<uint32_t, 8> bytes = {ipv4Byte, ipv4Byte, 0, ipv4Byte, ipv4Byte, otherByte, otherByte, 0};
    for (uint32_t entry = 0; entry < 16; entry++) {
        uint32_t value = 0xFFFF;
        ASSERT_EQ(hwPpGetRegField(0, tables->profileRegisterBase + 4 * (entry / 4), 8 * (entry % 4), 8, &value), GT_OK);
        EXPECT_EQ(value, entry < 8 ? bytes[entry] : 0) << entry;
    }
    // The UDP entry's selectors: the source address's four layer-3 bytes
    // from 12, then the destination port's two layer-4 bytes; selector 2
    // crosses from word 0 into word 1.
    std::array<uint32_t, 12> words{};
    for (uint32_t w = 0; w < words.size(); w++)
        ASSERT_EQ(hwPpReadRegister(0, tables->flowSelectTemplateBase + 48 * 1 + 4 * w, &words[w]), GT_OK);
    const uint32_t expectedSelectors[] = {1 | 3 << 1 | 12 << 4, 1 | 3 << 1 | 13 << 4, 1 | 3 << 1 | 14 << 4,
                                          1 | 3 << 1 | 15 << 4, 1 | 4 << 1 | 2 << 4,  1 | 4 << 1 | 3 << 4};
    for (uint32_t i = 0; i < 20; i++)
        EXPECT_EQ(Selector(words, i), i < 6 ? expectedSelectors[i] : 0) << i;
    EXPECT_NE(words[0] >> 26, 0u);
    EXPECT_NE(words[1] & 0x7F, 0u);
    // The other-Ethernet entries select no byte: their fields are the kit's own.
    for (uint32_t w = 0; w < words.size(); w++) {
        uint32_t word = 1;
        ASSERT_EQ(hwPpReadRegister(0, tables->flowSelectTemplateBase + 48 * 5 + 4 * w, &word), GT_OK);
        EXPECT_EQ(word, 0u);
    }
}

TEST_F(SwitchKitPceTableTest, TheHardwarePceTableWalksValidPcesBySearchMemoryPlace)
{
    const uint32_t profile = ProfileMake({ProfileRow(KIT_PCL_PROFILE_IPV4, {IP_SOURCE, L4_DESTINATION}),
                                          ProfileRow(KIT_PCL_PROFILE_OTHER, {MAC_DA})});
    const uint32_t drop = ActionMake(Drop());
    const uint32_t forward = ActionMake(Forward());
    uint32_t first = 0, second = 0;
    ASSERT_EQ(gtPclCreatePcl(0, profile, 16, &first), GT_OK);
    ASSERT_EQ(gtPclCreatePcl(0, profile, 16, &second), GT_OK);
    std::vector<pceFilterFieldT> ip = {Field(IP_SOURCE, {198, 18, 0, 1}, {0xFF, 0xFF, 0xFF, 0x00}),
                                       Field(L4_DESTINATION, {0x27, 0x10}, {0xFF, 0xFF})};
    std::vector<pceFilterFieldT> mac = {Field(MAC_DA, {2, 0, 0, 0, 0, 9}, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})};
    const pceBlockT ipBlock = Block(KIT_PCE_PKT_MULTI, ip, drop, 0x03);
    const pceBlockT macBlock = Block(KIT_PCE_PKT_MULTI, mac, forward, KIT_PCE_SUB_OTHER);
    ASSERT_EQ(gtPclAddPceBlock(second, 0, &macBlock, 1), GT_OK);
    ASSERT_EQ(gtPclAddPceBlock(first, 3, &ipBlock, 1), GT_OK);
    std::array<uint8_t, KIT_PCE_HW_RECORD_BYTES> record{};
    uint32_t index = 0;
    ASSERT_EQ(gtCorePclTwistDPceTableDataMaskActionGetNextHwData(0, 5, record.data(), &index), GT_OK);
    EXPECT_EQ(index, 4u);
    const uint8_t ipValue[] = {198, 18, 0, 1, 0x27, 0x10};
    const uint8_t ipMask[] = {0, 0, 0, 0xFF, 0, 0};
    EXPECT_EQ(std::memcmp(record.data(), ipValue, sizeof ipValue), 0);
    EXPECT_EQ(std::memcmp(record.data() + 20, ipMask, sizeof ipMask), 0);
    EXPECT_EQ(record[26], 0xFF);  // key bytes no field takes are not compared
    EXPECT_EQ(record[16] & 1, 1);
    EXPECT_EQ(record[17], 0x03);
    uint32_t w0 = 0;
    std::memcpy(&w0, record.data() + 40, 4);
    EXPECT_EQ(w0 & 3, 1u);  // drop, layout B
    ASSERT_EQ(gtCorePclTwistDPceTableDataMaskActionGetNextHwData(0, 5, record.data(), &index), GT_OK);
    EXPECT_EQ(index, 17u);
    EXPECT_EQ(record[5], 9);
    EXPECT_EQ(gtCorePclTwistDPceTableDataMaskActionGetNextHwData(0, 5, record.data(), &index), GT_NO_MORE);
    EXPECT_EQ(gtCorePclTwistDPceTableDataMaskActionGetNextHwData(0, 4, record.data(), &index), GT_BAD_PARAM);
    // After the first PCL goes and the memory is defragmented, the second
    // PCL's PCE lies at place 0.
    ASSERT_EQ(gtPclRemovePcl(first), GT_OK);
    ASSERT_EQ(gtPclDefragDeviceSearchMemory(0, 0, 0), GT_OK);
    index = 0;
    ASSERT_EQ(gtCorePclTwistDPceTableDataMaskActionGetNextHwData(0, 5, record.data(), &index), GT_OK);
    EXPECT_EQ(index, 1u);
    index = 0;
    EXPECT_EQ(gtCorePclTwistDPceTableDataMaskActionGetNextHwData(1, 5, record.data(), &index), GT_NO_MORE);
}

TEST_F(SwitchKitPceTableTest, ATenGigabitDeviceGivesItsOwnRecordWithThePclAndSubTypes)
{
    ASSERT_TRUE(kitDevRecordMake(2, 0x01D111AB));  // a 10-gigabit module's processor
    const uint32_t profile = ProfileMake({ProfileRow(KIT_PCL_PROFILE_IPV4, {IP_SOURCE})});
    const uint32_t drop = ActionMake(Drop());
    uint32_t pcl = 0;
    for (uint32_t n = 0; n <= 9; n++)  // PCL id 9: bits 2-0 1, bits 6-3 1
        ASSERT_EQ(gtPclCreatePcl(2, profile, 16, &pcl), GT_OK);
    ASSERT_EQ(pcl, 9u);
    std::vector<pceFilterFieldT> ip = {Field(IP_SOURCE, {198, 18, 0, 1}, {0xFF, 0xFF, 0xFF, 0xFF})};
    const pceBlockT block = Block(KIT_PCE_PKT_MULTI, ip, drop, 0x03);
    ASSERT_EQ(gtPclAddPceBlock(pcl, 0, &block, 1), GT_OK);
    std::array<uint8_t, KIT_PCE_HW_RECORD_BYTES_10G> record{};
    uint32_t index = 0;
    ASSERT_EQ(gtCorePclTwistDPceTableDataMaskActionGetNextHwData(2, 5, record.data(), &index), GT_OK);
    EXPECT_EQ(index, 9u * 16 + 1);
    auto big32 = [&](uint32_t at) {
        return uint32_t(record[at]) << 24 | uint32_t(record[at + 1]) << 16 | uint32_t(record[at + 2]) << 8 |
               record[at + 3];
    };
    const uint32_t v = big32(24 + 4);
    const uint32_t m = big32(0 + 4);
    EXPECT_EQ((v >> 5 & 7) | (v >> 12 & 0x78), 9u);
    EXPECT_EQ(~(m >> 8) & 0x7F, 0x03u);
    EXPECT_EQ(record[24 + 8], 198);
    EXPECT_EQ(record[0 + 8], 0);
    EXPECT_EQ(record[0 + 12], 0xFF);
    uint32_t w0 = 0;
    std::memcpy(&w0, record.data() + 48, 4);
    EXPECT_EQ(w0 & 3, 1u);
}
