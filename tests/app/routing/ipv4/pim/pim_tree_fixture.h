// The sparse-mode tree over the PIM fixture: an upstream interface vlan10
// with the neighbour toward the RP and the sources, a downstream interface
// vlan20, a static RP reached through that neighbour, and Join/Prune
// messages built entry by entry and read back from what the router sent.
#pragma once

#include <vector>

#include "ipgip.h"
#include "ipgroute.h"
#include "pim4bsr.h"
#include "pim4sm.h"
#include "pim_fixture.h"

// One source of a Join/Prune group: its address and its W and R flags.
struct jpSourceT {
    uint32_t address;
    uint32_t flags;  // PIM4_SRC_FLAG_W / _R (S is added)
};
struct jpGroupT {
    uint32_t group;
    uint32_t maskLength;
    std::vector<jpSourceT> joined;
    std::vector<jpSourceT> pruned;
};
// What a sent Join/Prune held.
struct jpEntryT {
    uint32_t group;
    uint32_t maskLength;
    uint32_t source;
    uint32_t flags;
    uint32_t joined;
};
struct jpReadT {
    uint32_t upstream;
    uint32_t holdtime;
    std::vector<jpEntryT> entries;
};

inline constexpr uint32_t TREE_RP = ipgAddr(198, 18, 99, 1);
inline constexpr uint32_t TREE_SOURCES = ipgAddr(198, 18, 50, 0);
inline constexpr uint32_t TREE_GROUP = ipgAddr(239, 2, 2, 2);
inline constexpr uint32_t WR = PIM4_SRC_FLAG_W | PIM4_SRC_FLAG_R;

class pimTreeTest : public pimTest {
protected:
    void SetUp() override
    {
        pimTest::SetUp();
        Run("enable ip igmp");
        up_ = PimVlan(10);
        down_ = PimVlan(20);
        upNbr_ = Neighbour(up_, Peer(up_, 2), Forever());
        ASSERT_NE(upNbr_, nullptr);
        Route(TREE_RP & 0xFFFFFF00, 0xFFFFFF00, upNbr_->address, LogInt(up_), IP_PROTO_STATIC);
        Route(TREE_SOURCES, 0xFFFFFF00, upNbr_->address, LogInt(up_), IP_PROTO_STATIC);
        StaticRP(TREE_RP);
        Tenths(2);
        Sent();
    }

    // A Hello whose neighbour never expires (the tests run for minutes).
    static pimHelloT Forever()
    {
        pimHelloT hello;
        hello.holdtime = PIM4_HELLO_HOLDTIME_FOREVER;
        return hello;
    }
    static const ipLogIntT *LogInt(const pim4InterfaceT *pimInt) { return ipIntGet(pimInt->ifIndex)->primary; }
    static void StaticRP(uint32_t address)
    {
        pim4StaticRPT *rp = pim4StaticRPListAdd(address);
        ASSERT_NE(rp, nullptr);
        pim4StaticRPGroupAdd(rp, PIM4_ALL_GROUPS, 0xF0000000);
    }

    static std::vector<uint8_t> JoinPruneBody(uint32_t upstream, const std::vector<jpGroupT> &groups,
                                              uint32_t holdtime = 210)
    {
        std::vector<uint8_t> body(4096);
        pim4WriterT writer;
        pim4WriterInit(&writer, body.data(), static_cast<uint32_t>(body.size()));
        pim4EncUnicastPut(&writer, upstream);
        pim4Put8(&writer, 0);
        pim4Put8(&writer, static_cast<uint32_t>(groups.size()));
        pim4Put16(&writer, holdtime);
        for (const jpGroupT &g : groups) {
            pim4EncGroupPut(&writer, g.group, g.maskLength);
            pim4Put16(&writer, static_cast<uint32_t>(g.joined.size()));
            pim4Put16(&writer, static_cast<uint32_t>(g.pruned.size()));
            for (const jpSourceT &s : g.joined)
                pim4EncSourcePut(&writer, s.address, s.flags | PIM4_SRC_FLAG_S, 32);
            for (const jpSourceT &s : g.pruned)
                pim4EncSourcePut(&writer, s.address, s.flags | PIM4_SRC_FLAG_S, 32);
        }
        body.assign(writer.msg + PIM4_HDR_LEN, writer.msg + PIM4_HDR_LEN + writer.bodyLength);
        return body;
    }
    // A Join/Prune from `from` on the interface naming `upstream`.
    static void JoinPrune(const pim4InterfaceT *pimInt, uint32_t from, uint32_t upstream,
                          const std::vector<jpGroupT> &groups)
    {
        Receive(pimInt, from, PIM4_ALL_PIM_ROUTERS, Message(PIM4_TYPE_JOIN_PRUNE, JoinPruneBody(upstream, groups)));
    }

    static jpReadT Read(const pimSentT &sent)
    {
        jpReadT read;
        pim4JPHeaderT header{};
        const pim4JPWalkT walk{&read, nullptr,
                               [](void *context, const pim4EncGroupT *group, const pim4EncSourceT *source,
                                  uint32_t joined) -> uint32_t {
                                   static_cast<jpReadT *>(context)->entries.push_back(
                                       {group->group, group->maskLength, source->source,
                                        source->flags & (PIM4_SRC_FLAG_W | PIM4_SRC_FLAG_R), joined});
                                   return 0;
                               }};
        EXPECT_EQ(pim4JoinPruneParse(sent.Body(), sent.BodyLength(), &header, &walk), PIM4_MSG_OK);
        read.upstream = header.upstream;
        read.holdtime = header.holdtime;
        return read;
    }
    // The Join/Prune messages sent out of the interface since the last take.
    std::vector<pimSentT> JoinPrunesOut(const pim4InterfaceT *pimInt)
    {
        std::vector<pimSentT> out;
        for (pimSentT &sent : SentOfType(PIM4_TYPE_JOIN_PRUNE)) {
            if (sent.ifIndex == pimInt->ifIndex)
                out.push_back(std::move(sent));
        }
        return out;
    }

    static uint32_t Source(uint32_t n) { return TREE_SOURCES | n; }

    pim4InterfaceT *up_ = nullptr;
    pim4InterfaceT *down_ = nullptr;
    pim4NbrT *upNbr_ = nullptr;
};
