// A whole BGP table through the route table's switch operations into the
// chip layer and out again, each in one burst: 100,000 /32 routes of
// 198.18.0.0/15, 100 a next hop, with the queue drained as the switch idle
// entry drains it. The pool is left a little above its record floor, as a
// RIB holding that table leaves it: the queue keeps the floor and loses no
// change. A chip table smaller than the routes refuses the excess, each
// refusal counted but only the first few of a drain run logged one by one,
// and the rest stays in hardware until its delete.
#include <vector>

#include "ipg.h"
#include "ipglower.h"
#include "logint.h"
#include "mono.h"
#include "swiip4fail.h"
#include "swmx_ip4_unit.h"

namespace {

constexpr uint32_t ROUTES = 100'000;
constexpr uint32_t SHARE = 100;
constexpr uint32_t BASE = Ip4(198, 18, 0, 0);
constexpr uint32_t VID = 20;

class SwmxIp4Scale : public swmxIp4Test {
protected:
    SwmxIp4Scale()
    {
        nextHops_ = 2500;
        prefixes_ = 131072;
    }
    void TearDown() override
    {
        for (void *buffer : taken_)
            monoAppBufferFree(buffer);
        swmxIp4Test::TearDown();
    }
    // Leaves `above` free buffers over the record floor.
    void PoolSqueeze(uint32_t above)
    {
        while (monoAppBufferFreeCountGet() > monoAppBufferRecordFloorGet() + above)
            taken_.push_back(monoAppBufferGet());
    }
    static uint32_t HopOf(uint32_t i) { return Ip4(198, 19, 255, 254) - i / SHARE; }
    // Every route handed to the switch in one burst; the lowest free count seen.
    uint32_t Burst(bool add)
    {
        const ipgSwitchOpsT *ops = ipgSwitchLayerOps();
        uint32_t lowest = monoAppBufferFreeCountGet();
        for (uint32_t i = 0; i < ROUTES; ++i) {
            const uint32_t hop = HopOf(i);
            if (add) {
                ipgSwitchRouteT route{BASE + i, hop, {0x02, 0, 0, 0, uint8_t(hop >> 8), uint8_t(hop)}, 32, VID,
                                      static_cast<int32_t>(P(4)), 0, 1, nullptr};
                EXPECT_EQ(ops->defRouteAdd(&route), 0U) << i;
            } else {
                EXPECT_EQ(ops->defRouteDelete(BASE + i, 0xFFFFFFFF, hop), 0U) << i;
            }
            const uint32_t free = monoAppBufferFreeCountGet();
            lowest = free < lowest ? free : lowest;
        }
        return lowest;
    }
    // The idle entry's passes after the learn delay until the queue is empty
    // (bounded: one pass a batch, and some over).
    static void Drain()
    {
        Advance(4000);
        for (uint32_t pass = 0; pass < ROUTES / 20 + 100 && swmxIp4RouteDeferCount() != 0; ++pass)
            swmxIp4RouteDeferSynchronise(0);
        EXPECT_EQ(swmxIp4RouteDeferCount(), 0U);
    }
    static uint32_t InHardware()
    {
        uint32_t bound = 0;
        for (uint32_t i = 0; i < ROUTES; ++i)
            bound += Bound(BASE + i, 32) != 0 ? 1 : 0;
        return bound;
    }
    std::vector<void *> taken_;
};

TEST_F(SwmxIp4Scale, AWholeTableInAndOutInOneBurstKeepsThePoolsFloor)
{
    PoolSqueeze(200);
    const uint32_t floor = monoAppBufferRecordFloorGet();
    const uint32_t failed = switchIp4RouteFailedCount();

    EXPECT_GE(Burst(true), floor);
    EXPECT_GT(swmxIp4RouteDeferQueue_f.atFloor, 0U) << "the burst reached the floor";
    Drain();
    EXPECT_EQ(InHardware(), ROUTES);

    swmxIp4RouteDeferQueue_f.atFloor = 0;
    EXPECT_GE(Burst(false), floor);
    EXPECT_GT(swmxIp4RouteDeferQueue_f.atFloor, 0U);
    Drain();
    EXPECT_EQ(InHardware(), 0U);
    EXPECT_EQ(switchIp4RouteFailedCount(), failed);
    EXPECT_GE(monoAppBufferFreeCountGet(), floor + 200) << "the queue's entries went back";
}

// A 256 MB unit's chip holds 90,000 prefixes, 0.0.0.0/0 (to the CPU) one
// of them.
class SwmxIp4ScaleSmallChip : public SwmxIp4Scale {
protected:
    SwmxIp4ScaleSmallChip() { prefixes_ = 90000; }
};

TEST_F(SwmxIp4ScaleSmallChip, TheExcessOverTheChipsPrefixTableIsRefusedAndCounted)
{
    constexpr uint32_t ROOM = 90000 - 1;
    // Log lines offered, whether or not the log takes them.
    auto logLines = [] {
        return logGlobal_g.generated + logGlobal_g.rejectedDisabled + logGlobal_g.rejectedGeneration;
    };
    const uint32_t failed = switchIp4RouteFailedCount();
    const uint32_t lines = logLines();
    Burst(true);
    Drain();
    EXPECT_EQ(InHardware(), ROOM);
    EXPECT_EQ(Bound(BASE + ROOM, 32), 0U) << "the first past the table is refused";
    EXPECT_EQ(switchIp4RouteFailedCount() - failed, ROUTES - ROOM);
    EXPECT_EQ(logLines() - lines, 10U + 1U) << "ten refusals one by one, then one line for the rest";
    Burst(false);
    Drain();
    EXPECT_EQ(InHardware(), 0U);
    EXPECT_EQ(switchIp4RouteFailedCount() - failed, ROUTES - ROOM) << "a delete of a refused route is no failure";
}

}  // namespace
