// The route calculation benchmark's unit: the OSPF component fixture played
// by the bench's thread, its configuration given as commands, the synthetic
// area installed straight into the backbone's database.
#include "ospf_spf_bench_unit.h"

#include <cstdio>

#include "cmd_driver.h"
#include "ipgoutput.h"
#include "mono.h"
#include "ospf_unit.h"
#include "ospfarea.h"
#include "ospflsdb.h"
#include "ospfmain.h"
#include "ospfroute.h"
#include "ospfspf.h"
#include "vlan.h"

namespace {

class unitT : public ospfTest {
public:
    using ospfTest::Run;
    using ospfTest::Tick;
    void TestBody() override {}
    void Boot()
    {
        SetUpTestSuite();
        SetUp();
        int32_t status = 1;
        ipgVlanFresh(1, &status);
        vlanKeyT key{};
        std::snprintf(key.name, sizeof key.name, "v2");
        key.vid = 2;
        if (vlanRecordT *vlan = vlanCreate(&key, 1, VLAN_TYPE_PORT, &status); vlan != nullptr)
            vlanListAdd(vlan);
        VlanNetwork(1, SPF_BENCH_VLAN1, SPF_BENCH_UNIT_MASK);
        VlanNetwork(2, SPF_BENCH_VLAN2, SPF_BENCH_UNIT_MASK);
        ipOutputSinkSet([](switchPktT *packet) { monoAppBufferChainFree(packet); });
    }
};

unitT *unit_f = nullptr;

uint32_t countOspf_f(ipRouteT *, uintptr_t, uintptr_t) { return 1; }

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
        std::fprintf(stderr, "ospf_spf_bench: the hardware side is not wired in this build\n");
        return false;
    }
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

void spfBenchUnitT::Calculate() { ospfRouteCalculate(); }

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

uint32_t spfBenchUnitT::HardwareEntries() const { return 0; }

double spfBenchUnitT::PushRate() const { return 0; }

void spfBenchUnitT::End()
{
    if (!begun_)
        return;
    begun_ = false;
    ospfPurge();
    unit_f->Run();
    cmdDriverCollect();
}
