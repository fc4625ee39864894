// The PIM displays over interfaces with neighbours, which a single booted
// unit has none of: the sparse and dense neighbour tables, the DR winner a
// neighbour's priority makes, the counters of both modes, and the purge
// taking every interface away so that the configuration holds its header
// alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pim4bsr.h"
#include "pim4cmd.h"
#include "pim4sm.h"
#include "utllist.h"
#include "pim_fixture.h"

namespace {

constexpr utlPrintHandleT OUT = 0x1F20;

class pimShowTest : public pimTest {
protected:
    void SetUp() override
    {
        pimTest::SetUp();
        utlPrintCaptureSet(true);
        Shown();
    }
    void TearDown() override
    {
        utlPrintCaptureSet(false);
        pimTest::TearDown();
    }
    static std::string Shown() { return utlPrintCaptureTake(OUT); }
};

bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

TEST_F(pimShowTest, NeighboursOfBothModesAndTheDrTheyElect)
{
    pim4InterfaceT *sparse = PimVlan(10);
    pim4InterfaceT *dense = PimVlan(20, PIM4_MODE_DENSE);
    pimHelloT hello;
    hello.drPriority = 5;
    ASSERT_NE(Neighbour(sparse, Peer(sparse, 2), hello), nullptr);
    ASSERT_NE(Neighbour(dense, Peer(dense, 3)), nullptr);

    pim4ShowNeighbours(OUT);
    const std::string neighbours = Shown();
    EXPECT_TRUE(Has(neighbours, "\r\nPIM4 Sparse mode Neighbour Table\r\n" + std::string(79, '-') +
                                    "\r\nInterface ........................ vlan10\r\n"
                                    "  IP Address ..................... 198.18.10.2\r\n"
                                    "    DR Priority .................. 5\r\n"
                                    "    Neighbour Liveness Timer ..... 105\r\n"
                                    "    Neighbour Up Time ............ 0\r\n\r\n"))
        << neighbours;
    EXPECT_TRUE(Has(neighbours, "\r\nPIM4 Dense mode Neighbour Table\r\n" + std::string(79, '-') +
                                    "\r\nInterface ........................ vlan20\r\n"
                                    "  IP Address ..................... 198.18.20.3\r\n"
                                    "    Neighbour Liveness Timer ..... 105\r\n"
                                    "    Neighbour Up Time ............ 0\r\n"
                                    "    Is state refresh capable ..... No\r\n\r\n"))
        << neighbours;
    EXPECT_FALSE(Has(neighbours, "Nothing to display")) << neighbours;

    pim4ShowInterfaces(OUT);
    const std::string interfaces = Shown();
    EXPECT_TRUE(Has(interfaces, "    DR election by ............... DR priority\r\n"
                                "    DR priority .................. 1\r\n"
                                "    DR winner .................... 198.18.10.2\r\n"))
        << interfaces;
    EXPECT_TRUE(Has(interfaces, "Interface ........................ vlan20\r\n"
                                "  IP address ..................... 198.18.20.1\r\n"
                                "  State refresh capable .......... No\r\n"))
        << interfaces;

    // A Graft on the sparse interface is of the wrong mode: only that
    // interface shows its Wrong Mode block.
    Receive(sparse, Peer(sparse, 2), sparse->address, Message(PIM4_TYPE_GRAFT, std::vector<uint8_t>(10, 0)));
    ASSERT_EQ(Count(sparse, PIM4_CNT_WRONG, PIM4_CNT_TOTAL), 1u);
    pim4ShowCounters(OUT);
    const std::string counters = Shown();
    const size_t sparseBlock = counters.find("Sparse Mode\r\n");
    const size_t denseBlock = counters.find("Dense Mode\r\n");
    ASSERT_NE(sparseBlock, std::string::npos) << counters;
    ASSERT_NE(denseBlock, std::string::npos) << counters;
    EXPECT_LT(sparseBlock, denseBlock);
    EXPECT_TRUE(Has(counters.substr(sparseBlock, denseBlock - sparseBlock), "inRegisterStop")) << counters;
    EXPECT_TRUE(Has(counters.substr(denseBlock), "inGraftAck")) << counters;
    const std::string sparsePart = counters.substr(sparseBlock, denseBlock - sparseBlock);
    EXPECT_TRUE(Has(sparsePart, "\r\n\r\nvlan10 Wrong Mode:")) << counters;
    EXPECT_TRUE(Has(sparsePart, "wrongGraft")) << counters;
    EXPECT_FALSE(Has(counters.substr(denseBlock), "Wrong Mode")) << counters;
}

// A (*,G) with this router as its RP and eight interfaces in its immediate
// output list: the list wraps once its line has passed 66 characters (35 +
// four names of 7 and three ", " make 69), onto a line indented by 35.
TEST_F(pimShowTest, TreeEntryListsItsImmediateInterfacesWrapped)
{
    pim4RPEntryT rp{};
    rp.rpAddress = 0xC6120A01;  // 198.18.10.1
    rp.iAmRP = 1;
    pim4StarGT starG{};
    starG.group = 0xEF020202;  // 239.2.2.2
    starG.mask = 0xFFFFFFFF;
    starG.rpEntry = &rp;
    starG.expiry = 180;
    starG.interfaces = utlListCreate(UTL_LIST_FIFO, nullptr, nullptr);
    pim4StarGIntT records[8]{};
    for (uint32_t i = 0; i < 8; ++i) {
        records[i].pimInterface = PimVlan(101 + i);
        records[i].inImmediateOlist = 1;
        records[i].starG = &starG;
        utlListAddTail(starG.interfaces, reinterpret_cast<uintptr_t>(&records[i]));
    }
    starG.numImmeStarGOutInt = 8;
    utlListAddTail(pim4Sm_g.starGList, reinterpret_cast<uintptr_t>(&starG));

    pim4ShowTib(OUT);
    const std::string tib = Shown();
    // The develop option adds the entry's machine columns, each right-aligned
    // in the width of its label.
    pim4Global_g.debugDevelop = 1;
    pim4ShowTib(OUT);
    const std::string developed = Shown();
    pim4Global_g.debugDevelop = 0;
    utlListFindRemove(pim4Sm_g.starGList, reinterpret_cast<uintptr_t>(&starG));
    while (utlListRemoveFirst(starG.interfaces) != 0) {
    }
    utlListDestroy(starG.interfaces);

    EXPECT_TRUE(Has(tib, "Group ............................ 239.2.2.2\r\n"
                         "  Type ........................... (*,G)\r\n"
                         "    RP Address ................... 198.18.10.1\r\n"
                         "    I am the RP .................. True\r\n"
                         "    Expiry time .................. 180\r\n"))
        << tib;
    const std::string indent(35, ' ');
    EXPECT_TRUE(Has(tib, "    Immediate output interfaces .. vlan101, vlan102, vlan103, vlan104\r\n" + indent +
                             "vlan105, vlan106, vlan107, vlan108\r\n"))
        << tib;
    EXPECT_FALSE(Has(tib, "Jd, rptJD")) << tib;
    EXPECT_TRUE(Has(developed, "    Join/prune time .............. 0\r\n"
                               "      Jd, rptJD, upJPSM, upJPTime, sendPJ, suppJ, numImme, numSG\r\n"
                               "       0,     0,      0,        0,      0,     0,       8,     0\r\n"))
        << developed;
    // Dense mode has no entries.
    EXPECT_TRUE(Has(tib, "PIM4 Dense Mode Tree Information Base\r\n" + std::string(79, '-') +
                             "\r\n\r\nInfo (1097060): Nothing to display."))
        << tib;
}

TEST_F(pimShowTest, PurgeTakesEveryInterfaceAndDisablesPim)
{
    PimVlan(10);
    PimVlan(20, PIM4_MODE_DENSE);
    pim4Global_g.joinPruneInterval = 30;
    pim4CmdPurge();
    EXPECT_EQ(pim4InterfaceList_g, nullptr);
    EXPECT_EQ(pim4InterfaceCount_g, 0u);
    EXPECT_EQ(pim4Enabled_g, 0u);
    pim4ConfigWrite(OUT);
    EXPECT_EQ(Shown(), "\r\n# PIM configuration\r\n");
}

// The develop option adds each RP's hash to the RP set, in decimal and in
// eight hexadecimal digits.
TEST_F(pimShowTest, RPSetHashInDecimalAndHexadecimal)
{
    pim4BsrT &bsr = pim4Bsr_g;
    bsr.bsrHeard = 1;
    bsr.bsrHashMaskLen = 30;
    pim4RPSetGroupT *entry = pim4RPSetGroupAdd(&bsr, ipgAddr(224, 0, 0, 0), ipgAddr(240, 0, 0, 0));
    ASSERT_NE(entry, nullptr);
    pim4RPSetRPT *rp = pim4RPSetRPAdd(&entry->rpList, entry, ipgAddr(198, 18, 10, 2));
    ASSERT_NE(rp, nullptr);
    entry->rpCount = 1;
    rp->priority = 192;
    pim4Global_g.debugDevelop = 1;
    pim4ShowRPSet(OUT);
    pim4Global_g.debugDevelop = 0;
    const std::string shown = Shown();
    EXPECT_TRUE(Has(shown, "    RP Candidate address .............. 198.18.10.2\r\n"
                           "      Priority ........................ 192\r\n"
                           "      Hash value ...................... 1210250584 (0x4822f558)\r\n"))
        << shown;
}

}  // namespace
