// The RPF lookup toward an address over the unicast route table: each of
// its result codes with the interface and neighbour it gives.
#include "ipgroute.h"
#include "pim_fixture.h"

namespace {

class PimRpfTest : public pimTest {
protected:
    struct resultT {
        uint32_t code;
        const pim4InterfaceT *pimInt;
        uint32_t nbr;  // the neighbour's address, 0 for none
        bool operator==(const resultT &) const = default;
    };
    static resultT Lookup(uint32_t address)
    {
        pim4InterfaceT *pimInt = nullptr;
        const ipRouteT *route = nullptr;
        uint32_t code = 99;
        const pim4NbrT *nbr = pim4GetRPFNeighbor(address, &pimInt, &route, &code);
        return {code, pimInt, nbr != nullptr ? nbr->address : 0};
    }
};

TEST_F(PimRpfTest, EveryResultCode)
{
    pim4InterfaceT *ten = PimVlan(10);     // two neighbours, .2 and .3
    pim4InterfaceT *twenty = PimVlan(20);  // no neighbour
    pim4InterfaceT *dense = PimVlan(30, PIM4_MODE_DENSE);
    pim4InterfaceT *forty = PimVlan(40);  // one neighbour, .2
    ipLogIntT *fifty = VlanNetwork(50, ipgAddr(198, 18, 50, 1), 0xFFFFFF00);  // no PIM
    ASSERT_NE(Neighbour(ten, Peer(ten, 2)), nullptr);
    ASSERT_NE(Neighbour(ten, Peer(ten, 3)), nullptr);
    ASSERT_NE(Neighbour(forty, Peer(forty, 2)), nullptr);
    const auto route = [this](uint32_t dest, uint32_t mask, uint32_t nextHop, const pim4InterfaceT *pimInt,
                              uint32_t type) {
        ASSERT_NE(Route(dest, mask, nextHop, ipLogIntGet(pimInt->ifIndex, 0), IP_PROTO_STATIC, 1, type), nullptr);
    };
    route(ipgAddr(198, 19, 1, 0), 0xFFFFFF00, Peer(ten, 3), ten, IP_ROUTE_INDIRECT);
    route(ipgAddr(198, 19, 2, 0), 0xFFFFFF00, Peer(ten, 9), ten, IP_ROUTE_INDIRECT);
    route(ipgAddr(198, 19, 3, 0), 0xFFFFFF00, Peer(twenty, 9), twenty, IP_ROUTE_INDIRECT);
    route(ipgAddr(198, 19, 4, 0), 0xFFFFFF00, Peer(dense, 9), dense, IP_ROUTE_INDIRECT);
    route(ipgAddr(198, 19, 6, 0), 0xFFFFFF00, 0, forty, IP_ROUTE_DIRECT);
    route(ipgAddr(198, 19, 7, 0), 0xFFFFFF00, 0, ten, IP_ROUTE_DIRECT);
    ASSERT_NE(Route(ipgAddr(198, 19, 5, 0), 0xFFFFFF00, ipgAddr(198, 18, 50, 9), fifty, IP_PROTO_STATIC), nullptr);

    struct caseT {
        const char *name;
        uint32_t address;
        resultT expected;
    };
    const caseT cases[] = {
        {"own address", ten->address, {PIM4_RPF_OWN_ADDRESS, nullptr, 0}},
        {"neighbour on the subnet", Peer(ten, 2), {PIM4_RPF_FOUND, ten, Peer(ten, 2)}},
        {"host on the subnet", Peer(ten, 77), {PIM4_RPF_DIRECT, ten, 0}},
        {"gateway is a neighbour", ipgAddr(198, 19, 1, 1), {PIM4_RPF_FOUND, ten, Peer(ten, 3)}},
        {"gateway is no neighbour", ipgAddr(198, 19, 2, 1), {PIM4_RPF_NEXT_HOP_NOT_NBR, nullptr, 0}},
        {"gateway on an interface without neighbours", ipgAddr(198, 19, 3, 1), {PIM4_RPF_NO_NEIGHBOUR, twenty, 0}},
        {"dense interface", ipgAddr(198, 19, 4, 1), {PIM4_RPF_NOT_SPARSE, nullptr, 0}},
        {"no PIM interface", ipgAddr(198, 19, 5, 1), {PIM4_RPF_NOT_SPARSE, nullptr, 0}},
        {"off the subnet, the only neighbour", ipgAddr(198, 19, 6, 1), {PIM4_RPF_FOUND, forty, Peer(forty, 2)}},
        {"off the subnet, two neighbours", ipgAddr(198, 19, 7, 1), {PIM4_RPF_NO_NEIGHBOUR, nullptr, 0}},
        {"no route", ipgAddr(198, 19, 200, 1), {PIM4_RPF_NO_ROUTE, nullptr, 0}},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.name);
        const resultT got = Lookup(c.address);
        EXPECT_EQ(got.code, c.expected.code);
        EXPECT_EQ(got.pimInt, c.expected.pimInt);
        EXPECT_EQ(got.nbr, c.expected.nbr);
    }
}

}  // namespace
