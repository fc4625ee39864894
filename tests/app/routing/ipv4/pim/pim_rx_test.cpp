// PIM's receive path: where the PIM header starts, datagrams it drops
// without counting, the counting of header failures by counter index, the
// neighbour check, and sends when the pool is empty.
#include <algorithm>

#include "ipgmrout.h"
#include "ipgoutput.h"
#include "ipgpktinfo.h"
#include "mono.h"
#include "pim4bsr.h"
#include "pim4sm.h"
#include "pim_fixture.h"
#include "snmp_trap.h"

namespace {

class PimRxTest : public pimTest {
protected:
    // Every receive counter of the interface (in, bad and wrong mode), for
    // "nothing counted" checks.
    static uint32_t CountSum(const pim4InterfaceT *pimInt)
    {
        uint32_t sum = 0;
        for (uint32_t array : {PIM4_CNT_IN, PIM4_CNT_BAD, PIM4_CNT_WRONG})
            for (uint32_t value : pimInt->counters[array])
                sum += value;
        return sum;
    }
    // The message with its checksum spoiled.
    static std::vector<uint8_t> Spoiled(std::vector<uint8_t> message)
    {
        message[2] ^= 0x5A;
        return message;
    }
};

// A Hello behind an IP header with options is read from the IP header's
// length: the sender becomes a neighbour.
TEST_F(PimRxTest, PimHeaderStartsAtTheIpHeaderLength)
{
    pim4InterfaceT *pimInt = PimVlan(10);
    const uint32_t peer = Peer(pimInt, 2);
    Receive(pimInt, peer, PIM4_ALL_PIM_ROUTERS, Message(PIM4_TYPE_HELLO, HelloBody({})), 1, 4);
    EXPECT_NE(pim4NbrFind(pimInt, peer), nullptr);
    EXPECT_EQ(Count(pimInt, PIM4_CNT_IN, 0), 1u);
    EXPECT_EQ(Count(pimInt, PIM4_CNT_BAD, PIM4_CNT_TOTAL), 0u);
}

// A datagram in two buffers, or one shorter than its IP total length, is
// freed and counted nowhere; so is one on no PIM interface or while PIM is off.
TEST_F(PimRxTest, DatagramsFreedWithoutCounting)
{
    pim4InterfaceT *pimInt = PimVlan(10);
    const uint32_t freeBefore = monoAppBufferFreeCountGet();
    std::vector<uint8_t> datagram(20);
    const std::vector<uint8_t> hello = Message(PIM4_TYPE_HELLO, HelloBody({}));
    ipHeaderBuild(datagram.data(), static_cast<uint32_t>(20 + hello.size()), 103, Peer(pimInt, 2),
                  PIM4_ALL_PIM_ROUTERS, 0, 1);
    datagram.insert(datagram.end(), hello.begin(), hello.begin() + 8);
    switchPktT *first = ipPktFromData(datagram.data(), static_cast<uint32_t>(datagram.size()));
    switchPktT *second = ipPktFromData(hello.data() + 8, static_cast<uint32_t>(hello.size() - 8));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    first->nextBuffer = second;
    pim4RxPacket(first, pimInt->ifIndex, 0, 1);

    switchPktT *cut = ipPktFromData(datagram.data(), static_cast<uint32_t>(datagram.size()));
    ASSERT_NE(cut, nullptr);
    pim4RxPacket(cut, pimInt->ifIndex, 0, 1);

    EXPECT_EQ(CountSum(pimInt), 0u);
    EXPECT_EQ(pim4NbrFind(pimInt, Peer(pimInt, 2)), nullptr);
    EXPECT_EQ(monoAppBufferFreeCountGet(), freeBefore) << "every buffer freed";

    // Disabling gives back what PIM-SM's interop registration held.
    pim4Disable();
    const uint32_t freeDisabled = monoAppBufferFreeCountGet();
    Hello(pimInt, Peer(pimInt, 3));
    EXPECT_EQ(CountSum(pimInt), 0u);
    EXPECT_EQ(monoAppBufferFreeCountGet(), freeDisabled);
}

// A header failure counts in inTotal and in the in and bad columns of the
// type's counter index (State Refresh and C-RP-Adv are swapped against their
// type numbers), logs "Bad checksum" and sends the invalid-packet trap.
TEST_F(PimRxTest, BadChecksumCountsInTheColumnOfTheCounterIndex)
{
    struct caseT {
        uint32_t type;
        uint32_t column;
        const char *name;
    };
    const caseT cases[] = {{PIM4_TYPE_STATE_REFRESH, 8, "StateRefresh"},
                           {PIM4_TYPE_C_RP_ADV, 9, "CRPAdv"},
                           {PIM4_TYPE_JOIN_PRUNE, 3, "JoinPrune"},
                           {12, PIM4_CNT_UNKNOWN, "unknown"}};
    LogAll();
    pim4InterfaceT *pimInt = PimVlan(10);
    snmpTrapRecordedTake();
    Logs();
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> message = Message(c.type < PIM4_TYPE_COUNT ? c.type : PIM4_TYPE_HELLO,
                                               std::vector<uint8_t>(32, 0));
        message[0] = static_cast<uint8_t>(0x20 | c.type);
        const uint32_t totalBefore = Count(pimInt, PIM4_CNT_IN, PIM4_CNT_TOTAL);
        Receive(pimInt, Peer(pimInt, 2), pimInt->address, Spoiled(message));
        EXPECT_EQ(Count(pimInt, PIM4_CNT_IN, c.column), 1u);
        EXPECT_EQ(Count(pimInt, PIM4_CNT_BAD, c.column), 1u);
        EXPECT_EQ(Count(pimInt, PIM4_CNT_IN, PIM4_CNT_TOTAL), totalBefore + 1);
        const std::vector<std::string> logs = Logs();
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_EQ(logs[0], std::string("PIM received invalid ") + c.name + " packet: Bad checksum on PIM interface vlan10");
        const std::vector<snmpTrapRecordT> traps = snmpTrapRecordedTake();
        ASSERT_EQ(traps.size(), 1u);
        ASSERT_EQ(traps[0].bindings.size(), 1u);
        EXPECT_EQ(traps[0].bindings[0].value.u.integer, static_cast<int32_t>(PIM4_TRAP_INVALID));
    }
    EXPECT_EQ(Count(pimInt, PIM4_CNT_BAD, PIM4_CNT_TOTAL), 4u);
    EXPECT_EQ(Count(pimInt, PIM4_CNT_IN, 9 - 1), 1u) << "State Refresh's column holds only its own";
}

// A Bootstrap from a router that is no neighbour is dropped and counted
// while the bootstrap security check is on, and makes the sender a
// neighbour while it is off; any other type from a stranger is dropped.
TEST_F(PimRxTest, MessagesFromUnknownNeighbours)
{
    pim4InterfaceT *pimInt = PimVlan(10);
    const uint32_t stranger = Peer(pimInt, 7);
    // A bootstrap message without prefixes that names the stranger as BSR.
    const std::vector<uint8_t> bootstrap =
        Message(PIM4_TYPE_BOOTSTRAP, {0, 0, 30, 0, PIM4_ADDR_FAMILY_IPV4, PIM4_ADDR_ENCODING_NATIVE,
                                      static_cast<uint8_t>(stranger >> 24), static_cast<uint8_t>(stranger >> 16),
                                      static_cast<uint8_t>(stranger >> 8), static_cast<uint8_t>(stranger)});
    LogAll();
    Logs();

    Receive(pimInt, stranger, PIM4_ALL_PIM_ROUTERS, bootstrap);
    EXPECT_EQ(pim4NbrFind(pimInt, stranger), nullptr);
    EXPECT_EQ(Count(pimInt, PIM4_CNT_IN, 4), 1u);
    EXPECT_EQ(Count(pimInt, PIM4_CNT_BAD, 4), 1u);
    const std::vector<std::string> logs = Logs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0], "PIM received invalid Bootstrap packet: Unknown neighbour 198.18.10.7 on PIM interface vlan10");

    Receive(pimInt, stranger, PIM4_ALL_PIM_ROUTERS, Message(PIM4_TYPE_ASSERT, std::vector<uint8_t>(22, 0)));
    EXPECT_EQ(Count(pimInt, PIM4_CNT_BAD, 5), 1u);
    EXPECT_EQ(pim4NbrFind(pimInt, stranger), nullptr);

    pim4Global_g.bsmSecurityCheck = 0;
    Receive(pimInt, stranger, PIM4_ALL_PIM_ROUTERS, bootstrap);
    EXPECT_NE(pim4NbrFind(pimInt, stranger), nullptr);
    EXPECT_EQ(Count(pimInt, PIM4_CNT_BAD, 4), 1u) << "accepted: no more bad";
    EXPECT_EQ(Count(pimInt, PIM4_CNT_IN, 4), 2u);
}

// A known neighbour heard on another port of the VLAN moves there; the port
// map follows and the move is logged.
TEST_F(PimRxTest, NeighbourOnAnotherPortMoves)
{
    LogAll();
    pim4InterfaceT *pimInt = PimVlan(10);
    pim4NbrT *nbr = Neighbour(pimInt, Peer(pimInt, 2), {}, 3);
    ASSERT_NE(nbr, nullptr);
    EXPECT_EQ(nbr->port, 3u);
    EXPECT_EQ(switchPortMapIsMember(&pimInt->nbrPortMap, 3), 1u);
    Logs();
    Hello(pimInt, nbr->address, {}, 5);
    EXPECT_EQ(nbr->port, 5u);
    EXPECT_EQ(switchPortMapIsMember(&pimInt->nbrPortMap, 3), 0u);
    EXPECT_EQ(switchPortMapIsMember(&pimInt->nbrPortMap, 5), 1u);
    const std::vector<std::string> logs = Logs();
    ASSERT_FALSE(logs.empty());
    EXPECT_NE(logs[0].find("PIM neighbour 198.18.10.2:Changed port, "), std::string::npos) << logs[0];

    // The port leaving the VLAN takes the neighbour with it.
    pim4PortNbrsDelete(10, 5);
    EXPECT_EQ(pim4NbrFind(pimInt, Peer(pimInt, 2)), nullptr);
    EXPECT_EQ(switchPortMapIsEmpty(&pimInt->nbrPortMap), 1u);
}

// With no buffer to be had a send is skipped: nothing counted, the
// interface's state as it was, and the next period sends again.
TEST_F(PimRxTest, SendWithAnEmptyPoolIsSkipped)
{
    pim4InterfaceT *pimInt = PimVlan(10);
    Seconds(6);
    Sent();
    const uint32_t outBefore = Count(pimInt, PIM4_CNT_OUT, PIM4_CNT_TOTAL);
    std::vector<void *> taken;
    while (monoAppBufferFreeCountGet() > 0)
        taken.push_back(monoAppBufferGet());
    pim4SendHello(reinterpret_cast<uintptr_t>(pimInt));
    const uint32_t helloAfter = pim4PktSend(pimInt, PIM4_ALL_PIM_ROUTERS, 0, PIM4_TYPE_HELLO,
                                            Message(PIM4_TYPE_HELLO, HelloBody({})).data(), 16);
    for (void *buffer : taken)
        monoAppBufferFree(buffer);
    EXPECT_NE(helloAfter, 0u) << "the send says it did not go";
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(Count(pimInt, PIM4_CNT_OUT, PIM4_CNT_TOTAL), outBefore);
    EXPECT_EQ(pimInt->helloCountdown, pimInt->helloInterval);
    Seconds(31);
    EXPECT_EQ(SentOfType(PIM4_TYPE_HELLO).size(), 1u);
}

}  // namespace

namespace {

// The shared-tree records of one (S,G) whose (*,G) has `nbr` as RPF
// neighbour toward the RP through `rpfInt`, with `downstream` in its
// inherited (S,G,rpt) list; taken off the lists again at the end.
// The RPF neighbour toward the RP heard on another port: the (S,G)'s route
// through it comes in on the new port and keeps its downstream interface.
TEST_F(PimRxTest, NeighbourPortMoveRebuildsTheSharedTreeRoute)
{
    pim4InterfaceT *up = PimVlan(10);
    pim4InterfaceT *down = PimVlan(20);
    pim4NbrT *nbr = Neighbour(up, Peer(up, 2), {}, 3);
    ASSERT_NE(nbr, nullptr);
    const uint32_t s = ipgAddr(198, 18, 99, 5);
    const uint32_t g = ipgAddr(239, 2, 2, 2);
    // The neighbour is the RP; the (S,G) on the RP tree sends to vlan20.
    Route(ipgAddr(198, 18, 99, 0), 0xFFFFFF00, nbr->address, ipIntGet(up->ifIndex)->primary, IP_PROTO_STATIC);
    pim4StaticRPGroupAdd(pim4StaticRPListAdd(nbr->address), ipgAddr(224, 0, 0, 0), 0xF0000000);
    pim4SGT *sg = pim4SGFindOrAdd(s, g);
    ASSERT_NE(sg, nullptr);
    ASSERT_EQ(sg->starGPt->rpEntry->RPFNbrToRP, nbr);
    pim4SGIntFind(sg, down)->inInheritedRptOlist = 1;
    ASSERT_NE(ipMRouteAdd(s, g, 0xFFFFFFFF, 0xFFFFFFFF, up->ifIndex, 0, 3, IP_MROUTE_OWNER_PIMSM, 0, 0), nullptr);

    Hello(up, nbr->address, {}, 5);
    const ipMRouteT *route = ipMRouteFindOwned(s, g);
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->port, 5u);
    EXPECT_EQ(route->ipIntIndex, up->ifIndex);
    ASSERT_NE(route->dsFirst, nullptr);
    EXPECT_EQ(route->dsFirst->ipIntIndex, down->ifIndex);
    // The threshold of every PIM downstream entry, so the CPU forwards what the switch does.
    EXPECT_EQ(route->dsFirst->ttlThreshold, PIM4_DS_TTL_THRESHOLD);
    ipMRouteDeleteAllWithOwner(IP_MROUTE_OWNER_ALL);
    ipMRouteDeferredWork(0);
}

}  // namespace
