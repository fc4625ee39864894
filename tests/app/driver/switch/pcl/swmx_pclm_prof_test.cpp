// The allocator's start-up (default actions, the kit's default PCE action,
// the user-defined fields of the match-field codes), its kit profiles made
// from match information, and kit PCLs sized in whole blocks.
#include "swmx_pclm_alloc_unit.h"
#include "swmxpclminit.h"

namespace {

using SwmxPclProfile = swmxPclAllocTest;

uint32_t DefaultActionOf(uint32_t mgmtInst)
{
    return swmxPclMgmtDb_g->instances[mgmtInst].pssProfileDefaultActionId;
}

TEST(SwmxPclUserFields, EveryUserDefinedCodeHasItsFieldLoadedAsTheTableDescribesIt)
{
    constexpr uint32_t KIT_ANCHORS[] = {KIT_PCL_OFFSET_L2, KIT_PCL_OFFSET_L3, KIT_PCL_OFFSET_L4, KIT_PCL_OFFSET_L5};
    for (uint32_t code = 8; code < SWMX_PCL_FIELD_CODES; ++code) {
        const pclFieldTypeMapEntryT &entry = pclFieldTypeMap[code];
        ASSERT_GE(entry.kitField, KIT_PCL_UDF_FIRST) << code;
        ASSERT_LE(entry.kitField, KIT_PCL_UDF_LAST) << code;
        const kitPclUdfT &field = swmxPclUserDefField(entry.kitField - KIT_PCL_UDF_FIRST);
        EXPECT_EQ(field.offsetType, KIT_ANCHORS[entry.anchor]) << code;
        EXPECT_EQ(field.offset, entry.offset) << code;
        EXPECT_EQ(field.length, entry.width) << code;
    }
    // The fields of part of a byte.
    const kitPclUdfT &headerLength = swmxPclUserDefField(37 - KIT_PCL_UDF_FIRST);
    EXPECT_EQ(headerLength.dropMsBits, 4);
    EXPECT_EQ(swmxPclUserDefField(39 - KIT_PCL_UDF_FIRST).dropLsBits, 5);
    EXPECT_EQ(swmxPclUserDefField(45 - KIT_PCL_UDF_FIRST).dropMsBits, 2);
    EXPECT_EQ(swmxPclUserDefField(55 - KIT_PCL_UDF_FIRST).dropMsBits, 2);
    EXPECT_EQ(swmxPclUserDefField(SWMX_PCL_UDF_ROWS - 1).offset, 66);
}

TEST_F(SwmxPclProfile, StartUpMakesEachInstanceADefaultActionAndLoadsTheUserFields)
{
    ASSERT_EQ(swmxPclAllocatorInit(2), 0);
    const uint32_t first = DefaultActionOf(0);
    const uint32_t second = DefaultActionOf(1);
    EXPECT_NE(first, second);
    EXPECT_EQ(ActionRead(first).request.markCmd, KIT_ACTION_MARK_KEEP);
    EXPECT_EQ(ActionRead(second).request.drop, 0U);
    const std::vector<switchKitCallT> set = Calls("gtPclDefaultPceActionSet");
    ASSERT_EQ(set.size(), 1U);
    EXPECT_EQ(set[0].args.at(0), second);
    const std::vector<switchKitCallT> fields = Calls("gtPclSetUserDefinedField");
    ASSERT_EQ(fields.size(), SWMX_PCL_UDF_ROWS);
    EXPECT_EQ(fields.front().args.at(0), KIT_PCL_UDF_FIRST);
    EXPECT_EQ(fields.back().args.at(0), KIT_PCL_UDF_LAST);
}

TEST_F(SwmxPclProfile, StartUpWithoutInstancesOnlyLoadsTheFields)
{
    const uint32_t before = ActionCount();
    ASSERT_EQ(swmxPclAllocatorInit(0), 0);
    EXPECT_EQ(ActionCount(), before);
    EXPECT_TRUE(Calls("gtPclDefaultPceActionSet").empty());
    EXPECT_EQ(Calls("gtPclSetUserDefinedField").size(), SWMX_PCL_UDF_ROWS);
}

TEST_F(SwmxPclProfile, StartUpFailuresStopWhereTheyHappen)
{
    Reports();
    // The kit's "already set" answer is a success.
    SwitchKitCallFaultOnce("gtPclDefaultPceActionSet", 0x11, 0);
    EXPECT_EQ(swmxPclAllocatorInit(2), 0);
    SwitchKitCallLogClear();
    SwitchKitCallFaultOnce("gtPclDefaultPceActionSet", GT_FAIL, 0);
    EXPECT_EQ(swmxPclAllocatorInit(2), -200);
    EXPECT_TRUE(Calls("gtPclSetUserDefinedField").empty());
    std::string console = Console();
    EXPECT_NE(console.find("gtPclDefaultPceActionSet failed for action ID "), std::string::npos) << console;
    EXPECT_NE(console.find("swmxPclAllocatorInit: ("), std::string::npos);
    // A field the kit refuses: the rows before it stay loaded.
    SwitchKitCallLogClear();
    SwitchKitCallFaultOnce("gtPclSetUserDefinedField", GT_BAD_PARAM, 3);
    EXPECT_EQ(swmxPclAllocatorInitUserDefinedFields(), -200);
    EXPECT_EQ(Calls("gtPclSetUserDefinedField").size(), 4U);
    console = Console();
    EXPECT_NE(console.find("): failed to load user def field 3 to PSS, rc 4\r\n"), std::string::npos) << console;
}

TEST_F(SwmxPclProfile, MatchInformationBecomesOneEntryPerPresentRowOtherEthernetAlways)
{
    struct caseT {
        const char *name;
        profileRowsT rows;
        std::vector<uint32_t> types;
        std::vector<std::vector<uint32_t>> fields;
    };
    const caseT cases[] = {
        {"IPv4 only", {{Slot(23), Slot(26)}, {}, {}, {}}, {0, 3}, {{0x29, 0x2C}, {}}},
        {"nothing", {}, {3}, {{}}},
        {"all three", {{Slot(22)}, {Slot(34)}, {Slot(4), Slot(7)}, {}}, {0, 1, 3}, {{0x28}, {0x30}, {0x00, 0xC8}}},
        {"a row stops at its first free slot", {{Slot(22), pclMatchFieldT{}, Slot(23)}, {}, {}, {}}, {0, 3}, {{0x28}, {}}},
    };
    for (const caseT &c : cases) {
        swmxPclProfileMatchInfoT matchInfo;
        ProfileOf(c.rows, matchInfo);
        swmxPclProfileRequestT request{};
        uint32_t count = 99;
        ASSERT_EQ(swmxPclAllocatorProfileMatchInfo2PssFieldSelect(matchInfo, &request, &count), 0) << c.name;
        ASSERT_EQ(count, c.types.size()) << c.name;
        for (uint32_t n = 0; n < count; ++n) {
            EXPECT_EQ(request.entries[n].pktType, c.types[n]) << c.name;
            std::vector<uint32_t> selected;
            for (uint32_t f = 0; f < KIT_PCL_FIELD_IDS; ++f)
                if (request.entries[n].fieldSelect[f] != 0)
                    selected.push_back(f);
            EXPECT_EQ(selected, c.fields[n]) << c.name << " entry " << n;
        }
    }
    // A row whose first slot is free is not there, whatever follows.
    swmxPclProfileMatchInfoT matchInfo;
    ProfileOf({{pclMatchFieldT{}, Slot(23)}, {}, {}, {}}, matchInfo);
    swmxPclProfileRequestT request{};
    uint32_t count = 0;
    ASSERT_EQ(swmxPclAllocatorProfileMatchInfo2PssFieldSelect(matchInfo, &request, &count), 0);
    EXPECT_EQ(count, 1U);
    // A default row, or a code outside the table, is refused.
    ProfileOf({{}, {}, {}, {Slot(4)}}, matchInfo);
    count = 99;
    EXPECT_EQ(swmxPclAllocatorProfileMatchInfo2PssFieldSelect(matchInfo, &request, &count), -198);
    EXPECT_EQ(count, 99U);
    ProfileOf({{Slot(SWMX_PCL_FIELD_CODES)}, {}, {}, {}}, matchInfo);
    EXPECT_EQ(swmxPclAllocatorProfileMatchInfo2PssFieldSelect(matchInfo, &request, &count), -198);
}

TEST_F(SwmxPclProfile, AProfileIsMadeWithItsDefaultActionsReplacedAndRemoved)
{
    ASSERT_EQ(swmxPclAllocatorInit(2), 0);
    SwitchKitCallLogClear();
    swmxPclProfileMatchInfoT matchInfo;
    ProfileOf({{Slot(23)}, {}, {}, {}}, matchInfo);
    uint32_t id = SWMX_PCL_NO_ID;
    ASSERT_EQ(swmxPclAllocatorProfileCreate(0, 0, matchInfo, &id), 0);
    std::vector<switchKitCallT> defaults = Calls("gtPclSetProfilePktTypeDefaultAction");
    ASSERT_EQ(defaults.size(), 2U);
    EXPECT_EQ(defaults[0].args, (std::vector<uint32_t>{id, 0, DefaultActionOf(0)}));
    EXPECT_EQ(defaults[1].args, (std::vector<uint32_t>{id, 3, DefaultActionOf(0)}));
    uint32_t recorded = 0;
    ASSERT_EQ(swmxPclMgmtDbInstRecordGetPssProfileId(0, 0, &recorded), 0);
    EXPECT_EQ(recorded, id);

    // A replacement with IPv6 fields: the old profile goes first. The kit
    // gives the freed id again, so the database is not written (a PCL
    // record of the profile keeps what it holds).
    uint16_t pclIndex = SWMX_PCL_NO_PCL;
    ASSERT_EQ(swmxPclMgmtDbPclRecordCreate(0, &pclIndex), 0);
    ASSERT_EQ(swmxPclMgmtDbPclRecordSetMgmtProfileIndex(0, pclIndex, 0), 0);
    ASSERT_EQ(swmxPclMgmtDbPclRecordSetPssProfileId(0, pclIndex, 0x77), 0);
    SwitchKitCallLogClear();
    ProfileOf({{Slot(23)}, {Slot(34)}, {}, {}}, matchInfo);
    uint32_t replaced = id;
    ASSERT_EQ(swmxPclAllocatorProfileUpdate(0, 0, matchInfo, &replaced), 0);
    EXPECT_EQ(replaced, id);
    uint32_t pclId = 0, pclProfile = 0, allocated = 0;
    ASSERT_EQ(swmxPclMgmtDbPclRecordReadAllocInfo(0, pclIndex, &pclId, &pclProfile, &allocated), 0);
    EXPECT_EQ(pclProfile, 0x77U);
    const std::vector<std::string> names = SwitchKitCallNamesGet();
    ASSERT_GE(names.size(), 2U);
    EXPECT_EQ(names[0], "gtPclRemoveProfile");
    EXPECT_EQ(names[1], "gtPclCreateProfile");
    EXPECT_EQ(Calls("gtPclSetProfilePktTypeDefaultAction").size(), 3U);
    ASSERT_EQ(swmxPclMgmtDbInstRecordGetPssProfileId(0, 0, &recorded), 0);
    EXPECT_EQ(recorded, replaced);

    ASSERT_EQ(swmxPclAllocatorProfileRemove(0, 0, replaced), 0);
    ASSERT_EQ(swmxPclMgmtDbInstRecordGetPssProfileId(0, 0, &recorded), 0);
    EXPECT_EQ(recorded, SWMX_PCL_NO_ID);
    ASSERT_EQ(swmxPclMgmtDbPclRecordReadAllocInfo(0, pclIndex, &pclId, &pclProfile, &allocated), 0);
    EXPECT_EQ(pclProfile, SWMX_PCL_NO_ID);
    Reports();
    EXPECT_EQ(swmxPclAllocatorProfileRemove(0, 0, replaced), -198);
    EXPECT_NE(Console().find("swmxPclAllocatorProfileRemove: ("), std::string::npos);
}

TEST_F(SwmxPclProfile, AProfileThatCannotBeMadeIsReported)
{
    Reports();
    swmxPclProfileMatchInfoT matchInfo;
    ProfileOf({{}, {}, {}, {Slot(4)}}, matchInfo);
    uint32_t id = 0x5555;
    EXPECT_EQ(swmxPclAllocatorProfileCreate(0, 0, matchInfo, &id), -198);
    EXPECT_TRUE(Calls("gtPclCreateProfile").empty());
    ProfileOf({{Slot(23)}, {}, {}, {}}, matchInfo);
    SwitchKitCallFaultOnce("gtPclSetProfilePktTypeDefaultAction", GT_FAIL, 1);
    EXPECT_EQ(swmxPclAllocatorProfileCreate(0, 0, matchInfo, &id), -198);
    EXPECT_EQ(id, 0x5555U);
    EXPECT_NE(Console().find("gtPclSetProfilePktTypeDefaultAction failed.\r\n"), std::string::npos);
    // An update whose old profile the kit does not have.
    EXPECT_EQ(swmxPclAllocatorProfileUpdate(0, 0, matchInfo, &id), -198);
    EXPECT_NE(Console().find(", gtPclRemoveProfile returned 0000000"), std::string::npos);
}

TEST_F(SwmxPclProfile, APclTakesWholeBlocksAndIsRecordedWhileLoaded)
{
    ASSERT_EQ(swmxPclAllocatorInit(2), 0);
    swmxPclProfileMatchInfoT matchInfo;
    ProfileOf({{Slot(23)}, {}, {}, {}}, matchInfo);
    uint32_t profileId = SWMX_PCL_NO_ID;
    ASSERT_EQ(swmxPclAllocatorProfileCreate(0, 0, matchInfo, &profileId), 0);
    uint16_t pclIndex = SWMX_PCL_NO_PCL;
    ASSERT_EQ(swmxPclMgmtDbPclRecordCreate(0, &pclIndex), 0);
    const uint32_t block = swmxPclMgmtDb_g->instances[0].pclSizeGranularity;
    ASSERT_GT(block, 3U);
    struct caseT {
        uint32_t numEntries, blockNumEntries, size;
    };
    for (const caseT c : {caseT{block - 3, 3, block}, caseT{block - 2, 3, 2 * block}, caseT{0, 1, block}}) {
        pclAllocInfo info{};
        info.mgmtDbPclIndex = pclIndex;
        info.numEntries = c.numEntries;
        info.blockNumEntries = c.blockNumEntries;
        info.pssProfileId = profileId;
        ASSERT_EQ(swmxPclAllocatorPclCreate(0, 0, &info), 0);
        EXPECT_EQ(info.allocatedSize, c.size);
        uint32_t pclId = 0, recordedProfile = 0, allocated = 0;
        ASSERT_EQ(swmxPclMgmtDbPclRecordReadAllocInfo(0, pclIndex, &pclId, &recordedProfile, &allocated), 0);
        EXPECT_EQ(pclId, info.pssPclId);
        EXPECT_EQ(allocated, c.size);
        uint32_t kitProfile = 0, kitSize = 0, device = 0, defaultPcl = 0, firstPce = 0;
        ASSERT_EQ(gtPclGetPclInfo(pclId, &kitProfile, &kitSize, &device, &defaultPcl, &firstPce), GT_OK);
        EXPECT_EQ(kitSize, c.size);
        EXPECT_EQ(kitProfile, profileId);
        ASSERT_EQ(swmxPclAllocatorPclRemove(0, 0, &info), 0);
        EXPECT_EQ(info.pssPclId, SWMX_PCL_NO_ID);
        EXPECT_EQ(info.allocatedSize, 0U);
        EXPECT_EQ(gtPclGetPclInfo(pclId, &kitProfile, &kitSize, &device, &defaultPcl, &firstPce), GT_NO_MORE);
        ASSERT_EQ(swmxPclMgmtDbPclRecordReadAllocInfo(0, pclIndex, &pclId, &recordedProfile, &allocated), 0);
        EXPECT_EQ(pclId, SWMX_PCL_NO_ID);
        EXPECT_EQ(recordedProfile, profileId);
    }
    // A PCL whose record does not exist is not removed, and the kit is not asked.
    Reports();
    SwitchKitCallLogClear();
    pclAllocInfo missing{};
    missing.mgmtDbPclIndex = 77;
    EXPECT_EQ(swmxPclAllocatorPclRemove(0, 0, &missing), -198);
    EXPECT_TRUE(SwitchKitCallNamesGet().empty());
    EXPECT_NE(Console().find("PCL#77 not loaded, can't be removed\r\n"), std::string::npos);
    // The kit out of room: the record is not changed.
    pclAllocInfo huge{};
    huge.mgmtDbPclIndex = pclIndex;
    huge.blockNumEntries = 1000000;
    huge.pssProfileId = profileId;
    huge.pssPclId = SWMX_PCL_NO_ID;
    EXPECT_EQ(swmxPclAllocatorPclCreate(0, 0, &huge), -200);
    EXPECT_EQ(huge.pssPclId, SWMX_PCL_NO_ID);
}

TEST(SwmxPclFieldTypes, TheLayerTwoCodesEndAtTwelve)
{
    EXPECT_EQ(swmxPclFieldTypeIsL2(0), 1U);
    EXPECT_EQ(swmxPclFieldTypeIsL2(12), 1U);
    EXPECT_EQ(swmxPclFieldTypeIsL2(13), 0U);
}

}  // namespace
