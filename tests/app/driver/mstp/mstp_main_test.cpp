// MSTP's records and start-up: port identifiers, default path costs, the
// octet-string order of vectors, the state a unit starts in, the VID map
// with its digest, the VID list text and the configuration name check.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "garpint.h"
#include "mstp_unit.h"
#include "mstpbpduint.h"
#include "stp.h"

namespace {

TEST(MstpRecords, PortIdentifiersCostsAndVectorOrder)
{
    // Port 5 (the sixth) at priority 128; the low bits of a priority never count.
    EXPECT_EQ(mstpPortIdMake(128, 5), 0x8006);
    EXPECT_EQ(mstpPortIdMake(0x8F, 5), 0x8006);
    EXPECT_EQ(mstpPortIdMake(0, 63), 0x0040);

    const struct {
        uint32_t speed;
        uint32_t cost;
    } costs[] = {{100, 200000}, {1000, 20000}, {10000, 2000}, {10, 2000000}, {0, 2000000}, {2500, 2000000}};
    for (const auto &c : costs)
        EXPECT_EQ(mstpPathCostBySpeed(c.speed), c.cost) << c.speed;

    mstpPriorityVectorT a{};
    mstpPriorityVectorT b{};
    EXPECT_EQ(sizeof(mstpPriorityVectorT), 36u);
    EXPECT_EQ(sizeof(mstpConfigIdT), 51u);
    EXPECT_EQ(mstpVectorCompare(&a, &b, sizeof(a)), 0u);
    mstpPut32(b.externalRootPathCost, 0x100);  // a larger cost is worse
    EXPECT_EQ(mstpVectorCompare(&a, &b, sizeof(a)), 1u);
    EXPECT_EQ(mstpVectorCompare(&b, &a, sizeof(a)), 2u);
    a.rootId.priority[0] = 0x10;  // an earlier octet decides
    EXPECT_EQ(mstpVectorCompare(&a, &b, sizeof(a)), 2u);
    EXPECT_EQ(mstpVectorCompare(&a, &b, 0), 0u);
}

class MstpMain : public mstpUnit {
protected:
    static bool GarpHasPort(const char *name, uint32_t display)
    {
        garpApplicationT *app = garpAppFind(name);
        garpPortT *record = nullptr;
        return app != nullptr && app->ports != nullptr && garpPortFind(app->ports, Port(display), &record) != 0;
    }
    static std::string Digest()
    {
        std::string text;
        char octet[4];
        for (uint8_t value : mstpBridge_g.configId.digest) {
            std::snprintf(octet, sizeof(octet), "%02x", value);
            text += octet;
        }
        return text;
    }
    // The digest of a table as a test builds it, by the BPDU code's routine.
    static std::string DigestOf(const uint16_t *map)
    {
        uint8_t digest[MSTP_DIGEST_SIZE];
        EXPECT_EQ(mstpDigestCompute(map, digest), MSTP_DIGEST_SIZE);
        std::string text;
        char octet[4];
        for (uint8_t value : digest) {
            std::snprintf(octet, sizeof(octet), "%02x", value);
            text += octet;
        }
        return text;
    }
};

TEST_F(MstpMain, AUnitStartsWithTheCistDisabledAndEveryDefault)
{
    EXPECT_EQ(mstpEnabledGet(), 0u);
    EXPECT_EQ(mstpApiMstpEnabledGet(), 0u);
    EXPECT_EQ(mstpForceVersionGet(), 3u);
    EXPECT_EQ(mstpTransmitGateGet(), 1u);
    EXPECT_EQ(mstpRoleSelectionGateGet(), 1u);
    EXPECT_EQ(mstpMstiCount(), 0u);

    // The configuration identifier: the switch MAC as name, revision 0,
    // the digest of the all-CIST table.
    const mstpConfigIdT *id = mstpConfigIdGet();
    EXPECT_EQ(std::string(id->name, strnlen(id->name, MSTP_CONFIG_NAME_SIZE)), "00-11-22-33-44-55");
    EXPECT_EQ(id->formatSelector, 0);
    EXPECT_EQ(mstpGet16(id->revisionLevel), 0);
    EXPECT_EQ(Digest(), "ac36177f50283cd4b83821d8ab26de62");

    // The CIST: its own STP index (the default STP instance has 0), a kit
    // group, a GVRP application holding every port, no root port.
    const mstpTreeT *cist = mstpCistGet();
    EXPECT_EQ(cist->stpIndex, 1u);
    EXPECT_EQ(mstpUnitKit_g, std::vector<std::string>{"create 1"});
    uint32_t tree = 99;
    EXPECT_EQ(mstpStpIndexTreeGet(1, &tree), 1u);
    EXPECT_EQ(tree, 0u);
    EXPECT_EQ(mstpStpIndexTreeGet(0, &tree), 0u);
    EXPECT_TRUE(GarpHasPort("CIST", 1));
    EXPECT_TRUE(GarpHasPort("CIST", 24));
    EXPECT_EQ(cist->rootPortId, MSTP_ROOT_PORT_NONE);
    EXPECT_EQ(mstpGet16(cist->bridgeId.priority), 0x8000);
    EXPECT_EQ(std::memcmp(cist->bridgeId.mac, MAC, 6), 0);
    EXPECT_EQ(mstpVectorCompare(&cist->bridgePriority.regionalRootId, &cist->bridgeId, 8), 0u);
    const mstpTimesT &times = cist->bridgeTimes;
    EXPECT_EQ(times.maxAge, 20);
    EXPECT_EQ(times.forwardDelay, 15);
    EXPECT_EQ(times.helloTime, 2);
    EXPECT_EQ(times.remainingHops, 20);

    // Every port: enabled (its link is up), blocking in the CIST, its
    // identifier from priority 128.
    for (uint32_t display = 1; display <= 24; ++display) {
        const mstpPortT *record = mstpPortGet(Port(display));
        ASSERT_NE(record, nullptr) << display;
        EXPECT_EQ(record->portEnabled, 1u) << display;
        EXPECT_EQ(record->disableReasons, 0u) << display;
        EXPECT_EQ(record->sendRSTP, 1u) << display;
        EXPECT_EQ(record->adminPointToPointMAC, MSTP_P2P_AUTO) << display;
        const mstpTreePortT *cistPort = mstpCistPortGet(Port(display));
        EXPECT_EQ(cistPort->vars.externalState, MSTP_STATE_BLOCKING) << display;
        EXPECT_EQ(cistPort->vars.infoIs, MSTP_INFO_DISABLED) << display;
        EXPECT_EQ(cistPort->vars.rcvdInfo, MSTP_RCVD_OTHER) << display;
        EXPECT_EQ(cistPort->vars.portId, mstpPortIdMake(128, Port(display))) << display;
        EXPECT_EQ(cistPort->vars.debug.output, MSTP_CONSOLE) << display;
    }
    EXPECT_EQ(mstpCistPortGet(5)->vars.portId, 0x8006);
    EXPECT_EQ(mstpPortGet(64), nullptr);
    EXPECT_EQ(mstpTreePortGet(7, Port(1)), nullptr);
}

TEST_F(MstpMain, PathCostsFollowTheSpeedUntilTheUserSetsOne)
{
    // The kit's ports report 10 Mb/s: another speed than the three named.
    EXPECT_EQ(mstpCistPortGet(Port(1))->externalPathCost, 2000000u);
    EXPECT_EQ(mstpCistPortGet(Port(1))->internalPathCost, 2000000u);

    PortSpeed(1, 1000);
    PortSpeed(2, 1000);
    ASSERT_EQ(mstpPortPathCostDefaultsApply(MSTP_CIST_ID, Port(1)), 1u);
    ASSERT_EQ(mstpMstiCreate(3, 0x8000), MSTP_CREATE_OK);
    for (uint32_t tree : {0u, 3u})
        EXPECT_EQ(mstpTreePortGet(tree, Port(1))->internalPathCost, 20000u) << tree;
    EXPECT_EQ(mstpCistPortGet(Port(1))->externalPathCost, 20000u);

    // A user's cost stays through a speed change; cost 0 returns to the default.
    ASSERT_EQ(mstpTreePortPathCostSet(3, Port(2), 5000, 1), 1u);
    ASSERT_EQ(mstpCistPortExtPathCostSet(Port(2), 7000, 1), 1u);
    EXPECT_EQ(mstpTreePortPathCostFlagsGet(3, Port(2)), MSTP_COST_INTERNAL_USER);
    EXPECT_EQ(mstpTreePortPathCostFlagsGet(0, Port(2)), MSTP_COST_EXTERNAL_USER);
    PortSpeed(2, 100);
    for (uint32_t tree : {0u, 3u})
        mstpPortPathCostDefaultsApply(tree, Port(2));
    EXPECT_EQ(mstpTreePortGet(3, Port(2))->internalPathCost, 5000u);
    EXPECT_EQ(mstpCistPortGet(Port(2))->internalPathCost, 200000u);
    EXPECT_EQ(mstpCistPortGet(Port(2))->externalPathCost, 7000u);
    ASSERT_EQ(mstpTreePortPathCostSet(3, Port(2), 0, 1), 1u);
    ASSERT_EQ(mstpCistPortExtPathCostSet(Port(2), 0, 1), 1u);
    EXPECT_EQ(mstpTreePortGet(3, Port(2))->internalPathCost, 200000u);
    EXPECT_EQ(mstpCistPortGet(Port(2))->externalPathCost, 200000u);
    EXPECT_EQ(mstpTreePortPathCostFlagsGet(3, Port(2)), 0u);
    EXPECT_EQ(mstpTreePortPathCostFlagsGet(0, Port(2)), 0u);
    EXPECT_EQ(mstpTreePortPathCostSet(4, Port(2), 10, 1), 0u);  // no MSTI 4
}

TEST_F(MstpMain, TheVidMapStopsAtABadVidAndItsDigestDescribesTheMapAsItStands)
{
    const uint32_t vids[] = {10, 20, 4095, 30};
    EXPECT_EQ(mstpVlanMapListSet(vids, 4, 3), 0u);
    EXPECT_EQ(mstpVlanMapGet(10), 3u);
    EXPECT_EQ(mstpVlanMapGet(20), 3u);
    EXPECT_EQ(mstpVlanMapGet(30), 0u);
    EXPECT_EQ(mstpVlanMapGet(4095), 0u);
    uint16_t expected[MSTP_VLAN_MAP_SIZE] = {};
    expected[10] = 3;
    expected[20] = 3;
    EXPECT_EQ(Digest(), DigestOf(expected));
    EXPECT_NE(Digest(), "ac36177f50283cd4b83821d8ab26de62");

    // VID 0 and 4095 are never mapped.
    EXPECT_EQ(mstpVlanMapSet(0, 3), 0u);
    EXPECT_EQ(mstpVlanMapSet(4095, 3), 0u);
    EXPECT_EQ(mstpVlanMap_g[0], 0);
    EXPECT_EQ(mstpVlanMap_g[4095], 0);

    // The queries over the map.
    EXPECT_EQ(mstpVlanMapIsMapped(10, 3), 1u);
    EXPECT_EQ(mstpVlanMapIsMapped(30, 3), 0u);
    EXPECT_EQ(mstpVlanMapNextGet(3, 0), 10u);
    EXPECT_EQ(mstpVlanMapNextGet(3, 10), 20u);
    EXPECT_EQ(mstpVlanMapNextGet(3, 20), 0u);
    EXPECT_EQ(mstpVlanMapMstiUnused(3), 0u);
    EXPECT_EQ(mstpVlanMapMstiUnused(4), 1u);
    EXPECT_EQ(mstpVlanMapOnlyOrNone(3), 1u);
    mstpVlanMapSet(30, 4);
    EXPECT_EQ(mstpVlanMapOnlyOrNone(3), 0u);
    EXPECT_EQ(mstpVlanMapAllEqual(3), 0u);
    mstpVlanMapAllSet(5);
    EXPECT_EQ(mstpVlanMapAllEqual(5), 1u);
    EXPECT_EQ(mstpVlanMap_g[4095], 0);
    mstpVlanMapMstiClear(5);
    EXPECT_EQ(mstpVlanMapAllEqual(0), 1u);
    EXPECT_EQ(Digest(), "ac36177f50283cd4b83821d8ab26de62");
}

TEST_F(MstpMain, AnMstisVidsReadAsRunsAndSingles)
{
    for (uint32_t vid : {1u, 2u, 3u, 7u, 9u, 10u, 4094u})
        mstpVlanMapSet(vid, 2);
    char text[64];
    EXPECT_EQ(mstpVlanListFormat(2, text, sizeof(text)), 1u);
    EXPECT_STREQ(text, "1-3,7,9-10,4094");
    EXPECT_EQ(mstpVlanListFormat(6, text, sizeof(text)), 1u);
    EXPECT_STREQ(text, "");
    // A buffer too small holds nothing rather than a cut list.
    char small[8];
    EXPECT_EQ(mstpVlanListFormat(2, small, sizeof(small)), 0u);
    EXPECT_STREQ(small, "");
    mstpVlanMapAllSet(2);
    EXPECT_EQ(mstpVlanListFormat(2, text, sizeof(text)), 1u);
    EXPECT_STREQ(text, "1-4094");
}

TEST_F(MstpMain, ConfigurationNamesUpTo32CharactersOfLettersDigitsAndDashes)
{
    const struct {
        const char *name;
        uint32_t valid;
    } cases[] = {
        {"", 0},
        {"region-1_A", 1},
        {"a b", 0},
        {"ab ", 1},  // the last character is not tested
        {"12345678901234567890123456789012", 1},
        {"123456789012345678901234567890123", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(mstpConfigNameCheck(c.name), c.valid) << '"' << c.name << '"';

    // Stored NUL-padded, at most 32 octets.
    mstpConfigNameSet("Lab");
    EXPECT_EQ(std::memcmp(mstpConfigIdGet()->name, "Lab\0\0", 5), 0);
    mstpConfigNameSet("123456789012345678901234567890123");
    EXPECT_EQ(std::memcmp(mstpConfigIdGet()->name, "12345678901234567890123456789012", 32), 0);
    EXPECT_EQ(mstpConfigIdGet()->revisionLevel[0], 0);  // the next field is untouched
}

}  // namespace
