// Storm limits over the kit model: what reaches the kit for each argument
// combination, and what the port records keep.
#include "swmx_main_unit.h"

namespace {

using SwmxStorm = swmxMainTest;

constexpr uint32_t NONE = 0xFFFFFFFF;

TEST_F(SwmxStorm, WhatEachCombinationProgrammes)
{
    struct caseT {
        const char *name;
        bool map;  // ports 1 and 2 of instance 1 in the map
        uint32_t bc, mc, dlf, skip;
        uint32_t initialised;
        int32_t result;
        std::vector<std::string> calls;
        uint32_t stored;  // port 1's record afterwards (77 before)
    };
    const caseT cases[] = {
        {"broadcast limit", true, 1000, NONE, NONE, 0, 1, 0, {"corePortBcRateLimit", "corePortBcRateLimit"}, 1000},
        {"limit removed", true, 0, NONE, NONE, 0, 1, 0, {"corePortBcRateLimit", "corePortBcRateLimit"}, 0},
        {"skip", true, 1000, 1, 500, 1, 1, 0, {}, 77},
        {"DLF with a map", true, NONE, NONE, 500, 0, 1, 0, {}, 77},
        {"DLF alone", false, NONE, NONE, 500, 0, 1, 0, {"coreDlfRateLimit"}, 77},
        {"DLF off", false, NONE, NONE, 0, 0, 1, 0, {"coreDlfRateLimit"}, 77},
        {"multicast", false, NONE, 1, NONE, 0, 1, 0, {"coreMcWithBcEnable"}, 77},
        {"not initialised", true, 1000, 1, NONE, 0, 0, 0, {"corePortBcRateLimit", "corePortBcRateLimit"}, 1000},
        {"DLF before initialisation", false, NONE, NONE, 500, 0, 0, 0, {}, 77},
        {"nothing", false, NONE, NONE, NONE, 0, 1, 0, {}, 77},
    };
    const uint32_t pair[2] = {0, 0x6};
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.name);
        Dyn(1).devInitialised = c.initialised;
        Port(1, 1)->bcscRateLimit = 77;
        SwitchKitCallLogClear();
        EXPECT_EQ(swmxBcscRateLimitsSetAll(Instance(1), c.map ? pair : nullptr, c.bc, c.mc, c.dlf, c.skip), c.result);
        EXPECT_EQ(SwitchKitCallNamesGet(), c.calls);
        EXPECT_EQ(Port(1, 1)->bcscRateLimit, c.stored);
    }
}

TEST_F(SwmxStorm, KitArguments)
{
    const uint32_t pair[2] = {0, 0x2};
    ASSERT_EQ(swmxBcscRateLimitsSetAll(Instance(1), pair, 1000, NONE, NONE, 0), 0);
    ASSERT_EQ(swmxBcscRateLimitsSetAll(Instance(1), nullptr, NONE, 0, 1500, 0), 0);
    const auto calls = SwitchKitCallLogGet();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].args, (std::vector<uint32_t>{Word(1, 1), 1, 2, 10, 640000}));
    EXPECT_EQ(calls[1].args, (std::vector<uint32_t>{1, 2, 15, 640000}));
    EXPECT_EQ(calls[2].args, (std::vector<uint32_t>{0}));
    EXPECT_EQ(Port(1, 1)->bcscRateLimit, 1000u);
    EXPECT_EQ(Port(1, 2)->bcscRateLimit, 0u) << "a port outside the map is left alone";
    EXPECT_EQ(swmxBcscRateLimitsSetAll(nullptr, pair, 1000, NONE, NONE, 0), -195);
}

TEST_F(SwmxStorm, RefusalsFailAndLeaveTheLimitInForce)
{
    const uint32_t pair[2] = {0, 0x2};
    Port(0, 1)->bcscRateLimit = 300;
    SwitchKitCallFaultSet("corePortBcRateLimit", GT_FAIL);
    EXPECT_EQ(swmxBcscRateLimitsSetAll(Instance(0), pair, 1000, NONE, NONE, 0), -200);
    EXPECT_EQ(Port(0, 1)->bcscRateLimit, 300u);
    SwitchKitCallFaultSet("coreDlfRateLimit", GT_FAIL);
    EXPECT_EQ(swmxBcscRateLimitsSetAll(Instance(0), nullptr, NONE, NONE, 500, 0), -300);
}

}  // namespace
