// The RIB at the buffer pool's record floor: announcements that need new
// records are refused and counted, selection goes on without its copies,
// and the pool keeps the buffers the rest of the unit works with.
#include <gtest/gtest.h>

#include <vector>

#include "bgp_rib_unit.h"
#include "mono.h"

namespace {

constexpr uint32_t ROUTES_f = 400;
constexpr uint32_t FIRST_f = 0xC6120000u;  // 198.18.0.0

class bgpRibFloorTest : public bgpRibUnitTest {
protected:
    // Takes the pool down to its record floor.
    void Fill()
    {
        while (void *buffer = monoAppBufferGetAbove(monoAppBufferRecordFloorGet(), false))
            held_.push_back(buffer);
    }
    void TearDown() override
    {
        bgpRibInit();
        for (void *buffer : held_)
            monoAppBufferFree(buffer);
        bgpRibUnitTest::TearDown();
    }
    std::vector<void *> held_;
};

TEST_F(bgpRibFloorTest, AddsStopAtTheFloorAndSelectionKeepsThePool)
{
    // The attribute sets are made first: the store, too, stops at the floor.
    std::vector<bgpPathAttribT *> sets;
    for (uint32_t i = 0; i < ROUTES_f; ++i)
        sets.push_back(Attributes());
    Fill();
    const uint32_t floor = monoAppBufferRecordFloorGet();
    const uint32_t refusedBefore = bgpRibErrors_g.addFailed;
    uint32_t added = 0;
    uint32_t refused = 0;
    for (uint32_t i = 0; i < ROUTES_f; ++i) {
        // Every second /32: each new prefix takes a node and a split node.
        if (Add(FIRST_f + 2 * i, 32, 1, sets[i]) != nullptr)
            ++added;
        else
            ++refused;
    }
    EXPECT_GT(refused, 0u);
    EXPECT_EQ(bgpRibErrors_g.addFailed - refusedBefore, refused);
    EXPECT_GE(monoAppBufferFreeCountGet(), floor);

    // Selection of what got in makes copies it cannot all have: it runs to
    // the end without taking the pool below the floor.
    SelectAll();
    EXPECT_GE(monoAppBufferFreeCountGet(), floor);
    uint32_t paths = 0;
    for (bgpRibNodeT *node = bgpRibNodeGetNext(nullptr); node != nullptr; node = bgpRibNodeGetNext(node))
        ++paths;
    EXPECT_EQ(paths, added);

    // With the buffers back, the refused prefix is taken.
    for (void *buffer : held_)
        monoAppBufferFree(buffer);
    held_.clear();
    EXPECT_NE(Add(FIRST_f + 2 * ROUTES_f, 32, 1, Attributes()), nullptr);
    // The peer's session ends: every route goes without a record to spare.
    Fill();
    for (uint32_t turn = 0; turn < 4 * ROUTES_f && bgpRibDeleteAllRoutes(peer1_->index, turn != 0) != 0; ++turn) {
    }
    SelectAll();
    EXPECT_EQ(bgpRibNodeGetNext(nullptr), nullptr);
    EXPECT_GE(monoAppBufferFreeCountGet(), floor);
}

}  // namespace
