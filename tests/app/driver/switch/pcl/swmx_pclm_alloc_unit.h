// The PCE allocator over the kit model in step mode: board 255's two
// devices as management instances 0 and 1 with a fresh management
// database, and the records the tests build rules and profiles from.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "swmx_main_unit.h"
#include "swmxpclmalloc.h"
#include "swmxpclmdb.h"

inline pclMatchFieldT Slot(uint32_t code, std::initializer_list<uint8_t> value = {},
                           std::initializer_list<uint8_t> mask = {}, uint32_t l4Message = 0)
{
    pclMatchFieldT slot{1, code, l4Message, {}, {}};
    std::copy(value.begin(), value.end(), slot.value);
    std::copy(mask.begin(), mask.end(), slot.mask);
    return slot;
}

// A slot of a processor flag: a number in its first four bytes, high first.
inline pclMatchFieldT NumberSlot(uint32_t code, uint32_t number, uint32_t mask = 0xFFFFFFFF)
{
    pclMatchFieldT slot{1, code, 0, {}, {}};
    for (uint32_t n = 0; n < 4; ++n) {
        slot.value[n] = static_cast<uint8_t>(number >> (24 - 8 * n));
        slot.mask[n] = static_cast<uint8_t>(mask >> (24 - 8 * n));
    }
    return slot;
}

// A profile's match information: the slots of each packet-type row.
struct profileRowsT {
    std::vector<pclMatchFieldT> ipv4;
    std::vector<pclMatchFieldT> ipv6;
    std::vector<pclMatchFieldT> other;
    std::vector<pclMatchFieldT> defaultRow;
};
inline void ProfileOf(const profileRowsT &rows, swmxPclProfileMatchInfoT matchInfo)
{
    std::memset(matchInfo, 0, sizeof(swmxPclProfileMatchInfoT));
    const std::vector<pclMatchFieldT> *all[] = {&rows.ipv4, &rows.ipv6, &rows.other, &rows.defaultRow};
    for (uint32_t row = 0; row < SWMX_PCL_PACKET_TYPES; ++row)
        std::copy(all[row]->begin(), all[row]->end(), matchInfo[row]);
}

class swmxPclAllocTest : public swmxMainTest {
protected:
    void SetUp() override
    {
        swmxMainTest::SetUp();
        Dyn(0).pclMgmtInst = 0;
        Dyn(1).pclMgmtInst = 1;
        swmxPclMgmtDbInit(2);
        SwitchKitCallLogClear();
        Console();
    }
    void TearDown() override
    {
        switchTrace_g.flags = 0;
        switchTraceFilterSet("", 0);
        swmxMainTest::TearDown();
    }
    // Error reports on (and every trace with "all").
    static void Reports(const char *filter = "") { Extended(filter); }
    static uint32_t ActionCount()
    {
        uint32_t count = 0;
        EXPECT_EQ(swmxPclActionCountGet(&count), 0);
        return count;
    }
    static kitActionInfoT ActionRead(uint32_t actionId)
    {
        kitActionInfoT info{};
        EXPECT_EQ(gtActionGetAction(actionId, &info), GT_OK) << actionId;
        return info;
    }
    static bool ActionExists(uint32_t actionId)
    {
        kitActionInfoT info{};
        return gtActionGetAction(actionId, &info) == GT_OK;
    }
    // The profile's in-use match information set in the database.
    static void ProfileSet(uint32_t mgmtInst, uint32_t profileIndex, const profileRowsT &rows)
    {
        swmxPclProfileMatchInfoT matchInfo;
        ProfileOf(rows, matchInfo);
        swmxPclProfileUsageT usage{};
        ASSERT_EQ(swmxPclMgmtDbInstRecordSetProfileMatchInfo(mgmtInst, profileIndex, matchInfo, &usage), 0);
    }
    static size_t Count(const std::string &text, const std::string &part)
    {
        size_t found = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++found;
        return found;
    }
};
