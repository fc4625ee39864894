// PIM switched on and off, its interfaces following their IP interfaces,
// the IPv4 core's calls into PIM, and SHOW IP's PIM line.
#include <algorithm>

#include "ipgarp.h"
#include "ipgip.h"
#include "ipgmchw.h"
#include "ipgmrout.h"
#include "ipgoutput.h"
#include "ipgpktinfo.h"
#include "ipgrx.h"
#include "pim4sm.h"
#include "pim_fixture.h"

namespace {

class PimMainTest : public pimTest {
protected:
    // The holdtime a sent Hello carries: its first option, as sent.
    static uint32_t HoldtimeOf(const pimSentT &sent)
    {
        const uint8_t *body = sent.Body();
        EXPECT_GE(sent.BodyLength(), 6u);
        EXPECT_EQ(body[1], PIM4_HELLO_OPT_HOLDTIME);
        return static_cast<uint32_t>(body[4] << 8 | body[5]);
    }
};

// An interface added while PIM is off waits silently; enabling brings it up
// (a Hello within 5 s), enabling again changes nothing, and disabling sends a
// goodbye Hello (holdtime 0) and forgets every neighbour.
TEST_F(PimMainTest, EnableAndDisable)
{
    pim4InterfaceT *pimInt = PimVlan(10, PIM4_MODE_SPARSE, false);
    ASSERT_NE(pimInt, nullptr);
    Seconds(6);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(pimInt->up, 0u);

    pim4Enable();
    EXPECT_EQ(pimInt->up, 1u);
    const uint32_t generationId = pimInt->generationId;
    pim4Enable();
    EXPECT_EQ(pimInt->generationId, generationId) << "a second enable changes nothing";
    Seconds(6);
    EXPECT_EQ(SentOfType(PIM4_TYPE_HELLO).size(), 1u);
    ASSERT_NE(Neighbour(pimInt, Peer(pimInt, 2)), nullptr);

    pim4Disable();
    const std::vector<pimSentT> goodbye = SentOfType(PIM4_TYPE_HELLO);
    ASSERT_EQ(goodbye.size(), 1u);
    EXPECT_EQ(HoldtimeOf(goodbye[0]), 0u);
    EXPECT_EQ(pimInt->nbrCount, 0u);
    EXPECT_EQ(pim4Enabled_g, 0u);
    Seconds(40);
    EXPECT_TRUE(Sent().empty()) << "no Hellos while PIM is off";
    EXPECT_EQ(pim4InterfaceFind(pimInt->ifIndex, 0, 0), pimInt) << "the interface stays";
}

// The IP interface going down takes PIM's interface down (goodbye Hello,
// neighbours gone); coming up it starts again with a new generation id.
TEST_F(PimMainTest, InterfaceFollowsItsIpInterface)
{
    pim4InterfaceT *pimInt = PimVlan(10);
    ASSERT_NE(Neighbour(pimInt, Peer(pimInt, 2)), nullptr);
    Sent();
    ipIntT *ipInt = ipIntGet(pimInt->ifIndex);
    ipIntStateChange(ipInt, IP_INT_EVENT_DOWN, 0);
    EXPECT_EQ(pimInt->up, 0u);
    EXPECT_EQ(pimInt->nbrCount, 0u);
    ASSERT_EQ(SentOfType(PIM4_TYPE_HELLO).size(), 1u);

    const uint32_t generationId = pimInt->generationId;
    ipIntStateChange(ipInt, IP_INT_EVENT_UP, 0);
    EXPECT_EQ(pimInt->up, 1u);
    EXPECT_NE(pimInt->generationId, generationId);
    Seconds(6);
    const std::vector<pimSentT> hellos = SentOfType(PIM4_TYPE_HELLO);
    ASSERT_EQ(hellos.size(), 1u);
    EXPECT_EQ(HoldtimeOf(hellos[0]), 105u);
}

// The interface list stays in key order, refuses duplicates and interfaces
// without a logical interface, and a mode change keeps the keys.
TEST_F(PimMainTest, InterfaceListAddDeleteAndModeChange)
{
    pim4InterfaceT *twenty = PimVlan(20);
    pim4InterfaceT *ten = PimVlan(10);
    ASSERT_NE(twenty, nullptr);
    ASSERT_NE(ten, nullptr);
    EXPECT_EQ(pim4InterfaceCount_g, 2u);
    const pim4InterfaceT *first = pim4InterfaceList_g;
    EXPECT_LT(first->ifIndex, first->next->ifIndex);
    EXPECT_EQ(pim4InterfaceAdd(ten->ifIndex, 0, 0, PIM4_MODE_SPARSE), nullptr) << "a duplicate";
    EXPECT_EQ(pim4InterfaceAdd(ten->ifIndex, 3, 0, PIM4_MODE_SPARSE), nullptr) << "no logical interface 3";
    EXPECT_EQ(pim4InterfaceAdd(0, 0, 0, PIM4_MODE_SPARSE), nullptr);

    const uint32_t index = ten->ifIndex;
    pim4InterfaceT *dense = pim4InterfaceModeChange(ten, PIM4_MODE_DENSE);
    ASSERT_NE(dense, nullptr);
    EXPECT_EQ(dense->mode, PIM4_MODE_DENSE);
    EXPECT_EQ(pim4InterfaceFind(index, 0, 0), dense);
    EXPECT_EQ(pim4InterfaceCount_g, 2u);
    EXPECT_EQ(ipMcastHwRouting_g, ipMcastHwAvailable()) << "multicast routing in the chip while PIM runs";

    pim4InterfaceDelete(dense);
    pim4InterfaceDelete(twenty);
    EXPECT_EQ(pim4InterfaceCount_g, 0u);
    EXPECT_EQ(pim4InterfaceList_g, nullptr);
    EXPECT_EQ(pim4InterfaceFind(index, 0, PIM4_DLCI_ANY), nullptr);
}

// IP local delivery hands protocol 103 to PIM: a Hello to 224.0.0.13
// through the IP receive path makes a neighbour.
TEST_F(PimMainTest, LocalDeliveryHandsProtocol103ToPim)
{
    pim4InterfaceT *pimInt = PimVlan(10);
    const std::vector<uint8_t> message = Message(PIM4_TYPE_HELLO, HelloBody({}));
    std::vector<uint8_t> datagram(20 + message.size());
    ipHeaderBuild(datagram.data(), static_cast<uint32_t>(datagram.size()), 103, Peer(pimInt, 9), PIM4_ALL_PIM_ROUTERS,
                  0, 1);
    std::copy(message.begin(), message.end(), datagram.begin() + 20);
    switchPktT *packet = ipPktFromData(datagram.data(), static_cast<uint32_t>(datagram.size()));
    ASSERT_NE(packet, nullptr);
    ipPktInfoT *info = ipPktInfo(packet);
    info->rxIpIndex = pimInt->ifIndex;
    info->rxLogInt = 0;
    info->rxPort = 2;
    ipDeliverLocal(packet, IP_L2_MULTICAST);
    pim4NbrT *nbr = pim4NbrFind(pimInt, Peer(pimInt, 9));
    ASSERT_NE(nbr, nullptr);
    EXPECT_EQ(nbr->port, 2u);
}

// A changed address makes the PIM interface again with it; a deleted
// logical interface takes its PIM interface away.
TEST_F(PimMainTest, AddressChangeRemakesTheInterface)
{
    pim4InterfaceT *pimInt = PimVlan(10);
    ipLogIntT *logInt = ipLogIntGet(pimInt->ifIndex, 0);
    ASSERT_NE(logInt, nullptr);
    ipIntConfigT config{};
    ipLogIntConfigGet(logInt->ipInt, &config, logInt);
    config.address = ipgAddr(198, 18, 10, 5);
    ipLogIntModify(logInt, &config);
    pim4InterfaceT *remade = pim4InterfaceFind(logInt->ipInt->index, 0, 0);
    ASSERT_NE(remade, nullptr);
    EXPECT_EQ(remade->address, ipgAddr(198, 18, 10, 5));
    EXPECT_EQ(pim4InterfaceCount_g, 1u);
}

TEST_F(PimMainTest, ShowIpPrintsPimStatus)
{
    EXPECT_NE(Run("SHOW IP").find("PIM Status ..................... DISABLED\r\n"), std::string::npos);
    pim4Enable();
    EXPECT_NE(Run("SHOW IP").find("PIM Status ..................... ENABLED\r\n"), std::string::npos);
}

}  // namespace

namespace {

// Data of no route on a PIM interface goes to PIM and, with no route made
// for it, is dropped instead of flooded; data of a PIM-SM route that came
// in on its incoming interface follows the route.
TEST_F(PimMainTest, DataOnPimInterfacesFollowsPimRoutesOnly)
{
    pim4InterfaceT *in = PimVlan(10);
    pim4InterfaceT *out = PimVlan(20);
    ipIntGet(in->ifIndex)->multicastMode = 3;
    ipIntGet(out->ifIndex)->multicastMode = 3;
    const uint32_t s = Peer(in, 50);
    const uint32_t g = ipgAddr(239, 2, 2, 2);
    DataOut();
    Data(in, s, g);
    EXPECT_TRUE(DataOut().empty()) << "no flood from a PIM interface";
    EXPECT_EQ(ipMRouteFind(g, s), nullptr) << "no placeholder either";

    ipMRouteT *route = ipMRouteAdd(s, g, 0xFFFFFFFF, 0xFFFFFFFF, in->ifIndex, 0, 1, IP_MROUTE_OWNER_PIMSM, 0, 0);
    ASSERT_NE(route, nullptr);
    ASSERT_NE(ipMRouteAddDs(route, 0, 1, IP_MROUTE_OWNER_PIMSM, out->ifIndex, 0, 0), nullptr);
    Data(in, s, g);
    EXPECT_EQ(DataOut(), (std::vector<uint32_t>{out->ifIndex}));
    Data(out, s, g);
    EXPECT_TRUE(DataOut().empty()) << "the reverse-path check";
    ipMRouteDeleteAllWithOwner(IP_MROUTE_OWNER_ALL);
    ipMRouteDeferredWork(0);
}

}  // namespace

namespace {

// A directly connected source on a VLAN interface that ARP finds on
// another port has its shortest-path-tree route made again with that port
// within one coarse tick; a source ARP does not know stays as it is.
TEST_F(PimMainTest, DirectlyConnectedSourceThatMovesPortGetsItsRouteAgain)
{
    ipArpInit();
    pim4InterfaceT *in = PimVlan(10);
    pim4InterfaceT *out = PimVlan(20);
    const uint32_t s = Peer(in, 50);
    const uint32_t g = ipgAddr(239, 2, 2, 3);
    pim4StarGT starG{};
    starG.group = g;
    pim4SourceT source{};
    source.address = s;
    source.directSrcIntPt = in;
    source.sourcePort = 3;
    source.sgList = utlListCreate(UTL_LIST_FIFO, nullptr, nullptr);
    pim4SGT sg{};
    sg.starGPt = &starG;
    sg.sourcePt = &source;
    sg.sptBit = 1;
    sg.interfaces = utlListCreate(UTL_LIST_FIFO, nullptr, nullptr);
    pim4SGIntT downstream{};
    downstream.pimIntPt = out;
    downstream.sg = &sg;
    downstream.inInheritedOlist = 1;
    utlListAdd(sg.interfaces, reinterpret_cast<uintptr_t>(&downstream));
    utlListAdd(source.sgList, reinterpret_cast<uintptr_t>(&sg));
    utlListAdd(pim4Sm_g.sourceList, reinterpret_cast<uintptr_t>(&source));
    ASSERT_NE(ipMRouteAdd(s, g, 0xFFFFFFFF, 0xFFFFFFFF, in->ifIndex, 0, 3, IP_MROUTE_OWNER_PIMSM, 0, 0), nullptr);

    Seconds(11);
    EXPECT_EQ(ipMRouteFindOwned(s, g)->port, 3u) << "ARP does not know the source: nothing changes";
    EXPECT_EQ(source.sourcePort, 3u);

    const uint8_t mac[6] = {0x02, 0, 0, 0, 0, 0x50};
    ASSERT_NE(ipArpAdd(mac, s, in->ifIndex, 0, IP_ARP_HW_SWITCH_PORT, IP_ARP_TYPE_STATIC, 6, IP_ARP_ADD_NO_HW),
              nullptr);
    Seconds(11);
    const ipMRouteT *route = ipMRouteFindOwned(s, g);
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->port, 6u);
    EXPECT_EQ(source.sourcePort, 6u);
    ASSERT_NE(route->dsFirst, nullptr);
    EXPECT_EQ(route->dsFirst->ipIntIndex, out->ifIndex);

    utlListFindRemove(pim4Sm_g.sourceList, reinterpret_cast<uintptr_t>(&source));
    utlListFindRemove(source.sgList, reinterpret_cast<uintptr_t>(&sg));
    utlListFindRemove(sg.interfaces, reinterpret_cast<uintptr_t>(&downstream));
    utlListDestroy(source.sgList);
    utlListDestroy(sg.interfaces);
    ipMRouteDeleteAllWithOwner(IP_MROUTE_OWNER_ALL);
    ipMRouteDeferredWork(0);
    ipArpReset();
}

}  // namespace
