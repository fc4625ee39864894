// PIM sparse mode's register, assert and data machinery on the PIM fixture:
// sparse interfaces, neighbours from Hellos, static RPs and unicast routes
// toward sources, and the tree records the sparse-mode code makes for an
// (S,G); a test then sets the join, olist and timer state its case needs.
#pragma once

#include <vector>

#include "ipgip.h"
#include "ipgmrout.h"
#include "ipgroute.h"
#include "pim4bsr.h"
#include "pim4sm.h"
#include "pim_fixture.h"

class pimSmTest : public pimTest {
protected:
    void SetUp() override
    {
        pimTest::SetUp();
        Run("enable ip igmp");
    }

    // A sparse PIM interface on vlan<vid> (198.18.<vid>.1/24).
    pim4InterfaceT *Interface(uint32_t vid, bool iAmDr = true)
    {
        pim4InterfaceT *pimInt = PimVlan(vid);
        pimInt->iAmDr = iAmDr ? 1 : 0;
        return pimInt;
    }
    // The same on an Ethernet interface, whose multicast leaves on the whole
    // interface (198.18.<number>.1/24).
    pim4InterfaceT *EthInterface(uint32_t number)
    {
        const ipLogIntT *logInt = ipgLogIntMake(ipIfIdEth(number), 0, ipgAddr(198, 18, number, 1), 0xFFFFFF00);
        return pim4InterfaceAdd(logInt->ipInt->index, 0, 0, PIM4_MODE_SPARSE);
    }
    // Hellos whose neighbours never expire.
    static pimHelloT Forever()
    {
        pimHelloT hello;
        hello.holdtime = PIM4_HELLO_HOLDTIME_FOREVER;
        return hello;
    }
    pim4NbrT *Nbr(const pim4InterfaceT *pimInt, uint32_t address, absPortNumT port)
    {
        pim4NbrT *nbr = Neighbour(pimInt, address, Forever(), port);
        EXPECT_NE(nbr, nullptr);
        return nbr;
    }
    // The static RP of the groups of the prefix, and its RP entry.
    static pim4RPEntryT *StaticRP(uint32_t address, uint32_t group = PIM4_ALL_GROUPS, uint32_t mask = 0xF0000000)
    {
        pim4StaticRPT *rp = pim4StaticRPListFind(address);
        if (rp == nullptr)
            rp = pim4StaticRPListAdd(address);
        EXPECT_NE(rp, nullptr);
        pim4StaticRPGroupAdd(rp, group, mask);
        return pim4RPListAdd(address);
    }
    // The subnet's route through a neighbour.
    void RouteVia(uint32_t subnet, const pim4NbrT *nbr)
    {
        Route(subnet, 0xFFFFFF00, nbr->address, ipIntGet(nbr->pimInterface->ifIndex)->primary, IP_PROTO_STATIC);
    }
    // The (S,G) with its (*,G) and source, as the sparse-mode code makes them.
    static pim4SGT *SG(uint32_t source, uint32_t group)
    {
        pim4SGT *sg = pim4SGFindOrAdd(source, group);
        EXPECT_NE(sg, nullptr);
        return sg;
    }
    // The body a builder writes (`build` gets the writer).
    template <typename buildT>
    static std::vector<uint8_t> BodyOf(buildT build)
    {
        uint8_t buffer[PIM4_HDR_LEN + 64];
        pim4WriterT writer{};
        pim4WriterInit(&writer, buffer, sizeof buffer);
        build(&writer);
        return std::vector<uint8_t>(buffer + PIM4_HDR_LEN, buffer + PIM4_HDR_LEN + writer.bodyLength);
    }
    static std::vector<uint8_t> AssertBody(const pim4AssertT &assert)
    {
        return BodyOf([&](pim4WriterT *writer) { pim4AssertBuild(writer, &assert); });
    }
    static std::vector<uint8_t> RegisterStopBody(uint32_t group, uint32_t source)
    {
        return BodyOf([&](pim4WriterT *writer) { pim4RegisterStopBuild(writer, group, source); });
    }
    static pim4SGIntT *SGInt(pim4SGT *sg, pim4InterfaceT *pimInt) { return pim4SGIntFind(sg, pimInt); }
    static uint32_t Out(const pim4InterfaceT *pimInt, uint32_t index) { return Count(pimInt, PIM4_CNT_OUT, index); }
    static uint32_t Bad(const pim4InterfaceT *pimInt, uint32_t index) { return Count(pimInt, PIM4_CNT_BAD, index); }
};

constexpr uint32_t pimAddr(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    return a << 24 | b << 16 | c << 8 | d;
}
