// MSTP between bridges on the in-process switch: a neighbour's superior
// BPDU (MST from inside or outside the region, RST, Configuration) makes
// its port the CIST root port, and at a region boundary every MSTI follows
// the CIST: the CIST root port is a Master port, the CIST alternate port an
// Alternate port of every MSTI, so the second link to the other region
// discards for every VLAN.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "mstp_unit.h"
#include "mstpbpduint.h"
#include "mstpmachint.h"

namespace {

// The neighbour: priority 0x1000 in the CIST, better than this bridge's
// 0x8000 defaults, and in MSTI 1 too.
constexpr uint8_t PEER_ID[8] = {0x10, 0x00, 0x02, 0x3D, 0xB1, 0x9C, 0x42, 0x00};
constexpr uint32_t MSTI = 1;

class MstpRegion : public mstpUnit {
protected:
    void SetUp() override
    {
        mstpUnit::SetUp();
        ASSERT_EQ(mstpMstiCreate(MSTI, 0x8000), MSTP_CREATE_OK);
        ASSERT_EQ(mstpVlanMapSet(10, MSTI), 1u);
        ASSERT_EQ(mstpEnable(), 1u);
    }
    // The neighbour's BPDU from its port `peerPort` with the designated
    // role: an MST BPDU with a message for MSTI 1 (`region` false: with a
    // configuration name differing in one letter's case), an RST BPDU (36
    // octets) or a Configuration BPDU (35).
    static std::vector<uint8_t> Peer(uint8_t version, uint8_t peerPort, bool region = true)
    {
        const uint32_t size = version == MSTP_VERSION_MSTP ? MSTP_BPDU_MST_BASE_SIZE + MSTP_MSTI_MSG_SIZE
                              : version == MSTP_VERSION_RSTP ? MSTP_BPDU_RST_SIZE
                                                             : MSTP_BPDU_CONFIG_SIZE;
        std::vector<uint8_t> b(size, 0);
        b[MSTP_BPDU_VERSION_AT] = version;
        b[MSTP_BPDU_TYPE_AT] = version == MSTP_VERSION_STP ? MSTP_TYPE_CONFIG : MSTP_TYPE_RST;
        b[MSTP_BPDU_FLAGS_AT] = version == MSTP_VERSION_STP ? 0 : MSTP_FLAG_ROLE_DESIGNATED;
        std::memcpy(&b[MSTP_BPDU_ROOT_AT], PEER_ID, 8);
        std::memcpy(&b[MSTP_BPDU_BRIDGE_AT], PEER_ID, 8);
        b[MSTP_BPDU_PORT_AT] = 0x80;
        b[MSTP_BPDU_PORT_AT + 1] = peerPort;
        b[MSTP_BPDU_MAX_AGE_AT] = 20;
        b[MSTP_BPDU_HELLO_AT] = 2;
        b[MSTP_BPDU_FORWARD_DELAY_AT] = 15;
        if (version != MSTP_VERSION_MSTP)
            return b;
        mstpPut16(&b[MSTP_BPDU_V3_LENGTH_AT], MSTP_V3_LENGTH_BASE + MSTP_MSTI_MSG_SIZE);
        std::memcpy(&b[MSTP_BPDU_CONFIG_ID_AT], &mstpBridge_g.configId, MSTP_BPDU_CONFIG_ID_SIZE);
        if (!region)
            b[MSTP_BPDU_NAME_AT] ^= 0x20;
        std::memcpy(&b[MSTP_BPDU_CIST_BRIDGE_AT], PEER_ID, 8);
        b[MSTP_BPDU_HOPS_AT] = 20;
        uint8_t *msg = &b[MSTP_BPDU_MSTI_AT];
        msg[MSTP_MSG_FLAGS_AT] = MSTP_FLAG_ROLE_DESIGNATED;
        std::memcpy(msg + MSTP_MSG_ROOT_AT, PEER_ID, 8);
        mstpPut16(msg + MSTP_MSG_ROOT_AT, 0x1000 | MSTI);
        msg[MSTP_MSG_BRIDGE_PRIORITY_AT] = 0x80;
        msg[MSTP_MSG_PORT_PRIORITY_AT] = 0x80;
        msg[MSTP_MSG_HOPS_AT] = 20;
        return b;
    }
    static const mstpTreePortVarsT &Vars(uint32_t tree, uint32_t display)
    {
        return *mstpTreePortVarsGet(tree, Port(display));
    }
    static bool RootIsPeer(uint32_t tree)
    {
        const mstpPriorityVectorT &root = mstpTreeGet(tree)->rootPriority;
        const mstpBridgeIdT &id = tree == MSTP_CIST_ID ? root.rootId : root.regionalRootId;
        return std::memcmp(id.mac, PEER_ID + 2, 6) == 0;
    }
};

TEST_F(MstpRegion, ASuperiorBpduOfAnyKindMakesItsPortTheCistRootPort)
{
    struct caseT {
        const char *what;
        uint8_t version;
        bool region;
        uint32_t mstiRole;  // port 1's role in MSTI 1
        bool mstiRootIsPeer;
    };
    const caseT cases[] = {
        {"MST BPDU, same region", MSTP_VERSION_MSTP, true, MSTP_ROLE_ROOT, true},
        {"MST BPDU, other region", MSTP_VERSION_MSTP, false, MSTP_ROLE_MASTER, false},
        {"RST BPDU", MSTP_VERSION_RSTP, true, MSTP_ROLE_MASTER, false},
        {"Configuration BPDU", MSTP_VERSION_STP, true, MSTP_ROLE_MASTER, false},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(RootIsPeer(MSTP_CIST_ID), false);
        Inject(1, Peer(c.version, 1, c.region));
        EXPECT_TRUE(RootIsPeer(MSTP_CIST_ID));
        EXPECT_EQ(mstpTreeGet(MSTP_CIST_ID)->rootPortId, Vars(MSTP_CIST_ID, 1).portId);
        EXPECT_EQ(Vars(MSTP_CIST_ID, 1).infoIs, MSTP_INFO_RECEIVED);
        EXPECT_EQ(Vars(MSTP_CIST_ID, 1).role, MSTP_ROLE_ROOT);
        EXPECT_EQ(Vars(MSTI, 1).selectedRole, c.mstiRole);
        EXPECT_EQ(RootIsPeer(MSTI), c.mstiRootIsPeer);
        // Back to the bridge alone for the next case.
        mstpDisable();
        ASSERT_EQ(mstpEnable(), 1u);
    }
}

// The neighbour of another region on two links: one root port, and the
// other link's port an Alternate port that discards in the CIST and in
// MSTI 1, as the CIST decides.
TEST_F(MstpRegion, AtTheRegionBoundaryEveryMstiFollowsTheCist)
{
    Inject(1, Peer(MSTP_VERSION_MSTP, 1, false));
    Inject(2, Peer(MSTP_VERSION_MSTP, 2, false));
    EXPECT_EQ(Vars(MSTP_CIST_ID, 1).role, MSTP_ROLE_ROOT);
    EXPECT_EQ(Vars(MSTP_CIST_ID, 2).role, MSTP_ROLE_ALTERNATE);
    EXPECT_EQ(Vars(MSTI, 1).role, MSTP_ROLE_MASTER);
    EXPECT_EQ(Vars(MSTI, 2).role, MSTP_ROLE_ALTERNATE);
    for (uint32_t tree : {MSTP_CIST_ID, MSTI}) {
        EXPECT_EQ(Vars(tree, 2).forwarding, 0u) << tree;
        EXPECT_EQ(Vars(tree, 2).learning, 0u) << tree;
    }
}

}  // namespace
