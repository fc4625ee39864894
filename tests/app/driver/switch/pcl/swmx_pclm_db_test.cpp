// The PCL management database's instances and PCL records: start-up from
// the chip layer's devices and the kit's policy memory, instances without a
// device, PCL indexes, destruction, copies and the usage statistics.
#include <cstring>

#include "swmx_pclm_db_unit.h"
#include "switchkit_pce.h"

namespace {

using SwmxPclDb = swmxPclDbTest;

TEST_F(SwmxPclDb, StartUpRefusesMoreThanFourInstancesAndBuildsNothing)
{
    swmxPclMgmtDb_g = nullptr;
    swmxPclMgmtDbInit(5);
    EXPECT_EQ(swmxPclMgmtDb_g, nullptr);
    EXPECT_NE(Reports().find("swmxPclMgmtDbInit: ("), std::string::npos);
    swmxPclMgmtDbInit(5);
    EXPECT_NE(Reports().find(") Failed, numMgmtInst too large at 5, max is 4\r\n"), std::string::npos);
}

// Instances 0 and 1 take devices 0 and 1 with the kit's limits; every
// instance without a device starts empty with zero limits and is reported.
TEST_F(SwmxPclDb, InstancesTakeTheirDevicesAndTheRestStartEmpty)
{
    swmxPclMgmtDbInit(4);
    const std::string reports = Reports();
    EXPECT_NE(reports.find("could not find mxDyn structure for mgmtInst 2\r\n"), std::string::npos);
    EXPECT_NE(reports.find("could not find mxDyn structure for mgmtInst 3\r\n"), std::string::npos);
    const swmxPclMgmtDbT &root = *swmxPclMgmtDb_g;
    EXPECT_EQ(root.numMgmtInstances, 4U);
    EXPECT_EQ(root.sharedProfiles, 1);
    const kitPclMemoryConfigT *memory = SwitchKitPclMemoryConfig(0);
    ASSERT_NE(memory, nullptr);
    for (uint32_t n = 0; n < 4; ++n) {
        swmxPclMgmtInstT instance{};
        ASSERT_EQ(swmxPclMgmtDbInstRecordGetEntry(n, &instance), 0);
        EXPECT_EQ(instance.mgmtInstNum, n);
        EXPECT_EQ(instance.profileMgmtId, 0);
        EXPECT_EQ(utlListCountGet(instance.pclList), 0U);
        EXPECT_EQ(instance.profileMatchInfo[0], root.instances[0].profileMatchInfo[0]);
        EXPECT_EQ(instance.profileMatchInfo[1], root.instances[0].profileMatchInfo[1]);
        EXPECT_EQ(instance.maxNumPcls, n < 2 ? memory->maxPcls : 0U);
        EXPECT_EQ(instance.maxNumEntries, n < 2 ? memory->blockSize * memory->numBlocks : 0U);
        EXPECT_EQ(instance.pclSizeGranularity, n < 2 ? memory->blockSize : 0U);
        EXPECT_EQ(instance.bindIndexValid[0], n < 2 ? 1 : 0);
        for (const swmxPclBindMapEntryT &entry : instance.pclBindingMap) {
            EXPECT_EQ(entry.attached, 0);
            EXPECT_EQ(swmxPclBindMapPclIndex(entry), SWMX_PCL_NO_PCL);
        }
    }
    EXPECT_EQ(root.instances[0].devNum, 0U);
    EXPECT_EQ(root.instances[1].devNum, 1U);
    EXPECT_EQ(root.maxNumPcls, 2 * memory->maxPcls);
    EXPECT_EQ(root.maxNumEntries, 2 * memory->blockSize * memory->numBlocks);
    const swmxPclMgmtProfileT &profile = *root.instances[0].profileMatchInfo[1];
    EXPECT_EQ(profile.pssProfileId, SWMX_PCL_NO_ID);
    EXPECT_EQ(profile.usageInfo.numRules, 0);
    // An instance without a device still holds PCLs and is walked safely.
    uint16_t index = 0;
    ASSERT_EQ(swmxPclMgmtDbPclRecordCreate(3, &index), 0);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(swmxPclMgmtDb_g->numPcls, 1U);
    swmxPclMgmtDbPclRecordDestroy(3, 0);
}

TEST_F(SwmxPclDb, BindPointsAreTheGlobalOneAndTheDevicesPorts)
{
    static switchPortT port_{};
    switchDevConfigT config = *switchDevConfigGet(0);
    for (uint32_t port = 0; port < SWITCH_DEV_PORT_MAX; ++port)
        config.ports[port] = port % 3 == 1 ? &port_ : nullptr;
    dyns_[1].cfgPt = &config;
    swmxPclMgmtDbInit(2);
    const swmxPclMgmtInstT &instance = swmxPclMgmtDb_g->instances[1];
    EXPECT_EQ(instance.bindIndexValid[SWMX_PCL_BIND_GLOBAL], 1);
    for (uint32_t bind = 1; bind < SWMX_PCL_BIND_PORT_FIRST; ++bind)
        EXPECT_EQ(instance.bindIndexValid[bind], 0) << bind;
    for (uint32_t port = 0; port < SWITCH_DEV_PORT_MAX; ++port)
        EXPECT_EQ(instance.bindIndexValid[SWMX_PCL_BIND_PORT_FIRST + port], config.ports[port] != nullptr ? 1 : 0)
            << port;
}

TEST_F(SwmxPclDb, TheInstanceCheckIsAgainstTheMostInstancesNotTheCount)
{
    swmxPclMgmtDbInit(2);
    swmxPclMgmtInstT instance{};
    EXPECT_EQ(swmxPclMgmtDbInstRecordGetEntry(3, &instance), 0);
    EXPECT_EQ(swmxPclMgmtDbInstRecordGetEntry(4, &instance), -198);
    EXPECT_NE(Reports().find("swmxPclMgmtDbInstRecordGetEntry: mgmtInstNum 4 out of range\r\n"), std::string::npos);
    // Beyond the count every other operation refuses or finds nothing.
    uint16_t index = 0;
    uint8_t profile = 0;
    pclRuleInfoT rule = Rule(1, 0, 0);
    EXPECT_EQ(swmxPclMgmtDbPclRecordCreate(3, &index), -198);
    EXPECT_EQ(swmxPclMgmtDbPclRecordExists(3, 0), 0);
    EXPECT_EQ(swmxPclMgmtDbInstGetProfileMgmtId(3, &profile), -198);
    EXPECT_EQ(swmxPclMgmtDbRuleRecordCreate(3, &rule), -198);
    EXPECT_EQ(swmxPclMgmtDbRuleRecordDestroy(3, &rule), -198);
    EXPECT_EQ(swmxPclMgmtDb_g->numPcls, 0U);
}

// Indexes 0, 1 and 3 give 2, then 4; a new record is empty, outside the
// kit and without a profile.
TEST_F(SwmxPclDb, NewPclsTakeTheLowestFreeIndexAndStartEmpty)
{
    swmxPclMgmtDbInit(2);
    for (uint16_t expected = 0; expected < 4; ++expected)
        EXPECT_EQ(NewPcl(1), expected);
    ASSERT_EQ(swmxPclMgmtDbPclRecordDestroy(1, 2), 0);
    EXPECT_EQ(swmxPclMgmtDb_g->instances[1].numPcls, 3U);
    EXPECT_EQ(NewPcl(1), 2);
    EXPECT_EQ(NewPcl(1), 4);
    EXPECT_EQ(NewPcl(0), 0);
    EXPECT_EQ(swmxPclMgmtDb_g->instances[1].numPcls, 5U);
    EXPECT_EQ(swmxPclMgmtDb_g->numPcls, 6U);
    swmxPclMgmtPclRecT record{};
    ASSERT_EQ(swmxPclMgmtDbPclRecordRead(1, 4, &record), 0);
    EXPECT_EQ(record.mgmtDbPclIndex, 4);
    EXPECT_EQ(record.mgmtProfileIndex, 0xFF);
    EXPECT_EQ(record.numEntries, 0U);
    EXPECT_EQ(record.pssPclId, SWMX_PCL_NO_ID);
    EXPECT_EQ(record.pssProfileId, SWMX_PCL_NO_ID);
    EXPECT_EQ(record.allocatedSize, 0U);
    EXPECT_EQ(utlListCountGet(record.ruleList), 0U);
}

TEST_F(SwmxPclDb, APclWithEntriesOrSizeIsNotDestroyed)
{
    swmxPclMgmtDbInit(2);
    const uint16_t pcl = NewPcl(0);
    ASSERT_EQ(swmxPclMgmtDbPclRecordWriteAllocInfo(0, pcl, 7, 9, 8), 0);
    Reports();
    EXPECT_EQ(swmxPclMgmtDbPclRecordDestroy(0, pcl), -198);
    EXPECT_NE(Reports().find("swmxPclMgmtDbPclRecordDestroy:\r\n  Cannot Destroy PCL record, 0 entries, "
                             "allocatedSize 8, ruleList length 0.\r\n"),
              std::string::npos);
    EXPECT_EQ(swmxPclMgmtDbPclRecordExists(0, pcl), 1);
    Add(0, Rule(2, 0, pcl));
    ASSERT_EQ(swmxPclMgmtDbPclRecordWriteAllocInfo(0, pcl, 7, 9, 0), 0);
    EXPECT_EQ(swmxPclMgmtDbPclRecordDestroy(0, pcl), -198);
    EXPECT_NE(Reports().find("1 entries, allocatedSize 0, ruleList length 1."), std::string::npos);
    pclRuleInfoT rule = Rule(2, 0, pcl);
    rule.mgmtPclRuleIndex = 0;
    ASSERT_EQ(swmxPclMgmtDbRuleRecordDestroy(0, &rule), 0);
    EXPECT_EQ(swmxPclMgmtDbPclRecordDestroy(0, pcl), 0);
    EXPECT_EQ(swmxPclMgmtDb_g->instances[0].numPcls, 0U);
    EXPECT_EQ(swmxPclMgmtDb_g->numPcls, 0U);
    EXPECT_EQ(swmxPclMgmtDbPclRecordExists(0, pcl), 0);
    EXPECT_EQ(swmxPclMgmtDbPclRecordDestroy(0, 77), 0);
}

// Each operation on a PCL that is not there answers 1 and changes nothing.
TEST_F(SwmxPclDb, OperationsOnAMissingPclAnswerNotFound)
{
    swmxPclMgmtDbInit(2);
    NewPcl(0);
    swmxPclMgmtPclRecT record{};
    uint32_t word = 0;
    uint8_t byte = 0;
    EXPECT_EQ(swmxPclMgmtDbPclRecordRead(0, 5, &record), 1);
    EXPECT_NE(Reports().find("swmxPclMgmtDbPclRecordRead: mgmtDbPclIndex 5, Record not found\r\n"), std::string::npos);
    EXPECT_EQ(swmxPclMgmtDbPclRecordWrite(0, 5, &record), 1);
    EXPECT_NE(Reports().find("swmxPclMgmtDbPclRecordWrite: mgmtDbPclIndex 5, Record not found\r\n"), std::string::npos);
    EXPECT_EQ(swmxPclMgmtDbPclRecordGetNumRules(0, 5, &word), 1);
    EXPECT_EQ(swmxPclMgmtDbPclRecordReadAllocInfo(0, 5, &word, &word, &word), 1);
    EXPECT_EQ(swmxPclMgmtDbPclRecordWriteAllocInfo(0, 5, 1, 1, 1), 1);
    EXPECT_EQ(swmxPclMgmtDbPclRecordSetPssProfileId(0, 5, 1), 1);
    EXPECT_EQ(swmxPclMgmtDbPclRecordSetMgmtProfileIndex(0, 5, 1), 1);
    EXPECT_EQ(swmxPclMgmtDbPclRecordGetMgmtProfileIndex(0, 5, &byte), 1);
    EXPECT_EQ(swmxPclMgmtDbPclRecordExists(1, 0), 0);
    EXPECT_EQ(swmxPclMgmtDbPclRecordExists(0, 0), 1);
}

TEST_F(SwmxPclDb, ReadOrFirstGivesTheFirstRecordOrTheNextAbove)
{
    swmxPclMgmtDbInit(2);
    swmxPclMgmtPclRecT record{};
    EXPECT_EQ(swmxPclMgmtDbPclRecordReadOrFirst(0, SWMX_PCL_NO_PCL, &record), 1);
    for (int i = 0; i < 4; ++i)
        NewPcl(0);
    swmxPclMgmtDbPclRecordDestroy(0, 2);
    const struct {
        uint16_t asked;
        int32_t result;
        uint16_t found;
    } cases[] = {{SWMX_PCL_NO_PCL, 0, 0}, {0, 0, 1}, {1, 0, 3}, {2, 0, 3}, {3, 1, 0}};
    for (const auto &c : cases) {
        record = {};
        EXPECT_EQ(swmxPclMgmtDbPclRecordReadOrFirst(0, c.asked, &record), c.result) << c.asked;
        if (c.result == 0) {
            EXPECT_EQ(record.mgmtDbPclIndex, c.found) << c.asked;
        }
    }
}

// The PCL's kit ids reach its rules; a profile's kit id reaches the PCLs of
// the instance named that use it, and their rules, and no other.
TEST_F(SwmxPclDb, KitIdsReachThePclsAndRulesThatUseThem)
{
    swmxPclMgmtDbInit(2);
    const uint16_t a = NewPcl(0);
    const uint16_t b = NewPcl(0);
    const uint16_t other = NewPcl(1);
    ASSERT_EQ(swmxPclMgmtDbPclRecordSetMgmtProfileIndex(0, a, 1), 0);
    ASSERT_EQ(swmxPclMgmtDbPclRecordSetMgmtProfileIndex(0, b, 0), 0);
    ASSERT_EQ(swmxPclMgmtDbPclRecordSetMgmtProfileIndex(1, other, 1), 0);
    Add(0, Rule(1, 0, a));
    Add(0, Rule(1, 1, b));
    Add(1, Rule(1, 2, other));
    ASSERT_EQ(swmxPclMgmtDbPclRecordWriteAllocInfo(0, a, 12, 3, 16), 0);
    uint32_t pssPclId = 0, pssProfileId = 0, size = 0, actionId = 0, ruleIndex = 0;
    ASSERT_EQ(swmxPclMgmtDbPclRecordReadAllocInfo(0, a, &pssPclId, &pssProfileId, &size), 0);
    EXPECT_EQ(pssPclId, 12U);
    EXPECT_EQ(pssProfileId, 3U);
    EXPECT_EQ(size, 16U);
    ASSERT_EQ(swmxPclMgmtDbRuleRecordGetPssIndexes(0, a, 1, 0, &pssPclId, &ruleIndex, &actionId), 0);
    EXPECT_EQ(pssPclId, 12U);

    ASSERT_EQ(swmxPclMgmtDbInstRecordSetPssProfileId(0, 1, 40), 0);
    uint32_t id = 0;
    ASSERT_EQ(swmxPclMgmtDbInstRecordGetPssProfileId(1, 1, &id), 0);
    EXPECT_EQ(id, 40U);  // the profile records are shared
    const struct {
        uint32_t mgmtInst;
        uint16_t pcl;
        uint32_t expected;
    } cases[] = {{0, a, 40}, {0, b, SWMX_PCL_NO_ID}, {1, other, SWMX_PCL_NO_ID}};
    for (const auto &c : cases) {
        swmxPclMgmtPclRecT record{};
        ASSERT_EQ(swmxPclMgmtDbPclRecordRead(c.mgmtInst, c.pcl, &record), 0);
        EXPECT_EQ(record.pssProfileId, c.expected) << c.pcl;
        swmxPclMgmtRuleRecT rule{};
        ASSERT_EQ(swmxPclMgmtDbPclRuleRecordReadNext(c.mgmtInst, c.pcl, SWMX_PCL_ANY_USER, 0, &rule), 0);
        EXPECT_EQ(rule.pssProfileId, c.expected) << c.pcl;
    }
}

TEST_F(SwmxPclDb, ProfileMatchInfoIsWrittenAsInUseAndAllocated)
{
    swmxPclMgmtDbInit(2);
    swmxPclProfileMatchInfoT written{};
    written[1][2] = {1, 26, 0, {0x12, 0x34}, {0xFF, 0xFF}};
    swmxPclProfileUsageT usage{};
    usage.numRules = 3;
    usage.numRulesPerField[1][2] = 3;
    ASSERT_EQ(swmxPclMgmtDbInstRecordSetProfileMatchInfo(1, 1, written, &usage), 0);
    swmxPclProfileMatchInfoT inUse{};
    swmxPclProfileMatchInfoT allocated{};
    swmxPclProfileUsageT read{};
    ASSERT_EQ(swmxPclMgmtDbInstRecordGetInUseProfile(0, 1, inUse), 0);
    ASSERT_EQ(swmxPclMgmtDbInstRecordGetAllocatedProfile(1, 1, allocated), 0);
    ASSERT_EQ(swmxPclMgmtDbInstRecordGetProfileUsageInfo(1, 1, &read), 0);
    EXPECT_EQ(std::memcmp(inUse, written, sizeof written), 0);
    EXPECT_EQ(std::memcmp(allocated, written, sizeof written), 0);
    EXPECT_EQ(read.numRules, 3);
    EXPECT_EQ(read.numRulesPerField[1][2], 3);
    EXPECT_EQ(swmxPclMgmtDbInstRecordGetInUseProfile(0, 2, inUse), -198);
    EXPECT_EQ(swmxPclMgmtDbInstRecordGetInUseProfile(4, 0, inUse), -198);

    swmxPclBindMapEntryT map[SWMX_PCL_BIND_INDEXES]{};
    ASSERT_EQ(swmxPclMgmtDbInstRecordGetPclBindingMap(1, map), 0);
    map[50] = {1, 3};
    map[0] = {0, 7};
    ASSERT_EQ(swmxPclMgmtDbInstRecordSetPclBindingMap(1, map), 0);
    EXPECT_EQ(swmxPclMgmtDb_g->instances[1].pclBindingMap[50].binding, 3U);
    EXPECT_EQ(swmxPclBindMapPclIndex(swmxPclMgmtDb_g->instances[1].pclBindingMap[0]), 7);
    EXPECT_EQ(swmxPclBindMapPclIndex(swmxPclMgmtDb_g->instances[0].pclBindingMap[0]), SWMX_PCL_NO_PCL);
}

// Rule space is counted in whole blocks; reserved space as the PCLs hold it.
TEST_F(SwmxPclDb, UsageCountsRulesPerUserSpaceInBlocksAndKeyBytes)
{
    swmxPclMgmtDbInit(2);
    swmxGlobals_g.pclRuleTotal = 4096;
    const uint32_t block = swmxPclMgmtDb_g->instances[0].pclSizeGranularity;
    ASSERT_GT(block, 1U);
    const uint16_t five = NewPcl(0);
    NewPcl(0);  // no rules: no space used
    const uint16_t two = NewPcl(1);
    for (uint32_t i = 0; i < 5; ++i)
        Add(0, Rule(i < 3 ? 4 : 0, i, five));
    Add(1, Rule(4, 5, two));
    Add(1, Rule(5, 0, two));
    swmxPclMgmtDbPclRecordWriteAllocInfo(0, five, 1, 1, 2 * block);
    swmxPclProfileMatchInfoT match{};
    match[SWMX_PCL_PACKET_IPV4][0] = {1, SWMX_PCL_CODE_MAC_DA, 0, {}, {}};
    match[SWMX_PCL_PACKET_IPV4][1] = {1, SWMX_PCL_CODE_L4_DPORT, 0, {}, {}};
    match[SWMX_PCL_PACKET_IPV4][2] = {0, SWMX_PCL_CODE_MAC_SA, 0, {}, {}};
    match[SWMX_PCL_PACKET_DEFAULT][0] = {1, SWMX_PCL_CODE_MAC_SA, 0, {}, {}};
    swmxPclProfileUsageT usageInfo{};
    swmxPclMgmtDbInstRecordSetProfileMatchInfo(0, 1, match, &usageInfo);

    swmxPclResourceUsageT usage{};
    ASSERT_EQ(swmxPclMgmtDbGetResourceUsage(&usage), 0);
    EXPECT_EQ(usage.numMgmtInstances, 2U);
    EXPECT_EQ(usage.numPcls, 3U);
    EXPECT_EQ(usage.numEntries, 7U);
    EXPECT_EQ(usage.totalRuleSpace, 4096U);
    EXPECT_EQ(usage.rulesPerUser[4], 4U);
    EXPECT_EQ(usage.rulesPerUser[0], 2U);
    EXPECT_EQ(usage.rulesPerUser[5], 1U);
    EXPECT_EQ(usage.devices[0].rulesPerUser[4], 3U);
    EXPECT_EQ(usage.devices[1].rulesPerUser[4], 1U);
    EXPECT_EQ(usage.devices[0].ruleSpaceUsed, block);  // 5 rules: one block
    EXPECT_EQ(usage.devices[0].allocatedSpace, 2 * block);
    EXPECT_EQ(usage.ruleSpaceUsed, 2 * block);
    EXPECT_EQ(usage.allocatedSpace, 2 * block);
    EXPECT_EQ(usage.devices[0].numPcls, 2U);
    EXPECT_EQ(usage.devices[1].numEntries, 2U);
    const uint32_t ipv4Bytes = pclFieldTypeMap[SWMX_PCL_CODE_MAC_DA].width + pclFieldTypeMap[SWMX_PCL_CODE_L4_DPORT].width;
    for (uint32_t n = 0; n < 2; ++n) {
        EXPECT_EQ(usage.devices[n].keyBytesUsed[1][0], ipv4Bytes);
        EXPECT_EQ(usage.devices[n].keyBytesUsed[1][1], 0U);
        EXPECT_EQ(usage.devices[n].keyBytesUsed[1][2], 0U);
        EXPECT_EQ(usage.devices[n].keyBytesUsed[0][0], 0U);
        EXPECT_EQ(usage.devices[n].maxKeyBytes, 16U);
    }
    EXPECT_EQ(usage.devices[2].maxKeyBytes, 0U);
}

}  // namespace
