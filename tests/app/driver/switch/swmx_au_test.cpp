// Address updates on a started board 255 over the kit model in step mode:
// controlled learning through the CPU, station moves and their thrash
// check, the query wait, the delete that refills a token, the deferred
// requests, and the bridge MIB's walk of the forwarding database.
#include <array>
#include <cstdio>
#include <cstring>

#include "if_table.h"
#include "ip.h"
#include "ipgarp.h"
#include "pamacint.h"
#include "pssVekAppIntWa.h"
#include "userradint.h"
#include "swiportauth.h"
#include "swistaticlist.h"
#include "swmx_boot_unit.h"
#include "swmxmain.h"
#include "swmxport.h"
#include "switchkit_fdb.h"
#include "switchkit_sdma.h"
#include "switchkit_seam.h"
#include "switchkit_test.h"
#include "utlprint.h"
#include "vlan.h"

namespace {

using macT = std::array<uint8_t, 6>;
constexpr macT A = {0x02, 0, 0, 0, 0, 0x0A};
constexpr macT B = {0x02, 0, 0, 0, 0, 0x0B};
constexpr macT C = {0x02, 0, 0, 0, 0, 0x0C};

// ARP's debug output handle in these tests.
constexpr uint32_t ARP_DEBUG = 0x1F02;

class SwmxAu : public swmxBootTest {
protected:
    void SetUp() override
    {
        swmxBootTest::SetUp();
        Start();
        ASSERT_NE(swmxDevTable[0], nullptr);
        // ARP's deletes by station are seen on its debug output.
        ipArpInit();
        ipArpDebugOutputSet(ARP_DEBUG);
        utlPrintCaptureSet(true);
        utlPrintCaptureTake(ARP_DEBUG);
        switchWork_g = 0;
        swmxGetFdbEntryReset();
    }
    void TearDown() override
    {
        gfdbSetControlledLearning(0);
        ipArpDebugOutputSet(0);
        switchTrunkList_g = nullptr;
        swmxBootTest::TearDown();
    }
    static switchPortT *Port0(uint32_t k) { return switchInstTable_g[0]->dev->ports[k]; }
    static uint32_t PortWord(uint32_t k) { return swmxPortWord(swmxDevTable[0], k); }
    // A message from device 0's port k, taken through the interrupt and the idle entry.
    static void Message(switchKitAuKindT kind, const macT &mac, uint16_t vid, uint8_t k, bool trunk = false)
    {
        switchKitAuMessageT m{};
        m.kind = kind;
        m.device = 0;
        m.mac = mac;
        m.vid = vid;
        m.trunk = trunk;
        m.portOrTrunk = k;
        ASSERT_EQ(SwitchKitDeviceSideGet()->auMessagePush(m), GT_OK);
        Serve();
    }
    // Device 0's interrupt as the dispatch thread takes it, and the idle entry's work.
    static void Serve()
    {
        monoAppIntLock();
        pssVekAppPpIntService(0);
        monoAppIntUnlock();
        for (int pass = 0; pass < 10 && switchWork_g != 0; ++pass)
            switchIdleEntry();
    }
    static bool Lookup(const macT &mac, uint16_t vid, gfdbMacDbRecordT *record)
    {
        return gfdbMacDbLookup(vid, mac.data(), record) == GT_OK;
    }
    static void Entry(const macT &mac, uint16_t vid, uint32_t logicalPort)
    {
        gfdbMacEntryWriteT entry{};
        entry.logicalPort = logicalPort;
        std::memcpy(entry.macAddr, mac.data(), 6);
        entry.vid = vid;
        entry.commands[0] = 1;
        ASSERT_EQ(gfdbMacEntryWrite(&entry), GT_OK);
    }
    switchTrunkT trunk_{};
};

TEST_F(SwmxAu, ControlledLearningWritesEachNewSourceAndKeepsItOnThePort)
{
    ASSERT_EQ(gfdbSetControlledLearning(1), GT_OK);
    switchPortT *port = Port0(0);
    port->learnLimit = 5;
    port->relearn = 0;
    const uint32_t before = swmxDevTable[0]->intrCounters[SWMX_INTR_ADDRESS_LEARN];
    for (const macT &mac : {A, B, C})
        Message(switchKitAuKindT::NA, mac, 1, 0);
    EXPECT_GE(swmxDevTable[0]->intrCounters[SWMX_INTR_ADDRESS_LEARN], before + 3);
    for (const macT &mac : {A, B, C}) {
        gfdbMacDbRecordT record{};
        ASSERT_TRUE(Lookup(mac, 1, &record));
        EXPECT_EQ(record.destination, PortWord(0));
        EXPECT_EQ(record.isStatic, 0u) << "a learnt entry stays dynamic";
    }
    EXPECT_EQ(port->staticListCount, 3u);
    ASSERT_NE(port->staticList, nullptr);
    EXPECT_EQ(std::memcmp(port->staticList->mac, A.data(), 6), 0);
    EXPECT_EQ(port->learnedCount, 3u);
}

TEST_F(SwmxAu, ATrunkMembersSourceIsWrittenWithTheTrunk)
{
    trunk_.tgid = 3;
    switchPortT *port = Port0(1);
    port->learnLimit = 5;
    port->trunkMember = 1;
    port->trunk = &trunk_;
    Message(switchKitAuKindT::NA, A, 1, 1);
    gfdbMacDbRecordT record{};
    ASSERT_TRUE(Lookup(A, 1, &record));
    EXPECT_EQ(record.destination, 0x80000003u);
    port->trunkMember = 0;
    port->trunk = nullptr;
}

TEST_F(SwmxAu, AStationMoveIsReportedOnceAndTheThrashCheckCanRefuseIt)
{
    Entry(A, 1, PortWord(0));
    Message(switchKitAuKindT::NA, A, 1, 0);
    EXPECT_EQ(utlPrintCaptureTake(ARP_DEBUG), "") << "not moved";
    Message(switchKitAuKindT::NA, A, 1, 2);
    EXPECT_EQ(utlPrintCaptureTake(ARP_DEBUG), "\r\nipArpDeleteByMacAndVlan():\r\n    macAddrIn = 02-00-00-00-00-0a, vidIn = 1\r\n");
    gfdbMacDbRecordT record{};
    ASSERT_TRUE(Lookup(A, 1, &record));
    EXPECT_EQ(record.destination, PortWord(2));
    // Tokens used up: the move back is refused and the entry stays.
    swmxThrashTokens_g[record.index] = 0;
    Message(switchKitAuKindT::NA, A, 1, 0);
    ASSERT_TRUE(Lookup(A, 1, &record));
    EXPECT_EQ(record.destination, PortWord(2));
    EXPECT_EQ(utlPrintCaptureTake(ARP_DEBUG), "");
}

// A station that flaps between two ports faster than its thrash tokens
// allow, as it does while a loop is still open, and then stays on one: the
// chip, the database and ARP end up on the port its frames come from.
TEST_F(SwmxAu, AStationThatOutrunsItsThrashTokensEndsUpWhereItsFramesComeFrom)
{
    for (uint8_t k : {0, 2})
        ASSERT_EQ(SwitchKitPortLinkSet(0, k, true), GT_OK);
    std::vector<uint8_t> frame(60, 0);
    std::fill_n(frame.begin(), 6, 0xFF);
    std::copy(A.begin(), A.end(), frame.begin() + 6);
    frame[12] = 0x88;
    frame[13] = 0xB5;
    const auto wire = [&frame](uint8_t k) {
        ASSERT_EQ(SwitchKitPortFrameIn(0, k, frame.data(), static_cast<uint32_t>(frame.size())), GT_OK);
        SwitchKitTestStep();
        Serve();
    };
    // Where the chip and the database hold A.
    const auto chipPort = [] {
        std::array<uint32_t, 4> words{};
        uint32_t index = 0;
        return SwitchKitTestFdbRead(1, A, &words, &index) ? words[2] >> 8 & 0x3F : 0xFFu;
    };
    const auto databasePort = [] {
        gfdbMacDbRecordT record{};
        return Lookup(A, 1, &record) ? record.destination : 0xFFFFFFFFu;
    };
    wire(0);
    ASSERT_EQ(databasePort(), PortWord(0)) << "the chip learns A";
    for (uint32_t move = 0; move <= switchThrashLimitGet(); ++move)
        wire(move % 2 == 0 ? 2 : 0);
    // Every token spent: the last move (to port 2) was refused.
    ASSERT_EQ(databasePort(), PortWord(0));
    utlPrintCaptureTake(ARP_DEBUG);
    for (int again = 0; again < 3; ++again)
        wire(2);
    EXPECT_EQ(chipPort(), 0u) << "the chip keeps A where the database has it while the move is refused";
    EXPECT_EQ(databasePort(), PortWord(0));
    swmxThrashTokensRefill();
    wire(2);
    EXPECT_EQ(databasePort(), PortWord(2)) << "with tokens again, A's next frame moves it";
    EXPECT_EQ(chipPort(), 2u);
    EXPECT_EQ(utlPrintCaptureTake(ARP_DEBUG),
              "\r\nipArpDeleteByMacAndVlan():\r\n    macAddrIn = 02-00-00-00-00-0a, vidIn = 1\r\n");
}

TEST_F(SwmxAu, AnAgedMessageWithAgeingOffIsDropped)
{
    Entry(B, 1, PortWord(3));
    const uint32_t saved = switchSettings_g.ageingEnabled;
    switchSettings_g.ageingEnabled = 0;
    Message(switchKitAuKindT::AA, B, 1, 3);
    gfdbMacDbRecordT record{};
    EXPECT_TRUE(Lookup(B, 1, &record));
    switchSettings_g.ageingEnabled = 1;
    Message(switchKitAuKindT::AA, B, 1, 3);
    EXPECT_FALSE(Lookup(B, 1, &record));
    switchSettings_g.ageingEnabled = saved;
}

TEST_F(SwmxAu, TheQueryWaitGivesUpAfterAHundredTriesAndSeesAReply)
{
    EXPECT_EQ(pssVekAuQueryWait(0), GT_FAIL);
    Entry(C, 1, PortWord(4));
    ASSERT_EQ(gfdbQueryMacEntry(0, 1, C.data()), GT_OK);
    EXPECT_EQ(pssVekAuQueryWait(0), GT_OK);
}

TEST_F(SwmxAu, ADeleteThroughTheDatabaseRefillsItsToken)
{
    Entry(A, 1, PortWord(0));
    gfdbMacDbRecordT record{};
    ASSERT_TRUE(Lookup(A, 1, &record));
    swmxThrashTokens_g[record.index] = 1;
    switchTrace_g.flags = SWITCH_TRACE_ENABLE;
    switchTraceFilterSet("all", 3);
    Console();
    uint32_t wasStatic = 0;
    ASSERT_EQ(gtFdbDelMacEntry(1, A.data(), &wasStatic, 1), GT_OK);
    EXPECT_EQ(swmxThrashTokens_g[record.index], switchThrashLimitGet());
    EXPECT_NE(Console().find("gtFdbDelMacEntry - resetting swmxThrashlimitTokens index " +
                             std::to_string(record.index) + "\r\n"),
              std::string::npos);
    switchTrace_g.flags = 0;
}

TEST_F(SwmxAu, OneHandlingOfTheWorkBitTakesEveryWaitingRequest)
{
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(gfdbDeferredRequestAdd(0), GT_OK);
    EXPECT_EQ(switchWork_g & SWITCH_WORK_CHIP_DEFERRED, SWITCH_WORK_CHIP_DEFERRED);
    switchIdleEntry();
    EXPECT_EQ(gfdbDeferredRequestCount(), 0u);
    for (uint32_t i = 0; i < GT_FDB_DEFERRED_SLOTS; ++i)
        ASSERT_EQ(gfdbDeferredRequestAdd(0), GT_OK);
    EXPECT_EQ(gfdbDeferredRequestAdd(0), GT_FAIL) << "an eleventh request fails";
    switchIdleEntry();
    EXPECT_EQ(gfdbDeferredRequestCount(), 0u);
}

TEST_F(SwmxAu, TheBridgeWalkFindsMacsInAnyVlanAndNamesNoPortForAnUnresolvedTrunk)
{
    Entry(A, 1, PortWord(0));
    Entry(B, 5, PortWord(2));
    Entry(C, 7, SWMX_TRUNK_WORD | 3);
    macT mac = B;
    absPortNumT port = 0;
    uint16_t vid = 0;
    uint32_t status = 0;
    ASSERT_EQ(swmxGetFdbEntry(SWMX_FDB_GET_EXACT, mac.data(), &port, &vid, &status), 0)
        << "a MAC learnt outside the remembered VLAN";
    EXPECT_EQ(vid, 5u);
    EXPECT_EQ(port, switchInstTable_g[0]->absPort[2]);
    mac = C;
    EXPECT_EQ(swmxGetFdbEntry(SWMX_FDB_GET_EXACT, mac.data(), &port, &vid, &status), -2) << "no such trunk";
    EXPECT_EQ(port, SWITCH_PORT_NONE);
    trunk_.tgid = 3;
    switchTrunkList_g = utlListCreate(2, nullptr, nullptr);
    utlListAddTail(switchTrunkList_g, reinterpret_cast<uintptr_t>(&trunk_));
    EXPECT_EQ(swmxGetFdbEntry(SWMX_FDB_GET_EXACT, mac.data(), &port, &vid, &status), -2) << "a trunk without master";
    EXPECT_EQ(port, SWITCH_PORT_NONE);
    EXPECT_EQ(swmxGetFdbEntry(9, mac.data(), &port, &vid, &status), -200);
    constexpr macT CPU = {0x02, 0, 0, 0, 0, 0x0D};
    Entry(CPU, 1, PortWord(63));
    mac = CPU;
    ASSERT_EQ(swmxGetFdbEntry(SWMX_FDB_GET_EXACT, mac.data(), &port, &vid, &status), 0);
    EXPECT_EQ(port, 63u) << "an entry towards the CPU";
    // The whole table in the kit's order, across VLANs.
    std::vector<uint16_t> vids;
    macT walk{};
    int32_t result = swmxGetFdbEntry(SWMX_FDB_GET_FIRST, walk.data(), &port, &vid, &status);
    for (int steps = 0; steps < 20 && (result == 0 || result == -2); ++steps) {
        vids.push_back(vid);
        result = swmxGetFdbEntry(SWMX_FDB_GET_NEXT, walk.data(), &port, &vid, &status);
    }
    std::vector<uint16_t> expected;
    for (uint16_t v : vids)
        if (v == 5 || v == 7)
            expected.push_back(v);
    EXPECT_EQ(expected, (std::vector<uint16_t>{5, 7}));
    EXPECT_EQ(vids.size(), 4u) << "two entries in VLAN 1, one in 5, one in 7";
}

TEST_F(SwmxAu, ANewSourceOnALockedPortIsAnIntrusionThatCanTakeThePortDown)
{
    switchPortT *port = Port0(6);
    port->learnLimit = 1;
    port->learnLocked = 1;
    port->intrusionAction = 3;
    port->enabled = 1;
    Message(switchKitAuKindT::NA, B, 1, 6);
    EXPECT_EQ(port->staticListCount, 0u) << "an intruder is not learnt";
    EXPECT_EQ(port->intrusionCount, 1u);
    auto *node = static_cast<const switchPortHashNodeT *>(port->addressHash[(0x02 + 0x0B) & 0xFF]);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->kind, SWITCH_NODE_INTRUSION);
    EXPECT_EQ(std::memcmp(node->mac, B.data(), 6), 0);
    EXPECT_EQ(port->securityDisabled, 1);
    EXPECT_EQ(port->enabled, 0) << "action 3 takes the port down";
    switchPortIntrusionListClear(port);
}

// The chip layer's aged message of a station authorised by MAC-based
// authentication ends that authorisation once the station has no entry
// left on the port in any VLAN; one of a port without it, or of an address
// that is no supplicant, changes nothing. A source a force-authorised port
// passed (no supplicant) gives its authorised slot back when it ages.
TEST_F(SwmxAu, AnAgedMessageEndsAMacBasedAuthorisation)
{
    // Port 3 in VLANs 20 and 30.
    vlanRecordT vlans[2]{};
    for (uint32_t i = 0; i < 2; ++i) {
        vlans[i].vid = 20 + 10 * i;
        std::snprintf(vlans[i].name, sizeof vlans[i].name, "vlan%u", vlans[i].vid);
        switchPortMapAddPort(&vlans[i].taggedPorts, Port0(3)->absPort);
        vlanListAdd(&vlans[i]);
    }
    radiusInit();
    radiusAMInit();
    pamacModule_g = pamacModuleT{};
    pamacInit();
    ASSERT_EQ(pamacSystemAuthControlSet(1), 1u);
    uint32_t ifIndex = 0;
    ASSERT_EQ(switchPortGetIfIndex(Port0(3)->absPort, &ifIndex), 1u);
    ifOperStatusSet(ifIndex, 1);
    pamacPortT *port = pamacPortFind(ifIndex);
    ASSERT_NE(port, nullptr);
    port->enabled = 1;
    port->configuredControl = PA_CONTROL_AUTO;
    pamacSuppT *supp = pamacSuppCreate(port, B.data(), 1);
    ASSERT_NE(supp, nullptr);
    // As the machines leave an accepted supplicant.
    supp->authPaeState = PAMAC_AUTH_AUTHENTICATED;
    supp->backendState = PAMAC_BACKEND_IDLE;
    supp->portMode = PA_CONTROL_AUTO;
    supp->authPortStatus = PA_STATUS_AUTHORISED;
    port->authorisedCount = 1;

    Entry(C, 1, PortWord(3));
    Message(switchKitAuKindT::AA, C, 1, 3);
    EXPECT_EQ(supp->authPortStatus, PA_STATUS_AUTHORISED) << "another address aged";
    Entry(B, 1, PortWord(4));
    Message(switchKitAuKindT::AA, B, 1, 4);
    EXPECT_EQ(supp->authPortStatus, PA_STATUS_AUTHORISED) << "aged on another port";
    Entry(B, 20, PortWord(3));
    Entry(B, 30, PortWord(3));
    Message(switchKitAuKindT::AA, B, 30, 3);
    EXPECT_EQ(supp->authPortStatus, PA_STATUS_AUTHORISED) << "still behind the port in VLAN 20";
    Message(switchKitAuKindT::AA, B, 20, 3);
    EXPECT_EQ(supp->authPortStatus, PA_STATUS_UNAUTHORISED);
    EXPECT_EQ(supp->authPaeState, PAMAC_AUTH_DISCONNECTED);
    EXPECT_EQ(supp->reason, PA_REASON_AUTH_TIMEOUT);
    EXPECT_EQ(port->authorisedCount, 0u);
    EXPECT_EQ(supp->fdbAged, 0u);

    uint32_t forcedIndex = 0;
    ASSERT_EQ(switchPortGetIfIndex(Port0(5)->absPort, &forcedIndex), 1u);
    ifOperStatusSet(forcedIndex, 1);
    pamacPortT *forced = pamacPortFind(forcedIndex);
    ASSERT_NE(forced, nullptr);
    forced->enabled = 1;
    forced->portControl = PA_CONTROL_FORCE_AUTH;
    const uint8_t unit[6] = {0x02, 0x00, 0x5e, 0x00, 0x53, 0xfe};
    EXPECT_EQ(pamacPacketAllowed(forcedIndex, 1, C.data(), unit), 1u);
    EXPECT_EQ(switchPortAuthMacHeld(Port0(5)->absPort, C.data()), 1u);
    Entry(C, 1, PortWord(5));
    Message(switchKitAuKindT::AA, C, 1, 5);
    EXPECT_EQ(switchPortAuthMacHeld(Port0(5)->absPort, C.data()), 0u);
    EXPECT_EQ(pamacModule_g.suppCount, 1u) << "no supplicant was made for it";
    forced->enabled = 0;

    for (const vlanRecordT &vlan : vlans) {
        const vlanKeyT key = vlanKeyOf(&vlan);
        vlanListFindRemove(&key);
    }
    pamacPortSuppRemoveAll(port);
    pamacSystemAuthControlSet(0);
    while (auto *record = reinterpret_cast<pamacPortT *>(utlListRemoveFirst(pamacModule_g.portList))) {
        utlListDestroy(record->supplicants);
        utlFreeListPut(&pamacModule_g.portFree, record);
    }
    utlListDestroy(pamacModule_g.portList);
    pamacModule_g.ready = 0;
}

}  // namespace
