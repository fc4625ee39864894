// IPv4 routes over the kit model in step mode: the chip layer of board 255
// after its post-initialisation (next hops 1 and 2, 0.0.0.0/0 trapping,
// the search lists), the route queue as the driver start makes it, each
// instance's IPv4 lists, and a clock of the queue the test moves.
#pragma once

#include <cstring>

#include "shim_board_info_int.h"
#include "switchkit_fdb.h"
#include "swmx_main_unit.h"
#include "swmxip4hw.h"
#include "switchkit_init.h"
#include "sys.h"

class swmxIp4Test : public swmxMainTest {
protected:
    void SetUp() override
    {
        swmxMainTest::SetUp();
        boardRecords_g[0].typeCode = 255;
        boardUsed_g[0] = true;
        swmxGlobals_g.hwInitialised = 1;
        kitSysLogicalParamsT params{};
        params.maxVid = 4095;
        params.nextHops = nextHops_;
        params.prefixes = prefixes_;
        params.vidxCount = 64;
        params.mcRoutes = 64;
        ASSERT_EQ(coreSysLogicalInit(params, nullptr, 0), GT_OK);
        for (uint32_t index = 0; index < 2; ++index)
            Dyn(index).boardType = Instance(index)->dev->chip[SWMX_CFG_BOARD_TYPE];
        ASSERT_EQ(swmxDriverPostDeviceInitialise(), 0);
        ASSERT_EQ(swmxDriverGlobalInitialise(), 0);
        for (uint32_t index = 0; index < 2; ++index)
            ASSERT_EQ(swmxIpv4DeviceInitialise(&Dyn(index)), 0);
        now_ = 1000;
        swmxIp4RouteDeferClock_g = [] { return now_; };
        switchWork_g = 0;
        SwitchKitCallLogClear();
        Console();
    }
    void TearDown() override
    {
        for (utlTimerT *timer : {&swmxPpLockupTimer_f, &swmxThrashRefillTimer_f, &swmxForceResetPollTimer_f}) {
            if (timer->tag == UTL_TIMER_TAG)
                utlTimerStop(timer);
        }
        swmxIp4RouteDeferClock_g = sysMicrosecondsGet;
        switchTrace_g.flags = 0;
        boardRecords_g[0] = boardRecordT{};
        boardUsed_g[0] = false;
        swmxGlobals_g = swmxGlobalsT{};
        swmxMainTest::TearDown();
    }
    static void Advance(uint32_t microseconds) { now_ += microseconds; }
    // The absolute port of port k of instance 0.
    static absPortNumT P(uint32_t k) { return Instance(0)->absPort[k]; }
    // The next hop a prefix is bound to in hardware; 0 when absent.
    static uint32_t Bound(uint32_t address, uint32_t length)
    {
        uint32_t id = 0;
        return coreIpv4SearchIpUcEntry(0, address, length, &id) == GT_OK ? id : 0;
    }
    static swmxIp4RouteListT Read(uint32_t id)
    {
        swmxIp4RouteListT list;
        uint32_t kind = 0;
        swmxIp4NextHopRead(id, &list, &kind);
        return list;
    }
    // The router's own MAC entry of a VLAN, to the CPU, as the switch start makes it.
    GT_STATUS RouterMacEntryAdd(uint16_t vid)
    {
        gtMacEntryT own{};
        std::memcpy(own.macAddr, switchSettings_g.mac, 6);
        own.vid = vid;
        own.destination = Word(0, SWMX_CPU_PORT);
        own.daCommand = GT_MAC_CMD_CPU;
        return gfdbAddMacEntry(&own, 1);
    }
    static uint32_t Drain()
    {
        const uint32_t before = swmxIp4RouteDeferCount();
        swmxIp4RouteDeferSynchronise(0);
        return before - swmxIp4RouteDeferCount();
    }
    static inline uint32_t now_ = 0;
    // The kit's next-hop and prefix tables; a test of large tables sets its
    // own in its constructor.
    uint32_t nextHops_ = 64;
    uint32_t prefixes_ = 64;
};

constexpr uint32_t Ip4(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    return a << 24 | b << 16 | c << 8 | d;
}
inline constexpr uint8_t MAC_R1[6] = {0x02, 0, 0, 0, 0x20, 0x05};
inline constexpr uint8_t MAC_R2[6] = {0x02, 0, 0, 0, 0x20, 0x06};
inline constexpr uint8_t MAC_R3[6] = {0x02, 0, 0, 0, 0x20, 0x07};
