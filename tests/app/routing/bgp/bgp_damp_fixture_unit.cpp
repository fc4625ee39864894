#include "bgp_damp_unit.h"

#include <gtest/gtest.h>

// Until the parameter sets are part of the module: one default set
// (suppression 2000, reuse 750, half-life 15, maximum hold 4) with its
// tables derived as the set code derives them.
namespace {

bgpDampParamSetT set_f{};

void setMake_f()
{
    set_f = {};
    set_f.suppression = 2000;
    set_f.reuse = 750;
    set_f.halfLife = 15;
    set_f.maxHold = 4;
    set_f.ceiling = 750u << 4;
    set_f.forget = 20;
    set_f.enabled = 1;
    set_f.tag = BGP_DAMP_TAG;
    static uint32_t table[BGP_DAMP_LOOKUP_ENTRIES];
    const float d = 0.9923279f;
    float f[BGP_DAMP_LOOKUP_ENTRIES];
    f[0] = 1.0f;
    uint32_t length = BGP_DAMP_LOOKUP_ENTRIES;
    for (uint32_t i = 1; i < BGP_DAMP_LOOKUP_ENTRIES; ++i) {
        f[i] = d * f[i - 1];
        if (f[i] < 0.05f) {
            length = i + 1;
            break;
        }
    }
    for (uint32_t k = 0; k < length; ++k)
        table[k] = static_cast<uint32_t>(f[k] * 1024.0f);
    bgpDampDecayFactorTable_g[15] = table;
    bgpDampDecayFactorTableLength_g[15] = length;
    set_f.indexLookupTableLength = length;
    for (uint32_t i = 0; i < length; ++i) {
        set_f.indexLookupTable[i] =
            static_cast<uint32_t>(static_cast<float>(set_f.reuse * 1024) / static_cast<float>(table[i]));
        if (set_f.indexLookupTable[i] > set_f.ceiling) {
            set_f.indexLookupTableLength = i;
            break;
        }
    }
}

}  // namespace

uint32_t *bgpDampDecayFactorTable_g[BGP_DAMP_HALF_LIFE_MAX + 1];
uint32_t bgpDampDecayFactorTableLength_g[BGP_DAMP_HALF_LIFE_MAX + 1];

bgpDampParamSetT *bgpDampSelectParamSet(const bgpRibRouteT *) { return set_f.enabled != 0 ? &set_f : nullptr; }

uint32_t bgpDampRoundedBitShift(uint64_t value, uint32_t bits)
{
    if (bits == 0)
        return static_cast<uint32_t>(value);
    if ((value & (uint64_t{1} << (bits - 1))) != 0)
        value += uint64_t{1} << (bits - 1);
    return static_cast<uint32_t>(value >> bits);
}

void bgpDampTrace(const char *, const char *, ...) {}

void bgpDampError(const char *, const char *, ...) {}

void bgpDampUnitTest::SetUp()
{
    bgpRibUnitTest::SetUp();
    setMake_f();
    ASSERT_EQ(bgpDampEngineInit(), 1u);
    bgpDampSetRouteChangeRoutine(bgpRibRouteMarkUnsorted);
    bgpDampEngine_g.enabled = 1;
    bgpWork_g = bgpWork_g & ~BGP_WORK_DAMPING;
}

void bgpDampUnitTest::TearDown()
{
    bgpRibInit();
    bgpDampEngineInit();
    bgpWork_g = bgpWork_g & ~BGP_WORK_DAMPING;
    bgpRibUnitTest::TearDown();
}

bgpDampParamSetT *bgpDampUnitTest::Set() { return &set_f; }

void bgpDampUnitTest::Service()
{
    // Bounded: every pass examines one route of at most a few thousand.
    for (uint32_t pass = 0; pass < 100000 && (bgpWork_g & BGP_WORK_DAMPING) != 0; ++pass) {
        bgpWork_g = bgpWork_g & ~BGP_WORK_DAMPING;
        bgpDampProcessRoutes();
    }
}

void bgpDampUnitTest::Tick(uint32_t n)
{
    for (uint32_t i = 0; i < n; ++i) {
        ++bgpDampEngine_g.ring.tickCount;
        bgpDampProcessTick(&bgpDampEngine_g.ring);
        Service();
    }
}

bgpRibRouteT *bgpDampUnitTest::Route(const bgpRibNodeT *node, uint32_t peer) const
{
    for (bgpRibRouteT *route = node != nullptr ? node->routes : nullptr; route != nullptr; route = route->next) {
        if (route->peerIndex == peers_[peer]->index)
            return route;
    }
    return nullptr;
}

bgpRibRouteT *bgpDampUnitTest::Live(uint32_t address, uint32_t peer, uint8_t length)
{
    bgpRibNodeT *node = Add(address, length, peer, Attributes());
    SelectAll();
    return Route(node, peer);
}
