// Board 255's chip layer in the bench's own process over the switch-chip
// model in step mode, after its IPv4 post-initialisation: the real search
// lists and route queue, tables sized for 128K prefixes and the model's 8K
// next hops (with room for that many multicast groups when asked). Shared
// by the route benches.
#pragma once

#include "swmx_ip4_unit.h"

class routeBenchUnitT : public swmxMainTest {
public:
    void TestBody() override {}
    bool Begin(uint32_t multicastGroups = 0)
    {
        SetUpTestSuite();
        SetUp();
        boardRecords_g[0].typeCode = 255;
        boardUsed_g[0] = true;
        swmxGlobals_g.hwInitialised = 1;
        kitSysLogicalParamsT params{};
        params.maxVid = 4095;
        params.nextHops = 8192;
        params.prefixes = 131072;
        params.vidxCount = 4 * multicastGroups;
        params.mcRoutes = 2 * multicastGroups;
        params.mcOutLifIds = 4 * multicastGroups;
        if (coreSysLogicalInit(params, nullptr, 0) != GT_OK)
            return false;
        for (uint32_t index = 0; index < 2; ++index)
            Dyn(index).boardType = Instance(index)->dev->chip[SWMX_CFG_BOARD_TYPE];
        if (swmxDriverPostDeviceInitialise() != 0 || swmxDriverGlobalInitialise() != 0)
            return false;
        for (uint32_t index = 0; index < 2; ++index)
            if (swmxIpv4DeviceInitialise(&Dyn(index)) != 0)
                return false;
        switchWork_g = 0;
        return !::testing::Test::HasFailure();
    }
    void End()
    {
        boardRecords_g[0] = boardRecordT{};
        boardUsed_g[0] = false;
        swmxGlobals_g = swmxGlobalsT{};
        TearDown();
    }
    static absPortNumT Port4() { return Instance(0)->absPort[4]; }
};

