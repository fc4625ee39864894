// Board 255 brought up through the kit's start-up calls, with the policy
// memory a test asks for, and small builders of the policy engine's records.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <vector>

#include "switchkit_dev_fixture.h"
#include "switchkit_pce.h"

namespace switchkitpcetest {

inline kitPclProfileEntryT ProfileRow(uint32_t pktType, std::initializer_list<uint32_t> fields)
{
    kitPclProfileEntryT entry{pktType, {}};
    for (uint32_t field : fields)
        entry.fieldSelect[field] = 1;
    return entry;
}

inline uint32_t ProfileMake(std::initializer_list<kitPclProfileEntryT> rows)
{
    std::vector<kitPclProfileEntryT> entries(rows);
    uint32_t id = 0xFFFFFFFF;
    EXPECT_EQ(gtPclCreateProfile(entries.data(), uint32_t(entries.size()), &id), GT_OK);
    return id;
}

inline kitActionRequestT Forward()
{
    kitActionRequestT request{};
    request.markCmd = KIT_ACTION_MARK_KEEP;
    return request;
}

inline kitActionRequestT Drop()
{
    kitActionRequestT request{};
    request.drop = 1;
    return request;
}

inline uint32_t ActionMake(const kitActionRequestT &request)
{
    uint32_t id = 0xFFFFFFFF;
    EXPECT_EQ(gtActionCreateAction(&request, &id), GT_OK);
    return id;
}

inline pceFilterFieldT Field(uint32_t fieldType, std::initializer_list<uint8_t> value,
                             std::initializer_list<uint8_t> compared)
{
    pceFilterFieldT field{fieldType, {}, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
    std::copy(value.begin(), value.end(), field.value);
    uint32_t i = 0;
    for (uint8_t bits : compared)
        field.mask[i++] = uint8_t(~bits);
    return field;
}

inline pceBlockT Block(uint32_t pktType, std::vector<pceFilterFieldT> &fields, uint32_t actionId,
                       uint32_t pktTypeSet = 0)
{
    return {pktType, fields.empty() ? nullptr : fields.data(), uint32_t(fields.size()), actionId, pktTypeSet};
}

class SwitchKitPceTest : public ::testing::Test {
  protected:
    void SetUp() override { Start({}); }
    void TearDown() override
    {
        SwitchKitHostSet(nullptr);
        SwitchKitDevTransmitRoutineSet(nullptr);
    }
    // Board 255 whose devices have the given policy memory (all 0: the
    // model's own).
    void Start(const kitPclMemoryConfigT &memory)
    {
        std::array<switchKitDeviceOptionsT, 2> options{};
        if (memory.numBlocks != 0 || memory.blockSize != 0)
            options.fill(switchKitDeviceOptionsT{2, false, false, 2, memory});
        ASSERT_EQ(SwitchKitBoardCreate(255, options), GT_OK);
        switchkitdevtest::TestHostInstall();
        switchkitdevtest::Board255Start();
        SwitchKitCallLogClear();
    }
};

}  // namespace switchkitpcetest
