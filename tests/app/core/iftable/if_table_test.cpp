// The interface table under a test owner layer: records and the
// placeholder, index reuse, stack entries, owner claims, link changes with
// their callbacks and traps, the per-minute trap limit, the statistics and
// the renumbering of the switch ports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "if_table.h"
#include "if_table_int.h"
#include "if_table_owner.h"
#include "snmp_trap.h"
#include "utlprint.h"

namespace {

struct callT {
    uint32_t newStatus;
    uint32_t oldStatus;
    uint32_t ifIndex;
};
std::vector<callT> calls_f;
void ownerCallback_f(uint32_t newStatus, uint32_t oldStatus, uint32_t ifIndex, uint32_t)
{
    calls_f.push_back({newStatus, oldStatus, ifIndex});
}

class ifTableCoreTest : public ifTableTest {
protected:
    void SetUp() override
    {
        ifTableTest::SetUp();
        calls_f.clear();
        snmpTrapRecordedTake();
    }
};

TEST_F(ifTableCoreTest, FullTableHandsOutThePlaceholderAndReusesTheLowestIndex)
{
    for (uint32_t i = 1; i <= IF_INDEX_MAX; ++i)
        ASSERT_EQ(ifCreate()->ifIndex, i);
    EXPECT_EQ(ifNumber, IF_INDEX_MAX);
    EXPECT_EQ(ifIndexFreeGet(), 0u);
    ifRecordT *extra = ifCreate();
    EXPECT_EQ(extra->ifIndex, 0u);
    EXPECT_EQ(extra, ifTable[0]);
    EXPECT_EQ(ifNumber, IF_INDEX_MAX);
    // Destroying the placeholder does nothing.
    ifDestroy(extra);
    EXPECT_EQ(ifNumber, IF_INDEX_MAX);

    ifDestroy(ifTable[3]);
    EXPECT_EQ(ifTable[3], nullptr);
    EXPECT_EQ(ifNumber, IF_INDEX_MAX - 1);
    EXPECT_EQ(ifIndexFreeGet(), 3u);
    EXPECT_EQ(ifCreate()->ifIndex, 3u);
}

TEST_F(ifTableCoreTest, NewRecordHasItsInitialValuesAndLookupsRefuseEmptySlots)
{
    const ifRecordT *record = ifCreate();
    EXPECT_EQ(record->ifType, IF_TYPE_OTHER);
    EXPECT_EQ(record->ifAdminStatus, IF_STATUS_DOWN);
    EXPECT_EQ(record->ifOperStatus, IF_STATUS_DOWN);
    EXPECT_EQ(record->ifSpecificLength, 2u);
    EXPECT_EQ(record->ifLinkUpDownTrapEnable, IF_DISABLED);
    EXPECT_EQ(record->trapLimit, IF_TRAP_LIMIT_DEFAULT);
    EXPECT_EQ(record->mau.index, 1u);
    EXPECT_EQ(record->mau.status, 3u);
    EXPECT_EQ(record->mau.autoNegCapabilityBits, 1u);

    uint32_t mtu = 7;
    EXPECT_EQ(ifMtuGet(IF_INDEX_MAX + 1, &mtu), FALSE);
    EXPECT_EQ(mtu, 0u);
    EXPECT_EQ(ifMtuGet(1, &mtu), TRUE);
    EXPECT_EQ(ifTypeGet(0), 0u);
    EXPECT_EQ(ifTypeGet(2), 0u);
    EXPECT_EQ(ifRecordGet(0), nullptr);

    ifTestCreate("port2", IF_TYPE_ETHERNET_CSMACD);
    ifTestCreate("vlan1", IF_TYPE_L2VLAN);
    ifTestCreate("port4", IF_TYPE_ISO88023);
    EXPECT_EQ(ifEthernetNextGet(0), 2u);
    EXPECT_EQ(ifEthernetNextGet(2), 4u);
    EXPECT_EQ(ifEthernetNextGet(4), 0u);
    EXPECT_EQ(ifEthernetNextGet(0xFFFFFFFF), 0u);
}

TEST_F(ifTableCoreTest, StackEntriesSitInBothListsAndGoWithTheirInterface)
{
    for (int i = 0; i < 4; ++i)
        ifCreate();
    EXPECT_EQ(ifStackAdd(0, 1), nullptr);
    EXPECT_EQ(ifStackAdd(1, 9), nullptr);
    const ifStackEntryT *entry = ifStackAdd(4, 2);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->status, 1u);
    ifStackAdd(4, 1);
    ifStackAdd(3, 2);
    // Ordered by (higher, lower) in both lists.
    const auto *first =
        reinterpret_cast<const ifStackEntryT *>(utlListGetFirst(ifTable[4]->higherLayers));
    EXPECT_EQ(first->lower, 1u);
    const auto *low =
        reinterpret_cast<const ifStackEntryT *>(utlListGetFirst(ifTable[2]->lowerLayers));
    EXPECT_EQ(low->higher, 3u);

    const uint32_t inUse = utlFreeListInUseGet(&ifStackFreeList_g);
    ifStackRemove(4, 1);
    EXPECT_EQ(utlFreeListInUseGet(&ifStackFreeList_g), inUse - 1);
    EXPECT_EQ(utlListCountGet(ifTable[1]->lowerLayers), 0u);
    // Destroying 2 takes out its entries from 4's and 3's lists too.
    ifDestroy(ifTable[2]);
    EXPECT_EQ(utlListCountGet(ifTable[4]->higherLayers), 0u);
    EXPECT_EQ(utlListCountGet(ifTable[3]->higherLayers), 0u);
    EXPECT_EQ(utlFreeListInUseGet(&ifStackFreeList_g), inUse - 3);

    // Stacking a pair again keeps its one entry, and one removal frees it.
    EXPECT_EQ(ifStackAdd(4, 1), ifStackAdd(4, 1));
    ifStackRemove(4, 1);
    EXPECT_EQ(utlListCountGet(ifTable[4]->higherLayers), 0u);
    EXPECT_EQ(utlListCountGet(ifTable[1]->lowerLayers), 0u);
    EXPECT_EQ(utlFreeListInUseGet(&ifStackFreeList_g), inUse - 3);
}

TEST_F(ifTableCoreTest, StackEntriesFollowTheRenumberedPorts)
{
    ifTestCreate("port2");
    ifTestCreate("port1");
    ifTestCreate("vlan1", IF_TYPE_L2VLAN);
    ASSERT_NE(ifStackAdd(3, 1), nullptr);
    ASSERT_NE(ifStackAdd(3, 2), nullptr);
    ifPortsSort();
    // port2 moved from 1 to 2: its entry says so, and vlan1's list is in order.
    ifRecordT *port2 = ifTable[2];
    const auto *entry =
        reinterpret_cast<const ifStackEntryT *>(utlListGetFirst(port2->lowerLayers));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->lower, 2u);
    const auto *first =
        reinterpret_cast<const ifStackEntryT *>(utlListGetFirst(ifTable[3]->higherLayers));
    EXPECT_EQ(first->lower, 1u);
    EXPECT_EQ(first, reinterpret_cast<const ifStackEntryT *>(
                         utlListGetFirst(ifTable[1]->lowerLayers)));
    // Removing by the new numbers takes the entry out of both lists.
    const uint32_t inUse = utlFreeListInUseGet(&ifStackFreeList_g);
    ifStackRemove(3, 2);
    EXPECT_EQ(utlListCountGet(port2->lowerLayers), 0u);
    EXPECT_EQ(utlListCountGet(ifTable[3]->higherLayers), 1u);
    EXPECT_EQ(utlFreeListInUseGet(&ifStackFreeList_g), inUse - 1);
    ifDestroy(ifTable[1]);
    EXPECT_EQ(utlListCountGet(ifTable[3]->higherLayers), 0u);
}

TEST_F(ifTableCoreTest, ClaimsCountAndReleasesNeedTheOwner)
{
    ifCreate();
    EXPECT_EQ(ifOwnerClaim(1, IF_TEST_OWNER, ownerCallback_f), TRUE);
    EXPECT_EQ(ifOwnerClaim(1, IF_TEST_OWNER, ownerCallback_f), TRUE);
    EXPECT_EQ(ifOwnerClaim(1, 5, ownerCallback_f), FALSE);
    EXPECT_EQ(ifOwnerClaim(2, IF_TEST_OWNER, ownerCallback_f), FALSE);
    EXPECT_EQ(ifTable[1]->claimCount, 2u);

    // Not the owner: the warning goes to handle 1 under the releasing module;
    // no such interface: to handle 0.
    utlPrintCaptureSet(true);
    EXPECT_EQ(ifOwnerRelease(1, 5), FALSE);
    EXPECT_EQ(ifOwnerRelease(9, IF_TEST_OWNER), FALSE);
    const std::string notOwner = utlPrintCaptureTake(1);
    const std::string noRecord = utlPrintCaptureTake(0);
    utlPrintCaptureSet(false);
    EXPECT_NE(
        notOwner.find(
            "Warning (2005002): The interface specified in the command is not currently defined."),
        std::string::npos)
        << notOwner;
    EXPECT_NE(noRecord.find("Warning (2087002)"), std::string::npos) << noRecord;

    EXPECT_EQ(ifOwnerRelease(1, IF_TEST_OWNER), TRUE);
    EXPECT_EQ(ifTable[1]->ownerModule, IF_TEST_OWNER);
    EXPECT_EQ(ifOwnerRelease(1, IF_TEST_OWNER), TRUE);
    EXPECT_EQ(ifTable[1]->ownerModule, 0u);
    EXPECT_EQ(ifTable[1]->ownerCallback, nullptr);
    EXPECT_EQ(ifOwnerRelease(1, IF_TEST_OWNER), FALSE);
}

TEST_F(ifTableCoreTest, LinkChangesCallTheOwnerAndSendTrapsIntoOrOutOfDown)
{
    ifRecordT *record = ifTestCreate("port1");
    record->ifLinkUpDownTrapEnable = IF_ENABLED;
    record->ifAdminStatus = IF_STATUS_UP;
    ifOwnerClaim(1, IF_TEST_OWNER, ownerCallback_f);

    ifOperStatusSet(1, IF_STATUS_UP);
    ASSERT_EQ(calls_f.size(), 1u);
    EXPECT_EQ(calls_f[0].newStatus, IF_STATUS_UP);
    EXPECT_EQ(calls_f[0].oldStatus, IF_STATUS_DOWN);
    auto traps = snmpTrapRecordedTake();
    ASSERT_EQ(traps.size(), 1u);
    EXPECT_EQ(traps[0].number, SNMP_TRAP_LINK_UP);

    // up -> testing: the owner hears of it, no trap.
    ifOperStatusSet(1, IF_STATUS_TESTING);
    EXPECT_EQ(calls_f.size(), 2u);
    EXPECT_TRUE(snmpTrapRecordedTake().empty());

    // down -> testing: linkUp with ifIndex.N, ifAdminStatus.N, ifOperStatus.N.
    ifOperStatusSet(1, IF_STATUS_DOWN);
    EXPECT_EQ(snmpTrapRecordedTake()[0].number, SNMP_TRAP_LINK_DOWN);
    ifOperStatusSet(1, IF_STATUS_TESTING);
    EXPECT_EQ(calls_f.size(), 2u);
    traps = snmpTrapRecordedTake();
    ASSERT_EQ(traps.size(), 1u);
    EXPECT_EQ(traps[0].number, SNMP_TRAP_LINK_UP);
    EXPECT_EQ(traps[0].trap.count, 0u);
    ASSERT_EQ(traps[0].bindings.size(), 3u);
    const uint32_t columns[] = {1, 7, 8};
    const int32_t values[] = {1, IF_STATUS_UP, IF_STATUS_TESTING};
    for (uint32_t i = 0; i < 3; ++i) {
        const uint32_t oid[] = {1, 3, 6, 1, 2, 1, 2, 2, 1, columns[i], 1};
        EXPECT_EQ(snmpOidEqual(&traps[0].bindings[i].name, oid, 11), 1u) << i;
        EXPECT_EQ(traps[0].bindings[i].value.type, SNMP_TYPE_INTEGER);
        EXPECT_EQ(traps[0].bindings[i].value.u.integer, values[i]);
    }

    // Into or out of notPresent: no trap; the same status: nothing at all.
    const uint32_t lastChange = record->ifLastChange;
    ifOperStatusSet(1, IF_STATUS_DOWN);
    snmpTrapRecordedTake();
    ifOperStatusSet(1, IF_STATUS_NOT_PRESENT);
    ifOperStatusSet(1, IF_STATUS_DOWN);
    ifOperStatusSet(1, IF_STATUS_DOWN);
    ifOperStatusSet(1, 7);
    EXPECT_TRUE(snmpTrapRecordedTake().empty());
    EXPECT_GE(record->ifLastChange, lastChange);
}

TEST_F(ifTableCoreTest, TrapLimitStopsTrapsUntilTheMinuteEnds)
{
    ifRecordT *record = ifTestCreate("port1");
    record->ifLinkUpDownTrapEnable = IF_ENABLED;
    record->trapLimit = 2;
    ifOperStatusSet(1, IF_STATUS_UP);
    ifOperStatusSet(1, IF_STATUS_DOWN);
    ifOperStatusSet(1, IF_STATUS_UP);
    EXPECT_EQ(snmpTrapRecordedTake().size(), 2u);
    ifTableMinuteReset();
    ifOperStatusSet(1, IF_STATUS_DOWN);
    EXPECT_EQ(snmpTrapRecordedTake().size(), 1u);
    // Traps switched off: none at all.
    record->ifLinkUpDownTrapEnable = IF_DISABLED;
    ifOperStatusSet(1, IF_STATUS_UP);
    EXPECT_TRUE(snmpTrapRecordedTake().empty());
}

TEST_F(ifTableCoreTest, PortTableRecordsChangeThroughTheirPortIndex)
{
    ifRecordT *record = ifTestCreate("port7");
    record->ifLinkUpDownTrapEnable = IF_ENABLED;
    ifPortTable[7] = record;
    ifPortOperStatusSet(7, IF_STATUS_UP);
    EXPECT_EQ(record->ifOperStatus, IF_STATUS_UP);
    ifPortOperStatusSet(IF_PORT_TABLE_SIZE, IF_STATUS_DOWN);
    ifPortOperStatusSet(8, IF_STATUS_DOWN);
    EXPECT_EQ(snmpTrapRecordedTake().size(), 1u);
    // A destroyed record leaves no port slot pointing at it.
    ifDestroy(record);
    EXPECT_EQ(ifPortTable[7], nullptr);
}

TEST_F(ifTableCoreTest, PortsSortInPortOrderUpToTheFirstOtherName)
{
    for (const char *name : {"port3", "port1", "port12", "port2", "vlan1", "port0"})
        ifTestCreate(name);
    ifPortsSort();
    const char *expected[] = {"port1", "port2", "port3", "port12", "vlan1", "port0"};
    for (uint32_t slot = 1; slot <= 6; ++slot) {
        ASSERT_NE(ifTable[slot], nullptr);
        EXPECT_EQ(std::string(ifTable[slot]->ifName, ifTable[slot]->ifNameLength),
                  expected[slot - 1]);
        EXPECT_EQ(ifTable[slot]->ifIndex, slot);
    }
}

TEST_F(ifTableCoreTest, UptimeTextUnderAndOverOneDay)
{
    char text[64];
    const struct {
        uint32_t ticks;
        const char *expected;
    } cases[] = {
        {0, "         00:00:00"},
        {8639900, "         23:59:59"},
        {8640000, "  1 days 00:00:00"},
        {8640000u * 12 + 366100, " 12 days 01:01:01"},
        {8640000u * 400, "400 days 00:00:00"},
    };
    for (const auto &c : cases) {
        sysUptimeFormat(c.ticks, text);
        EXPECT_STREQ(text, c.expected);
    }
}

// Four seconds of traffic: 1,000,000 octets in, 500,000 out.
void traffic_f(ifRecordT *record, uint32_t inOctets, uint32_t outOctets, uint32_t inPackets)
{
    record->ifInOctets += inOctets;
    record->ifOutOctets += outOctets;
    record->ifInUcastPkts += inPackets;
}

TEST_F(ifTableCoreTest, StatisticsRatesPeaksAndAverages)
{
    ifRecordT *record = ifTestCreate("vlan1", IF_TYPE_L2VLAN);
    traffic_f(record, 1000000, 500000, 4000);
    ifStatsUpdate();
    EXPECT_EQ(record->currentRates[IF_RATE_IN_BITS], 2000000u);
    EXPECT_EQ(record->currentRates[IF_RATE_OUT_BITS], 1000000u);
    EXPECT_EQ(record->currentRates[IF_RATE_IN_PACKETS], 1000u);
    EXPECT_EQ(record->peakRates[IF_RATE_IN_BITS], 2000000u);
    // Not a switch port: no utilisation.
    EXPECT_EQ(record->utilisation, 0u);
    // The averages move by 1/128 of the difference each sweep and settle
    // on the rate.
    EXPECT_EQ(record->averageRates[IF_RATE_IN_BITS], 2000000u / 128);
    EXPECT_EQ(record->averageRates[IF_RATE_IN_PACKETS], (1000u + 64) / 128);
    for (int i = 0; i < 2000; ++i) {
        traffic_f(record, 1000000, 500000, 4000);
        ifStatsUpdate();
    }
    EXPECT_NEAR(record->averageRates[IF_RATE_IN_BITS], 2000000.0, 2000000.0 / 1000);
    EXPECT_NEAR(record->averageRates[IF_RATE_OUT_BITS], 1000000.0, 1000000.0 / 1000);
    EXPECT_NEAR(record->averageRates[IF_RATE_IN_PACKETS], 1000.0, 2.0);
    // A quiet period lowers the rate, not the peak.
    ifStatsUpdate();
    EXPECT_EQ(record->currentRates[IF_RATE_IN_BITS], 0u);
    EXPECT_EQ(record->peakRates[IF_RATE_IN_BITS], 2000000u);
}

TEST_F(ifTableCoreTest, LargeDeltasAndHighCapacityCountersDoNotWrap)
{
    ifRecordT *record = ifTestCreate("vlan1", IF_TYPE_L2VLAN);
    // 600 MB in four seconds: 8 x octets passes 2^32 in 32 bits.
    record->ifInOctets = 600000000;
    ifStatsUpdate();
    EXPECT_EQ(record->currentRates[IF_RATE_IN_BITS], 1200000000u);
    // The owner keeps 64-bit counters: they are used, across a low-word wrap.
    ifRecordT *hc = ifTestCreate("vlan2", IF_TYPE_L2VLAN);
    hc->ifHCOutOctets = {0, 0xFFFFFF00u};
    ifStatsUpdate();
    hc->ifHCOutOctets = {1, 0x00000F00u};
    hc->ifOutOctets = 12345;  // a stale 32-bit copy the owner does not keep up
    ifStatsUpdate();
    EXPECT_EQ(hc->currentRates[IF_RATE_OUT_BITS], (0x1000u * 8 + 2) / 4);
    // More than 2^32 packets and octets in four seconds through the 64-bit
    // counters: the packet rate holds the whole difference, the bit rate
    // stops at its largest value instead of wrapping to a small one.
    hc->ifHCInUcastPkts = {1, 4000};
    hc->ifHCOutOctets = {3, 0x00000F00u};
    ifStatsUpdate();
    EXPECT_EQ(hc->currentRates[IF_RATE_IN_PACKETS], ((uint64_t{1} << 32) + 4000 + 2) / 4);
    EXPECT_EQ(hc->currentRates[IF_RATE_OUT_BITS], UINT32_MAX);
    // A 64-bit counter cleared by its owner counts nothing, not 2^64 less a bit.
    hc->ifHCInUcastPkts = {0, 10};
    ifStatsUpdate();
    EXPECT_EQ(hc->currentRates[IF_RATE_IN_PACKETS], 0u);
}

TEST_F(ifTableCoreTest, UtilisationOfTheLine)
{
    // 100 Mbit/s half duplex, 5,000,000 octets in 4 s: 1,250,000 B/s of 125,000 per percent.
    EXPECT_EQ(ifUtilisationCompute(4000000, 1000000, 100000000, false), 10u);
    EXPECT_EQ(ifUtilisationCompute(4000000, 1000000, 100000000, true), 5u);
    EXPECT_EQ(ifUtilisationCompute(4000000, 1600000, 100000000, true), 6u);
    // Below 800 bit/s one percent is no whole byte per second: 0, not a division by 0.
    EXPECT_EQ(ifUtilisationCompute(4000, 0, 799, false), 0u);
    EXPECT_EQ(ifUtilisationCompute(4000, 0, 0, false), 0u);
}

TEST_F(ifTableCoreTest, CounterResetKeepsTheRunningTotals)
{
    ifRecordT *record = ifTestCreate("port1");
    traffic_f(record, 1000, 2000, 10);
    ifStatsUpdate();
    ifCountersReset(record);
    EXPECT_EQ(record->ifInOctets, 1000u);
    EXPECT_EQ(ifCounterShown(record, IF_COUNTER_IN_OCTETS), 0u);
    EXPECT_EQ(record->peakRates[IF_RATE_IN_BITS], 0u);
    traffic_f(record, 40, 0, 0);
    EXPECT_EQ(ifCounterShown(record, IF_COUNTER_IN_OCTETS), 40u);
    // The next rates count only what came after the reset.
    ifStatsUpdate();
    EXPECT_EQ(record->currentRates[IF_RATE_IN_BITS], 80u);
}

}  // namespace
