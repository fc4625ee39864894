// What the receive path and the data path hand to dense mode: the records
// a message or a packet makes and keeps (a State Refresh learns its (S,G),
// a Prune between two other routers makes the records only to look up the
// source's RPF and leaves nothing behind when it does not concern this
// router), the State Refresh TTL taken from a directly connected source's
// data, and the messages the dense-mode machines answer with.
#include <gtest/gtest.h>

#include "ipgmrout.h"
#include "pim4msg.h"
#include "pim_dm_fixture.h"

namespace {

constexpr uint32_t GROUP_f = 0xEF040404;       // 239.4.4.4
constexpr uint32_t REMOTE_NET_f = 0xC6130100;  // 198.19.1.0/24, behind the upstream neighbour
constexpr uint32_t REMOTE_f = REMOTE_NET_f | 7;

using bytesT = std::vector<uint8_t>;

template <typename buildT>
bytesT bodyOf_f(buildT build)
{
    uint8_t buffer[PIM4_HDR_LEN + 64];
    pim4WriterT writer{};
    pim4WriterInit(&writer, buffer, sizeof buffer);
    build(&writer);
    return bytesT(buffer + PIM4_HDR_LEN, buffer + PIM4_HDR_LEN + writer.bodyLength);
}

// A Join/Prune of one (S,G) naming `upstream`.
bytesT jpBody_f(uint32_t upstream, uint32_t source, uint32_t group, bool join)
{
    return bodyOf_f([&](pim4WriterT *writer) {
        pim4JPMsgStart(writer, upstream, 210);
        pim4JPGroupAdd(writer, group, 32, join ? 1 : 0);
        if (!join)
            writer->msg[PIM4_HDR_LEN + 10 + 8 + 3] = 1;  // the one source is pruned
        pim4EncSourcePut(writer, source, 0, 32);
    });
}

bytesT refreshBody_f(uint32_t source, uint32_t group, uint32_t originator, uint32_t ttl, uint32_t flags)
{
    pim4StateRefreshT refresh{};
    refresh.group = {group, 32};
    refresh.source = source;
    refresh.originator = originator;
    refresh.preference = 110;
    refresh.metric = 2;
    refresh.maskLength = 32;
    refresh.ttl = ttl;
    refresh.flags = flags;
    refresh.interval = 60;
    return bodyOf_f([&](pim4WriterT *writer) { pim4StateRefreshBuild(writer, &refresh); });
}

class pimDmGlueTest : public pimDmTest {
protected:
    // vlan10 toward the sources behind its neighbours .2 and .3 (.2 the
    // gateway), vlan20 a LAN with the downstream neighbour .2, vlan30 hosts.
    void SetUp() override
    {
        pimDmTest::SetUp();
        up_ = Dense(10);
        lan_ = Dense(20);
        hosts_ = Dense(30);
        for (pim4InterfaceT *pimInt : {up_, lan_, hosts_})
            pimInt->stateRefreshCapable = 1;
        rpf_ = Nbr(up_, Peer(up_, 2));
        other_ = Nbr(up_, Peer(up_, 3));
        down_ = Nbr(lan_, Peer(lan_, 2));
        ASSERT_NE(RouteVia(REMOTE_NET_f, up_, Peer(up_, 2)), nullptr);
        Sent();
        Traced();
    }
    static uint32_t Counts() { return pim4Dm_g.starGCount + pim4Dm_g.sourceCount; }

    pim4InterfaceT *up_ = nullptr;
    pim4InterfaceT *lan_ = nullptr;
    pim4InterfaceT *hosts_ = nullptr;
    pim4NbrT *rpf_ = nullptr;
    pim4NbrT *other_ = nullptr;
    pim4NbrT *down_ = nullptr;
};

TEST_F(pimDmGlueTest, APruneBetweenOtherRoutersLeavesNoRecordsUnlessItNamesRpfPrime)
{
    // Prune(S,G) from .3 to .2, the RPF neighbour: the (S,G) stays for the
    // upstream machine's override.
    Receive(up_, other_->address, PIM4_ALL_PIM_ROUTERS,
            Message(PIM4_TYPE_JOIN_PRUNE, jpBody_f(rpf_->address, REMOTE_f, GROUP_f, false)));
    pim4dmSGT *sg = pim4dmSGFind(REMOTE_f, GROUP_f);
    ASSERT_NE(sg, nullptr);
    EXPECT_EQ(pim4dmRPFPrimeGet(sg), rpf_);

    // From .2 to .3, for another source: not this router's upstream, so what
    // was made for the look-up goes again; the known (S,G) is untouched.
    const uint32_t before = Counts();
    Receive(up_, rpf_->address, PIM4_ALL_PIM_ROUTERS,
            Message(PIM4_TYPE_JOIN_PRUNE, jpBody_f(other_->address, REMOTE_f + 1, GROUP_f + 1, false)));
    EXPECT_EQ(Counts(), before);
    EXPECT_EQ(pim4dmSGFind(REMOTE_f + 1, GROUP_f + 1), nullptr);
    Receive(up_, rpf_->address, PIM4_ALL_PIM_ROUTERS,
            Message(PIM4_TYPE_JOIN_PRUNE, jpBody_f(other_->address, REMOTE_f, GROUP_f, false)));
    EXPECT_EQ(pim4dmSGFind(REMOTE_f, GROUP_f), sg);

    // Joins and Prunes for this router make nothing: an unknown (S,G) ends
    // the message.
    Receive(lan_, down_->address, PIM4_ALL_PIM_ROUTERS,
            Message(PIM4_TYPE_JOIN_PRUNE, jpBody_f(lan_->address, REMOTE_f + 2, GROUP_f, false)));
    Receive(lan_, down_->address, PIM4_ALL_PIM_ROUTERS,
            Message(PIM4_TYPE_JOIN_PRUNE, jpBody_f(lan_->address, REMOTE_f + 2, GROUP_f, true)));
    EXPECT_EQ(pim4dmSGFind(REMOTE_f + 2, GROUP_f), nullptr);
    EXPECT_EQ(Count(lan_, PIM4_CNT_BAD, 3), 0u);
}

TEST_F(pimDmGlueTest, AStateRefreshLearnsItsSGAndOnlyRpfPrimeIsHeardOnTheRpfInterface)
{
    Receive(up_, other_->address, PIM4_ALL_PIM_ROUTERS,
            Message(PIM4_TYPE_STATE_REFRESH, refreshBody_f(REMOTE_f, GROUP_f, REMOTE_f, 8, 0)));
    EXPECT_NE(pim4dmSGFind(REMOTE_f, GROUP_f), nullptr) << "made before the reverse-path check";
    EXPECT_TRUE(Has(Traced(), "PIM4 drop State Refresh on RPF int to Src BUT not from RPF nbr to Src"));
    EXPECT_EQ(Count(up_, PIM4_CNT_BAD, 8), 1u);

    Receive(lan_, down_->address, PIM4_ALL_PIM_ROUTERS,
            Message(PIM4_TYPE_STATE_REFRESH, refreshBody_f(REMOTE_f, GROUP_f, REMOTE_f, 8, 0)));
    EXPECT_TRUE(Has(Traced(), "PIM4 Rx State Refresh not on RPF int to Src"));
    EXPECT_TRUE(SentOfType(PIM4_TYPE_STATE_REFRESH).empty()) << "forwarded only from RPF'(S,G)";

    Receive(up_, rpf_->address, PIM4_ALL_PIM_ROUTERS,
            Message(PIM4_TYPE_STATE_REFRESH, refreshBody_f(REMOTE_f, GROUP_f + 1, REMOTE_f, 0, 0)));
    EXPECT_TRUE(Has(Traced(), "PIM4 drop State Refresh TTL(SRM) == 0"));
    EXPECT_EQ(Count(up_, PIM4_CNT_BAD, 8), 2u);

    // An interface that cannot take State Refresh still learns the (S,G).
    hosts_->stateRefreshCapable = 0;
    Receive(up_, rpf_->address, PIM4_ALL_PIM_ROUTERS,
            Message(PIM4_TYPE_STATE_REFRESH, refreshBody_f(REMOTE_f, GROUP_f + 2, REMOTE_f, 8, 0)));
    up_->stateRefreshCapable = 0;
    Receive(up_, rpf_->address, PIM4_ALL_PIM_ROUTERS,
            Message(PIM4_TYPE_STATE_REFRESH, refreshBody_f(REMOTE_f, GROUP_f + 3, REMOTE_f, 8, 0)));
    EXPECT_NE(pim4dmSGFind(REMOTE_f, GROUP_f + 3), nullptr);
    EXPECT_EQ(Count(up_, PIM4_CNT_BAD, 8), 3u);
}

TEST_F(pimDmGlueTest, DataOfADirectlyConnectedSourceGivesTheStateRefreshItsTtl)
{
    const uint32_t host = Peer(hosts_, 9);
    Data(hosts_, host, GROUP_f);
    pim4dmSGT *sg = pim4dmSGFind(host, GROUP_f);
    ASSERT_NE(sg, nullptr);
    EXPECT_EQ(sg->source->directInterface, hosts_);
    EXPECT_EQ(sg->srmTtl, 15u) << "the data's TTL of 16 as IP forwards it";
    EXPECT_TRUE(Has(Traced(), "PIM4dm Rx new data .. "));

    // A source behind a router: the TTL stays as it was.
    Data(up_, REMOTE_f, GROUP_f);
    sg = pim4dmSGFind(REMOTE_f, GROUP_f);
    ASSERT_NE(sg, nullptr);
    EXPECT_EQ(sg->srmTtl, 0u);
}

}  // namespace
