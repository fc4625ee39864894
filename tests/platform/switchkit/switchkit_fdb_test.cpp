// The kit's forwarding-database calls on a started board: entries, their
// commands, the database walks and reads, address-update processing,
// controlled learning and deferred requests.
#include "switchkit_log.h"
#include "switchkit_path_board.h"

namespace {

using SwitchKitFdb = SwitchKitBoard;

gtMacEntryT Entry(const macT &mac, uint16_t vid, uint32_t destination, uint32_t command = 0)
{
    gtMacEntryT entry{};
    std::copy(mac.begin(), mac.end(), entry.macAddr);
    entry.destination = destination;
    entry.vid = vid;
    entry.daCommand = command;
    return entry;
}

macT Station(uint32_t n)
{
    return {0x02, 0x10, uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)};
}

TEST(SwitchKitFdbStart, CallsBeforeInitialisationAreRefused)
{
    SwitchKitPathReset();
    ASSERT_EQ(SwitchKitPathDeviceCreate(0, 12), GT_OK);
    gtMacEntryT entry = Entry(STATION_A, 1, PortWord(0, 1));
    EXPECT_EQ(gfdbAddMacEntry(&entry, 0), GT_NOT_INITIALIZED);
    uint16_t vid = 0;
    macT mac{};
    uint32_t isStatic = 0;
    EXPECT_EQ(gfdbMacDbGetFirstByDest(PortWord(0, 1), &vid, mac.data(), &isStatic),
              GT_MAC_DB_NOT_INITIALISED);
    gfdbEntryT read{};
    EXPECT_EQ(gfdbGetEntry(GT_FDB_READ_FIRST, 0, nullptr, &read), GT_MAC_DB_NOT_INITIALISED);
    SwitchKitPathReset();
}

TEST_F(SwitchKitFdb, EntryCommandsDecideWhereFramesGo)
{
    static constexpr macT cpuMac = {0x00, 0x00, 0x5E, 0x00, 0x01, 0x2A};
    gtMacEntryT cpu = Entry(cpuMac, 1, 0, GT_MAC_CMD_CPU);
    cpu.daRoute = 1;
    ASSERT_EQ(gfdbAddMacEntry(&cpu, 1), GT_OK);
    gtMacEntryT discard = Entry(STATION_B, 1, PortWord(0, 3), GT_MAC_CMD_DISCARD);
    ASSERT_EQ(gfdbAddMacEntry(&discard, 1), GT_OK);

    In(0, 1, EthFrame(cpuMac, STATION_A));
    EXPECT_TRUE(SwitchKitTestFramesTake().empty());
    std::vector<switchKitTestCpuFrameT> toCpu = SwitchKitTestCpuFramesTake();
    ASSERT_EQ(toCpu.size(), 1u);
    EXPECT_EQ(toCpu[0].frame.sourcePort, 1);

    In(1, 1, EthFrame(STATION_B, STATION_A));
    EXPECT_TRUE(SwitchKitTestFramesTake().empty());
    EXPECT_TRUE(SwitchKitTestCpuFramesTake().empty());

    gfdbMacDbRecordT record{};
    ASSERT_EQ(gfdbMacDbLookup(1, cpuMac.data(), &record), GT_OK);
    EXPECT_EQ(record.destination, uint32_t{SWITCHKIT_CPU_PORT});
    EXPECT_EQ(record.daRoute, 1u);
    gfdbEntryT read{};
    ASSERT_EQ(gfdbGetEntry(GT_FDB_READ_EXACT, 1, cpuMac.data(), &read), GT_OK);
    EXPECT_EQ(read.target, 63u);
    EXPECT_EQ(read.status, 1u);
    EXPECT_EQ(read.daRoute, 1u);
}

TEST_F(SwitchKitFdb, AFullBucketRefusesTheEntry)
{
    ASSERT_EQ(gfdbSetMaxLookupLen(1), GT_OK);
    uint32_t refused = 0;
    for (uint32_t n = 0; n < 2000 && refused == 0; n++) {
        gtMacEntryT entry = Entry(Station(n), 1, PortWord(0, 2));
        GT_STATUS status = gfdbAddMacEntry(&entry, 0);
        ASSERT_TRUE(status == GT_OK || status == GT_NO_RESOURCE) << status;
        refused += status == GT_NO_RESOURCE;
    }
    EXPECT_EQ(refused, 1u);
    EXPECT_EQ(gfdbSetMaxLookupLen(0), GT_BAD_PARAM);
    EXPECT_EQ(gfdbSetMaxLookupLen(17), GT_BAD_PARAM);
    gtMacEntryT bad = Entry(STATION_A, 1, PortWord(0, 64));
    EXPECT_EQ(gfdbAddMacEntry(&bad, 0), GT_BAD_PARAM);
}

uint32_t deletedIndex_f = 0xFFFFFFFF;

TEST_F(SwitchKitFdb, DeleteTellsTheIndexAndFlushKeepsStatics)
{
    SwitchKitFdbDeletedIndexHookSet([](uint32_t index) { deletedIndex_f = index; });
    gtMacEntryT a = Entry(STATION_A, 5, PortWord(0, 2));
    gtMacEntryT b = Entry(STATION_B, 5, PortWord(1, 2));
    ASSERT_EQ(gfdbAddMacEntry(&a, 1), GT_OK);
    ASSERT_EQ(gfdbAddMacEntry(&b, 0), GT_OK);
    uint32_t index = 0;
    ASSERT_EQ(gtLkupMacEntry(5, STATION_A.data(), &index), GT_OK);

    uint32_t wasStatic = 0;
    ASSERT_EQ(gtFdbDelMacEntry(5, STATION_A.data(), &wasStatic, 1), GT_OK);
    EXPECT_EQ(wasStatic, 1u);
    EXPECT_EQ(deletedIndex_f, index);
    EXPECT_EQ(gtFdbDelMacEntry(5, STATION_A.data(), &wasStatic, 1), GT_NO_MORE);

    ASSERT_EQ(gfdbAddMacEntry(&a, 1), GT_OK);
    ASSERT_EQ(gfdbFlushVlan(5, 0xFFF), GT_OK);
    gfdbMacDbRecordT record{};
    EXPECT_EQ(gfdbMacDbLookup(5, STATION_A.data(), &record), GT_OK) << "static stays";
    EXPECT_EQ(gfdbMacDbLookup(5, STATION_B.data(), &record), GT_NO_MORE);
    ASSERT_EQ(gfdbSetStaticDelEnable(1), GT_OK);
    ASSERT_EQ(gfdbFlushVlan(5, 0xFFF), GT_OK);
    EXPECT_EQ(gfdbMacDbLookup(5, STATION_A.data(), &record), GT_NO_MORE);
    std::array<uint32_t, 4> words{};
    EXPECT_FALSE(SwitchKitTestFdbRead(5, STATION_A, &words, &index));
}

TEST_F(SwitchKitFdb, WalksRunInKeyOrder)
{
    struct keyT {
        uint16_t vid;
        macT mac;
        uint32_t destination;
    };
    // Added out of order; two on port 0.2.
    const keyT keys[] = {{7, STATION_B, PortWord(0, 2)},
                         {3, STATION_B, PortWord(0, 4)},
                         {7, STATION_A, PortWord(0, 2)},
                         {3, STATION_A, SWITCHKIT_TRUNK_FLAG | 5}};
    for (const keyT &k : keys) {
        gtMacEntryT entry = Entry(k.mac, k.vid, k.destination);
        ASSERT_EQ(gfdbAddMacEntry(&entry, 0), GT_OK);
    }
    std::vector<std::pair<uint16_t, macT>> walked;
    gfdbEntryT entry{};
    GT_STATUS status = gfdbGetEntry(GT_FDB_READ_FIRST, 0, nullptr, &entry);
    while (status == GT_OK) {
        macT mac;
        std::copy(entry.macAddr, entry.macAddr + 6, mac.begin());
        walked.push_back({entry.vid, mac});
        status = gfdbGetEntry(GT_FDB_READ_NEXT, entry.vid, entry.macAddr, &entry);
    }
    EXPECT_EQ(status, GT_NO_MORE);
    std::vector<std::pair<uint16_t, macT>> ordered = {
        {3, STATION_A}, {3, STATION_B}, {7, STATION_A}, {7, STATION_B}};
    EXPECT_EQ(walked, ordered);

    ASSERT_EQ(gfdbGetEntry(GT_FDB_READ_EXACT, 3, STATION_A.data(), &entry), GT_OK);
    EXPECT_EQ(entry.target, SWITCHKIT_TRUNK_FLAG | 5);
    ASSERT_EQ(gfdbGetVlanFirst(7, &entry), GT_OK);
    EXPECT_EQ(entry.target, 0x0002u);
    EXPECT_EQ(std::vector<uint8_t>(entry.macAddr, entry.macAddr + 6),
              std::vector<uint8_t>(STATION_A.begin(), STATION_A.end()));
    ASSERT_EQ(gfdbGetVlanNext(7, STATION_A.data(), &entry), GT_OK);
    EXPECT_EQ(gfdbGetVlanNext(7, STATION_B.data(), &entry), GT_NO_MORE);
    EXPECT_EQ(gfdbGetVlanFirst(4, &entry), GT_NO_MORE);

    // By destination: port 0.2 holds the two VLAN 7 entries.
    uint16_t vid = 0;
    macT mac{};
    uint32_t isStatic = 0;
    ASSERT_EQ(gfdbMacDbGetFirstByDest(PortWord(0, 2), &vid, mac.data(), &isStatic), GT_OK);
    EXPECT_EQ(vid, 7);
    EXPECT_EQ(mac, STATION_A);
    ASSERT_EQ(gfdbMacDbGetNextByDest(PortWord(0, 2), vid, mac.data(), &vid, mac.data(), &isStatic),
              GT_OK);
    EXPECT_EQ(mac, STATION_B);
    EXPECT_EQ(gfdbMacDbGetNextByDest(PortWord(0, 2), vid, mac.data(), &vid, mac.data(), &isStatic),
              GT_NO_MORE);

    // By index: the used indices, with their usage.
    uint32_t size = 0, used = 0, usage = 0;
    ASSERT_EQ(gfdbGetTableSize(&size), GT_OK);
    for (uint32_t i = 0; i < size; i++) {
        ASSERT_EQ(gfdbGetEntryByIndex(i, &usage, &entry), GT_OK);
        used += usage == GT_FDB_USAGE_MAC;
    }
    EXPECT_EQ(used, 4u);
    EXPECT_EQ(gfdbGetEntryByIndex(size, &usage, &entry), GT_NO_MORE);
}

TEST_F(SwitchKitFdb, AddressUpdatesFillAndEmptyTheDatabase)
{
    In(0, 1, EthFrame(STATION_B, STATION_A));
    std::vector<switchKitAuMessageT> au = SwitchKitTestAuMessagesTake();
    ASSERT_EQ(au.size(), 1u);
    uint32_t index = 0;
    EXPECT_EQ(gtLkupMacEntry(1, STATION_A.data(), &index), GT_NO_MORE) << "not processed yet";
    ASSERT_EQ(gfdbAuMsgProcess(&au[0]), GT_OK);
    ASSERT_EQ(gtLkupMacEntry(1, STATION_A.data(), &index), GT_OK);
    std::array<uint32_t, 4> words{};
    uint32_t tableIndex = 0;
    ASSERT_TRUE(SwitchKitTestFdbRead(1, STATION_A, &words, &tableIndex));
    EXPECT_EQ(index, tableIndex);
    gfdbMacDbRecordT record{};
    ASSERT_EQ(gfdbMacDbGetEntry(index, &record), GT_OK);
    EXPECT_EQ(record.destination, 0x000001u);

    // Moved to device 1 port 6: the record follows.
    In(1, 6, EthFrame(STATION_B, STATION_A));
    au = SwitchKitTestAuMessagesTake();
    ASSERT_EQ(au.size(), 1u);
    ASSERT_EQ(gfdbAuMsgProcess(&au[0]), GT_OK);
    ASSERT_EQ(gfdbMacDbGetEntry(index, &record), GT_OK);
    EXPECT_EQ(record.destination, 0x010106u);

    switchKitAuMessageT aged = au[0];
    aged.kind = switchKitAuKindT::AA;
    ASSERT_EQ(gfdbAuMsgProcess(&aged), GT_OK);
    EXPECT_EQ(gfdbMacDbGetEntry(index, &record), GT_NO_MORE);

    switchKitAuMessageT stranger = au[0];
    stranger.device = 9;
    EXPECT_EQ(gfdbAuMsgProcess(&stranger), GT_FAIL);
}

TEST_F(SwitchKitFdb, ControlledLearningLeavesTheEntryToTheCpu)
{
    ASSERT_EQ(gfdbSetControlledLearning(1), GT_OK);
    EXPECT_EQ(gfdbGetControlledLearning(), 1u);
    In(0, 1, EthFrame(STATION_B, STATION_A));
    std::vector<switchKitAuMessageT> au = SwitchKitTestAuMessagesTake();
    ASSERT_EQ(au.size(), 1u);
    EXPECT_EQ(au[0].kind, switchKitAuKindT::NA);
    std::array<uint32_t, 4> words{};
    uint32_t index = 0;
    EXPECT_FALSE(SwitchKitTestFdbRead(1, STATION_A, &words, &index));
    ASSERT_EQ(gfdbAuMsgProcess(&au[0]), GT_OK);
    EXPECT_TRUE(SwitchKitTestFdbRead(1, STATION_A, &words, &index));
    SwitchKitTestFramesTake();
    In(1, 3, EthFrame(STATION_A, STATION_B));
    EXPECT_EQ(OutPorts(SwitchKitTestFramesTake()), (portSetT{{0, 1}}));

    // The entry write: exactly one command.
    gfdbMacEntryWriteT write{};
    write.logicalPort = PortWord(0, 8);
    std::copy(STATION_B.begin(), STATION_B.end(), write.macAddr);
    write.vid = 1;
    EXPECT_EQ(gfdbMacEntryWrite(&write), GT_BAD_PARAM);
    write.commands = {1, 1, 0, 0, 0};
    EXPECT_EQ(gfdbMacEntryWrite(&write), GT_BAD_PARAM);
    write.commands = {1, 0, 0, 0, 0};
    ASSERT_EQ(gfdbMacEntryWrite(&write), GT_OK);
    In(0, 1, EthFrame(STATION_B, STATION_A));
    EXPECT_EQ(OutPorts(SwitchKitTestFramesTake()), (portSetT{{0, 8}}));
}

TEST_F(SwitchKitFdb, AQueryIsAnsweredOnTheAddressUpdateQueue)
{
    In(0, 1, EthFrame(STATION_B, STATION_A));
    SwitchKitTestAuMessagesTake();
    switchKitAuMessageT reply{};
    EXPECT_EQ(gfdbQueryReplyGet(&reply), GT_NO_MORE);
    for (const macT &mac : {STATION_A, STATION_B}) {
        ASSERT_EQ(gfdbQueryMacEntry(1, 1, mac.data()), GT_OK);
        std::vector<switchKitAuMessageT> au = SwitchKitTestAuMessagesTake();
        ASSERT_EQ(au.size(), 1u);
        EXPECT_EQ(au[0].kind, switchKitAuKindT::QR);
        EXPECT_EQ(au[0].device, 1);
        EXPECT_EQ(au[0].entryFound, mac == STATION_A);
        ASSERT_EQ(gfdbAuMsgProcess(&au[0]), GT_OK);
        ASSERT_EQ(gfdbQueryReplyGet(&reply), GT_OK);
        EXPECT_EQ(reply.mac, mac);
    }
}

int deferredHookCalls_f = 0;

TEST_F(SwitchKitFdb, ALostUpdateIsCaughtUpThroughADeferredRequest)
{
    deferredHookCalls_f = 0;
    SwitchKitFdbDeferredHookSet([] { deferredHookCalls_f++; });
    SwitchKitTestAuQueueFull(true);
    In(0, 1, EthFrame(STATION_B, STATION_A));
    SwitchKitTestAuQueueFull(false);
    switchKitPathCountersT counters{};
    ASSERT_EQ(SwitchKitPathCountersGet(0, &counters), GT_OK);
    EXPECT_EQ(counters.auDropped, 1u);
    EXPECT_EQ(deferredHookCalls_f, 1);
    EXPECT_EQ(gfdbDeferredRequestCount(), 1u);
    uint32_t index = 0;
    EXPECT_EQ(gtLkupMacEntry(1, STATION_A.data(), &index), GT_NO_MORE);
    EXPECT_EQ(gfdbDeferredRequestTake(), 0);
    EXPECT_EQ(gfdbDeferredRequestCount(), 0u);
    EXPECT_EQ(gtLkupMacEntry(1, STATION_A.data(), &index), GT_OK);
    EXPECT_EQ(gfdbDeferredRequestTake(), 0) << "nothing waits";

    for (uint32_t i = 0; i < GT_FDB_DEFERRED_SLOTS; i++) {
        ASSERT_EQ(gfdbDeferredRequestAdd(0), GT_OK);
    }
    EXPECT_EQ(gfdbDeferredRequestAdd(0), GT_FAIL);
    EXPECT_EQ(deferredHookCalls_f, 12);
    EXPECT_EQ(gfdbDeferredRequestTake(), 0);
    EXPECT_EQ(gfdbDeferredRequestCount(), GT_FDB_DEFERRED_SLOTS - 1);
}

TEST_F(SwitchKitFdb, AMoveWhoseUpdateWasLostIsReportedAgainByTheCatchUp)
{
    In(0, 1, EthFrame(STATION_B, STATION_A));
    for (const switchKitAuMessageT &m : SwitchKitTestAuMessagesTake())
        ASSERT_EQ(gfdbAuMsgProcess(&m), GT_OK);
    gfdbMacDbRecordT record{};
    ASSERT_EQ(gfdbMacDbLookup(1, STATION_A.data(), &record), GT_OK);
    ASSERT_EQ(record.destination, PortWord(0, 1));
    SwitchKitTestAuQueueFull(true);
    In(0, 2, EthFrame(STATION_B, STATION_A));
    SwitchKitTestAuQueueFull(false);
    ASSERT_EQ(gfdbDeferredRequestTake(), 0);
    std::vector<switchKitAuMessageT> au = SwitchKitTestAuMessagesTake();
    ASSERT_EQ(au.size(), 1u) << "the lost move, and no word of the entries that did not move";
    EXPECT_EQ(au[0].kind, switchKitAuKindT::NA);
    EXPECT_TRUE(au[0].entryFound);
    EXPECT_EQ(au[0].mac, STATION_A);
    EXPECT_EQ(au[0].portOrTrunk, 2);
    ASSERT_EQ(gfdbAuMsgProcess(&au[0]), GT_OK);
    ASSERT_EQ(gfdbMacDbLookup(1, STATION_A.data(), &record), GT_OK);
    EXPECT_EQ(record.destination, PortWord(0, 2));
    ASSERT_EQ(gfdbDeferredRequestAdd(0), GT_OK);
    ASSERT_EQ(gfdbDeferredRequestTake(), 0);
    EXPECT_TRUE(SwitchKitTestAuMessagesTake().empty()) << "in step: nothing to report";

    // Back to port 1 with the queue full through the catch-up too: the
    // database takes the table's port, and no request is left to chase it.
    SwitchKitTestAuQueueFull(true);
    In(0, 1, EthFrame(STATION_B, STATION_A));
    ASSERT_EQ(gfdbDeferredRequestTake(), 0);
    SwitchKitTestAuQueueFull(false);
    EXPECT_EQ(gfdbDeferredRequestCount(), 0u);
    ASSERT_EQ(gfdbMacDbLookup(1, STATION_A.data(), &record), GT_OK);
    EXPECT_EQ(record.destination, PortWord(0, 1));
    EXPECT_TRUE(SwitchKitTestAuMessagesTake().empty());
}

TEST_F(SwitchKitFdb, SharedVlanLearningFindsAStationInAnyVlan)
{
    uint32_t members[] = {PortWord(0, 1), PortWord(0, 2)};
    ASSERT_EQ(gvlnSetVlanPorts(9, members, 2, nullptr, 0), GT_OK);
    gtMacEntryT keep = Entry(STATION_B, 9, PortWord(0, 2));
    ASSERT_EQ(gfdbAddMacEntry(&keep, 1), GT_OK);
    In(0, 1, EthFrame(STATION_B, STATION_A));  // learnt on VLAN 1
    SwitchKitTestFramesTake();
    ASSERT_EQ(gfdbSetMacVlMode(0), GT_OK);
    std::array<uint32_t, 4> words{};
    uint32_t index = 0;
    EXPECT_FALSE(SwitchKitTestFdbRead(1, STATION_A, &words, &index)) << "dynamic entries go";
    EXPECT_TRUE(SwitchKitTestFdbRead(1, STATION_B, &words, &index)) << "static ones stay";
    In(0, 1, EthFrame(STATION_B, STATION_A));
    EXPECT_EQ(OutPorts(SwitchKitTestFramesTake()), (portSetT{{0, 2}}));
    EXPECT_EQ(gfdbSetMacVlMode(2), GT_BAD_PARAM);
}

}  // namespace

TEST_F(SwitchKitFdb, KitCallsAreLoggedInOrderAndANamedOneCanBeFaulted)
{
    SwitchKitCallLogClear();
    gtMacEntryT entry = Entry(STATION_A, 1, PortWord(1, 4));
    ASSERT_EQ(gfdbAddMacEntry(&entry, 1), GT_OK);
    ASSERT_EQ(gvlnSetPvid(PortWord(0, 2), 1), GT_OK);
    ASSERT_EQ(gstpSetPortState(PortWord(0, 2), 0, GT_STP_BLOCKING), GT_OK);
    uint32_t up = 0;
    ASSERT_EQ(gprtGetLinkStatus(PortWord(0, 2), &up), GT_OK);
    uint32_t wasStatic = 0;
    ASSERT_EQ(gtFdbDelMacEntry(1, STATION_B.data(), &wasStatic, 1), GT_NO_MORE);
    std::array<uint8_t, 16> codes{};
    codes[0] = SWITCHKIT_PORT_CODE_TAGGED << 2;  // port 1 tagged
    gvlnKitFlagsT flags{0, 1, 1, 0};
    ASSERT_EQ(coreVlanEntryWrite(20, 0, codes.data(), &flags, 0), GT_OK);

    const std::vector<switchKitCallT> log = SwitchKitCallLogGet();
    ASSERT_EQ(log.size(), 6u);
    struct caseT {
        const char *name;
        std::vector<uint32_t> args;
        GT_STATUS status;
    } cases[] = {
        {"gfdbAddMacEntry", {1}, GT_OK},
        {"gvlnSetPvid", {PortWord(0, 2), 1}, GT_OK},
        {"gstpSetPortState", {PortWord(0, 2), 0, GT_STP_BLOCKING}, GT_OK},
        {"gprtGetLinkStatus", {PortWord(0, 2)}, GT_OK},
        {"gtFdbDelMacEntry", {1, 1}, GT_NO_MORE},
        {"coreVlanEntryWrite", {20, 0, 0, 0, 1, 1, 0}, GT_OK},
    };
    for (size_t i = 0; i < log.size(); i++) {
        EXPECT_EQ(log[i].name, cases[i].name) << i;
        EXPECT_EQ(log[i].args, cases[i].args) << cases[i].name;
        EXPECT_EQ(log[i].status, cases[i].status) << cases[i].name;
    }
    EXPECT_EQ(log[0].record, std::vector<uint8_t>(reinterpret_cast<const uint8_t *>(&entry),
                                                  reinterpret_cast<const uint8_t *>(&entry + 1)));
    EXPECT_EQ(log[4].record, std::vector<uint8_t>(STATION_B.begin(), STATION_B.end()));
    EXPECT_EQ(log[5].record, std::vector<uint8_t>(codes.begin(), codes.end()));

    // A faulted call answers its status without acting, and is logged so.
    SwitchKitCallFaultSet("gfdbAddMacEntry", GT_NO_RESOURCE);
    gtMacEntryT other = Entry(STATION_B, 1, PortWord(0, 3));
    EXPECT_EQ(gfdbAddMacEntry(&other, 1), GT_NO_RESOURCE);
    gfdbMacDbRecordT record{};
    EXPECT_EQ(gfdbMacDbLookup(1, STATION_B.data(), &record), GT_NO_MORE);
    EXPECT_EQ(gfdbMacDbLookup(1, STATION_A.data(), &record), GT_OK) << "other calls are untouched";
    SwitchKitCallFaultsClear();
    EXPECT_EQ(gfdbAddMacEntry(&other, 1), GT_OK);
    const std::vector<std::string> names = SwitchKitCallNamesGet();
    const std::vector<std::string> tail(names.end() - 4, names.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"gfdbAddMacEntry", "gfdbMacDbLookup", "gfdbMacDbLookup",
                                              "gfdbAddMacEntry"}));
    EXPECT_EQ(SwitchKitCallLogGet()[6].status, GT_NO_RESOURCE);
}
