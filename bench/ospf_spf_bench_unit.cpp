// The route calculation benchmark's unit: the OSPF component fixture played
// by the bench's thread, its configuration given as commands, the synthetic
// area installed straight into the backbone's database; for the frr side
// its vlan3 is in OSPF too and its datagrams go to and come from a wire.
#include "ospf_spf_bench_unit.h"

#include <cstdio>
#include <initializer_list>
#include <set>
#include <utility>

#include "cmd_driver.h"
#include "if_table.h"
#include "ipgbytes.h"
#include "ipglower.h"
#include "ipgoutput.h"
#include "mono.h"
#include "ospf_spf_bench_hw.h"
#include "ospf_unit.h"
#include "ospfarea.h"
#include "ospflsdb.h"
#include "ospfmain.h"
#include "ospfnbr.h"
#include "ospforigint.h"
#include "ospfroute.h"
#include "ospfspf.h"
#include "swi.h"
#include "vlan.h"

namespace {

constexpr uint32_t WIRE_MTU_f = 1500;

class unitT : public ospfTest {
public:
    using ospfTest::Deliver;
    using ospfTest::Run;
    using ospfTest::Sent;
    using ospfTest::Tick;
    void TestBody() override {}
    void Boot()
    {
        SetUpTestSuite();
        SetUp();
        int32_t status = 1;
        ipgVlanFresh(1, &status);
        for (uint32_t vid : {2u, 3u}) {
            vlanKeyT key{};
            std::snprintf(key.name, sizeof key.name, "v%u", vid);
            key.vid = vid;
            if (vlanRecordT *vlan = vlanCreate(&key, 1, VLAN_TYPE_PORT, &status); vlan != nullptr)
                vlanListAdd(vlan);
        }
        networks[0] = VlanNetwork(1, SPF_BENCH_VLAN1, SPF_BENCH_UNIT_MASK);
        networks[1] = VlanNetwork(2, SPF_BENCH_VLAN2, SPF_BENCH_UNIT_MASK);
        if (const ipLogIntT *logInt = VlanNetwork(3, SPF_BENCH_VLAN3, SPF_BENCH_UNIT_MASK); logInt != nullptr) {
            wireIndex = logInt->ipInt->index;
            wireLogInt = logInt->number;
            // The MTU its Database Description packets announce and accept: the veth's.
            if (ifRecordT *row = ifCreate(); row != nullptr) {
                row->ifMtu = WIRE_MTU_f;
                logInt->ipInt->mibIfIndex = row->ifIndex;
            }
        }
        ipOutputSinkSet([](switchPktT *packet) { monoAppBufferChainFree(packet); });
    }
    ipLogIntT *networks[2] = {};  // vlan1 and vlan2
    uint32_t wireIndex = 0;
    uint32_t wireLogInt = 0;
};

unitT *unit_f = nullptr;

constexpr uint32_t IP_SOURCE_OFFSET_f = 12;

// OSPF on the unit's networks (and vlan3's with `wire`), enabled, the
// synthetic LSAs in the backbone's database.
bool configure_f(const std::vector<std::vector<uint8_t>> &lsas, bool wire)
{
    for (const char *line : {
             "SET OSPF ROUTERID=198.18.0.1",
             "ENABLE OSPF",
             "ADD OSPF AREA=BACKBONE",
             "ADD OSPF RANGE=198.18.1.0 AREA=BACKBONE MASK=255.255.255.0",
             "ADD OSPF RANGE=198.18.2.0 AREA=BACKBONE MASK=255.255.255.0",
             "ADD OSPF INTERFACE=vlan1 AREA=BACKBONE",
             "ADD OSPF INTERFACE=vlan2 AREA=BACKBONE",
         })
        cmdDriverRun(line);
    if (wire)
        for (const char *line : {"ADD OSPF RANGE=198.18.3.0 AREA=BACKBONE MASK=255.255.255.0",
                                 "ADD OSPF INTERFACE=vlan3 AREA=BACKBONE HELLOINTERVAL=1 DEADINTERVAL=4"})
            cmdDriverRun(line);
    cmdDriverCollect();
    unit_f->Tick(3);
    ospfAreaT *backbone = ospfAreaFind(0);
    if (backbone == nullptr) {
        std::fprintf(stderr, "ospf_spf_bench: no backbone area\n");
        return false;
    }
    for (const std::vector<uint8_t> &bytes : lsas) {
        ospfLsaT *lsa = ospfLsaCreate(bytes.data(), static_cast<uint32_t>(bytes.size()));
        if (lsa == nullptr || ospfLsaInstall(backbone, lsa) != 0) {
            std::fprintf(stderr, "ospf_spf_bench: an LSA could not be installed (records short?)\n");
            return false;
        }
    }
    return true;
}

// The links of a router-LSA, 12 bytes each.
std::vector<const uint8_t *> links_f(const uint8_t *lsa, uint32_t length)
{
    std::vector<const uint8_t *> links;
    const uint32_t count = ipGet16(lsa + OSPF_RTR_OFF_LINK_COUNT);
    for (uint32_t i = 0; i < count && OSPF_RTR_OFF_LINKS + OSPF_RTR_LINK_LEN * (i + 1) <= length; ++i)
        links.push_back(lsa + OSPF_RTR_OFF_LINKS + OSPF_RTR_LINK_LEN * i);
    return links;
}

// A link of the unit's own LSA that the synthetic links replace: one on vlan1 or vlan2.
bool onSyntheticSide_f(const uint8_t *link)
{
    const uint32_t address = link[8] == OSPF_LINK_STUB ? ipGet32(link) : ipGet32(link + 4);
    const uint32_t network = address & SPF_BENCH_UNIT_MASK;
    return network == (SPF_BENCH_VLAN1 & SPF_BENCH_UNIT_MASK) || network == (SPF_BENCH_VLAN2 & SPF_BENCH_UNIT_MASK);
}

ospfLsaT *ownRouterLsa_f()
{
    ospfAreaT *backbone = ospfAreaFind(0);
    return backbone != nullptr ? ospfLsaLookup(backbone, OSPF_LSA_ROUTER, SPF_BENCH_UNIT_ID, SPF_BENCH_UNIT_ID)
                               : nullptr;
}

uint32_t countOspf_f(ipRouteT *, uintptr_t, uintptr_t) { return 1; }

// Gathers the prefixes of the OSPF routes that the chip model holds.
uint32_t boundPrefix_f(ipRouteT *route, uintptr_t prefixes, uintptr_t)
{
    if (SpfBenchHwBound(route->dest, route->mask))
        reinterpret_cast<std::set<std::pair<uint32_t, uint32_t>> *>(prefixes)->insert({route->dest, route->mask});
    return 0;
}

// The routing interfaces of vlan1 and vlan2 in the chips (`add`), or out
// again with the fixture's handle back.
constexpr uint32_t FIXTURE_HANDLE_f = 1;

bool routingInterfaces_f(bool add)
{
    const ipgSwitchOpsT *sw = ipgSwitchOps();
    bool ok = true;
    for (uint32_t vid = 1; vid <= 2; ++vid) {
        ipLogIntT *logInt = unit_f->networks[vid - 1];
        ipIntT *ipInt = logInt->ipInt;
        if (add) {
            uint32_t handle = 0;
            ok = ok && sw->intfAdd(switchSettings_g.mac, vid, logInt->address, logInt->mask, &handle) == 0;
            ipInt->hwHandle = ok ? handle : FIXTURE_HANDLE_f;
        } else {
            sw->intfDelete(ipInt->hwHandle, logInt->address, logInt->mask);
            ipInt->hwHandle = FIXTURE_HANDLE_f;
        }
    }
    return ok;
}

}  // namespace

void SpfBenchUnitBoot()
{
    if (unit_f != nullptr)
        return;
    unit_f = new unitT;
    unit_f->Boot();
}

bool spfBenchUnitT::Begin(bool hardware, const std::vector<std::vector<uint8_t>> &lsas)
{
    hardware_ = hardware;
    begun_ = true;
    if (hardware) {
        if (!SpfBenchHwBegin()) {
            hardware_ = false;
            return false;
        }
        if (!routingInterfaces_f(true)) {
            std::fprintf(stderr, "ospf_spf_bench: the chips refused the routing interfaces:%s\n",
                         SpfBenchHwConsole().c_str());
            return false;
        }
    }
    return configure_f(lsas, false);
}

bool spfBenchUnitT::BeginWire(const std::vector<std::vector<uint8_t>> &lsas)
{
    hardware_ = false;
    begun_ = true;
    unit_f->Sent();
    return configure_f(lsas, true);
}

void spfBenchUnitT::Tick() { unit_f->Tick(1); }

std::vector<std::vector<uint8_t>> spfBenchUnitT::Sent()
{
    std::vector<std::vector<uint8_t>> sent;
    for (std::vector<uint8_t> &datagram : unit_f->Sent())
        if (ipGet32(datagram.data() + IP_SOURCE_OFFSET_f) == SPF_BENCH_VLAN3)
            sent.push_back(std::move(datagram));
    return sent;
}

void spfBenchUnitT::Deliver(const std::vector<uint8_t> &datagram)
{
    unit_f->Deliver(datagram, unit_f->wireIndex, unit_f->wireLogInt);
}

bool spfBenchUnitT::Full(uint32_t routerId) const
{
    for (const ospfNbrT *nbr = ospfNbrList_g; nbr != nullptr; nbr = nbr->globalNext)
        if (nbr->routerId == routerId && nbr->state == OSPF_NBR_STATE_FULL)
            return true;
    return false;
}

bool spfBenchUnitT::OriginateMerged(const std::vector<uint8_t> &synthetic, uint16_t bump)
{
    ospfLsaT *present = ownRouterLsa_f();
    if (present == nullptr)
        return false;
    const uint8_t *own = ospfLsaData(present);
    std::vector<uint8_t> body(OSPF_RTR_OFF_LINKS - OSPF_LSA_HDR_LEN, 0);
    body[0] = own[OSPF_RTR_OFF_FLAGS];
    uint32_t count = 0;
    for (const uint8_t *link : links_f(own, ospfLsaLengthGet(present))) {
        if (onSyntheticSide_f(link))
            continue;
        body.insert(body.end(), link, link + OSPF_RTR_LINK_LEN);
        ++count;
    }
    const size_t first = body.size();
    for (const uint8_t *link : links_f(synthetic.data(), static_cast<uint32_t>(synthetic.size()))) {
        body.insert(body.end(), link, link + OSPF_RTR_LINK_LEN);
        ++count;
    }
    if (body.size() > first)
        ipPut16(&body[first + 10], ipGet16(&body[first + 10]) + bump);
    ipPut16(&body[OSPF_RTR_OFF_LINK_COUNT - OSPF_LSA_HDR_LEN], count);
    // The bench changes the LSA faster than MinLSInterval would let it.
    present->secondsInstalled = OSPF_LSA_MIN_INTERVAL;
    const ospfOrigT orig{ospfAreaFind(0), present,  OSPF_LSA_ROUTER, SPF_BENCH_UNIT_ID, ospfLsaOptionsGet(present),
                         body.data(),     static_cast<uint32_t>(body.size()), nullptr, nullptr, 1};
    uint32_t flooded = 0;
    const bool made = ospfLsaOriginate(orig, &flooded) != nullptr;
    unit_f->Run();
    return made;
}

bool spfBenchUnitT::MergedInPlace(const std::vector<uint8_t> &synthetic) const
{
    const ospfLsaT *present = ownRouterLsa_f();
    const std::vector<const uint8_t *> wanted = links_f(synthetic.data(), static_cast<uint32_t>(synthetic.size()));
    if (present == nullptr || wanted.empty())
        return false;
    for (const uint8_t *link : links_f(ospfLsaData(present), ospfLsaLengthGet(present)))
        if (ipGet32(link) == ipGet32(wanted.back()) && ipGet32(link + 4) == ipGet32(wanted.back() + 4))
            return true;
    return false;
}

void spfBenchUnitT::Calculate()
{
    const bool first = hardware_ && calculations_++ == 0;
    if (first)
        SpfBenchHwPushStart();
    ospfRouteCalculate();
    if (!hardware_)
        return;
    SpfBenchHwDrain();
    if (first)
        pushRate_ = SpfBenchHwPushRate();
}

uint32_t spfBenchUnitT::OspfRoutes() const { return ipRouteTraverseProtocol(countOspf_f, IP_PROTO_OSPF, 0, 0); }

uint32_t spfBenchUnitT::Agreeing(const std::vector<spfBenchCostT> &costs) const
{
    uint32_t agree = 0;
    for (const spfBenchCostT &cost : costs) {
        const ipRouteTempListT *routes = ipRouteCollect(cost.dest, cost.mask, IP_PROTO_OSPF);
        bool all = routes != nullptr && routes->count > 0;
        for (uint32_t i = 0; all && i < routes->count; ++i)
            all = routes->routes[i]->metric1 == cost.cost;
        agree += all ? 1 : 0;
    }
    return agree;
}

uint32_t spfBenchUnitT::HardwareEntries() const
{
    if (!hardware_)
        return 0;
    std::set<std::pair<uint32_t, uint32_t>> prefixes;
    ipRouteTraverseProtocol(boundPrefix_f, IP_PROTO_OSPF, reinterpret_cast<uintptr_t>(&prefixes), 0);
    return static_cast<uint32_t>(prefixes.size());
}

double spfBenchUnitT::PushRate() const { return pushRate_; }

void spfBenchUnitT::End()
{
    if (!begun_)
        return;
    begun_ = false;
    ospfPurge();
    unit_f->Run();
    cmdDriverCollect();
    if (hardware_) {
        SpfBenchHwDrain();
        routingInterfaces_f(false);
        SpfBenchHwEnd();
    }
    hardware_ = false;
    calculations_ = 0;
    pushRate_ = 0;
}
