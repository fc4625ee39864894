// The initialisation parameter store and its overlays onto the kit's
// records, and the library initialisation's order.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "pssVekAppInt.h"
#include "switchkit_log.h"
#include "switchkit_model.h"

namespace {

class PssParam : public ::testing::Test {
protected:
    void SetUp() override { pssVekAppClear(); }
    void TearDown() override { pssVekAppClear(); }
};

TEST_F(PssParam, SetsOutsideAKindsIdsOrDevicesAreRefused)
{
    struct caseT {
        uint32_t kind;
        uint32_t id;
        uint32_t device;
        GT_STATUS expected;
    };
    const caseT cases[] = {
        {1, 4, 128, GT_OK}, {1, 18, 0, GT_OK},  {1, 19, 0, GT_FAIL}, {1, 0, 129, GT_FAIL}, {4, 0, 128, GT_FAIL},
        {0, 22, 5, GT_OK},  {0, 23, 128, GT_FAIL}, {2, 45, 128, GT_OK}, {3, 7, 128, GT_FAIL},
    };
    for (const caseT &c : cases) {
        EXPECT_EQ(vekAppParamSet(c.kind, c.id, c.device, 5), c.expected) << c.kind << " " << c.id << " " << c.device;
        uint32_t value = 0;
        EXPECT_EQ(vekAppParamGet(c.kind, c.id, c.device, &value), c.expected == GT_OK ? GT_OK : GT_FAIL);
    }
}

TEST_F(PssParam, OneEntryPerIdAndDeviceTheGlobalKindsForAllDevices)
{
    uint32_t value = 0;
    EXPECT_EQ(vekAppParamGet(1, 4, 0, &value), VEK_APP_PARAM_NOT_FOUND);
    ASSERT_EQ(vekAppParamSet(0, 3, 7, 11), GT_OK);
    ASSERT_EQ(vekAppParamGet(0, 3, 0, &value), GT_OK);
    EXPECT_EQ(value, 11U);
    ASSERT_EQ(vekAppParamSet(1, 4, 2, 1), GT_OK);
    ASSERT_EQ(vekAppParamSet(1, 4, 2, 9), GT_OK);
    ASSERT_EQ(vekAppParamGet(1, 4, 2, &value), GT_OK);
    EXPECT_EQ(value, 9U);
    EXPECT_EQ(vekAppParamGet(1, 4, 3, &value), VEK_APP_PARAM_NOT_FOUND);
}

TEST_F(PssParam, EveryPerDeviceCombinationHasRoom)
{
    for (uint32_t device = 0; device <= VEK_APP_ALL_DEVICES; ++device) {
        for (uint32_t id = 0; id < 19; ++id)
            ASSERT_EQ(vekAppParamSet(1, id, device, device * 100 + id), GT_OK) << device << " " << id;
    }
    uint32_t value = 0;
    ASSERT_EQ(vekAppParamGet(1, 18, 128, &value), GT_OK);
    EXPECT_EQ(value, 12818U);
    ASSERT_EQ(vekAppParamGet(1, 0, 0, &value), GT_OK);
    EXPECT_EQ(value, 0U);
}

TEST_F(PssParam, GlobalOverlayMapsIdsToWordsAndRefusesALoadAbove100)
{
    kitSysLogicalParamsT sys{};
    sys.words7To23.fill(77);
    for (auto [id, value] : {std::pair{0u, 0x12345u}, {1u, 8191u}, {15u, 9u}, {19u, 4u}, {21u, 100u}, {22u, 6u}})
        ASSERT_EQ(vekAppParamSet(0, id, 128, value), GT_OK);
    ASSERT_EQ(vekAppParamsSysLogicalApply(&sys), GT_OK);
    const auto *words = reinterpret_cast<const uint32_t *>(&sys);
    EXPECT_EQ(sys.maxVid, 0x2345);
    EXPECT_EQ(sys.vidxCount, 8191U);
    EXPECT_EQ(words[15], 1U);
    EXPECT_EQ(words[19], 77U);
    EXPECT_EQ(words[20], 1U);
    EXPECT_EQ(words[22], 100U);
    EXPECT_EQ(words[23], 6U);

    ASSERT_EQ(vekAppParamSet(0, 21, 128, 101), GT_OK);
    EXPECT_EQ(vekAppParamsSysLogicalApply(&sys), 3U);
    EXPECT_EQ(vekAppParamsSysLogicalApply(nullptr), GT_FAIL);
}

TEST_F(PssParam, DeviceOverlayTakesTheDevicesOwnValueThenTheOneForAll)
{
    ASSERT_EQ(vekAppParamSet(1, 7, 0, 99), GT_OK);
    ASSERT_EQ(vekAppParamSet(1, 7, 1, 64), GT_OK);
    ASSERT_EQ(vekAppParamSet(1, 12, 128, 77), GT_OK);
    ASSERT_EQ(vekAppParamSet(1, 5, 0, 3), GT_OK);
    ASSERT_EQ(vekAppParamSet(1, 11, 1, 2), GT_OK);
    kitPpLogicalParamsT params{};
    params.byte1 = 8;
    ASSERT_EQ(vekAppParamsPpLogicalApply(&params, 1), GT_OK);
    EXPECT_EQ(params.words1To3[0], 64U);
    EXPECT_EQ(params.words5To11[0], 77U);
    EXPECT_EQ(params.byte1, 8);  // device 0's value is not device 1's
    EXPECT_EQ(params.bytes16To19[1], 2);
}

TEST_F(PssParam, CoreAndLibraryOverlaysFollowTheirMaps)
{
    kitCorePhase1ParamsT core{};
    for (uint32_t id = 0; id < 7; ++id)
        ASSERT_EQ(vekAppParamSet(3, id, 128, 10 + id), GT_OK);
    ASSERT_EQ(vekAppParamsCore1Apply(&core), GT_OK);
    EXPECT_EQ(core.words, (std::array<uint32_t, 5>{10, 13, 11, 12, 16}));

    vekAppLibParamsT lib{};
    for (auto [id, value] : {std::pair{45u, 5u}, {14u, 0x1111u}, {15u, 0x2222u}, {40u, 2052u}})
        ASSERT_EQ(vekAppParamSet(2, id, 128, value), GT_OK);
    ASSERT_EQ(vekAppParamsLibApply(&lib), GT_OK);
    EXPECT_EQ(lib.words[5], 5U);
    uint16_t halves[2];
    std::memcpy(halves, &lib.words[16], sizeof(halves));
    EXPECT_EQ(halves[0], 0x1111);
    EXPECT_EQ(halves[1], 0x2222);
    EXPECT_EQ(lib.words[43], 2052U);
}

// The libraries in the order the initialisation switches them on, each
// with the arguments it was given.
TEST_F(PssParam, LibrariesStartInTheirOrderWithTheirArguments)
{
    ASSERT_EQ(SwitchKitModelCreate(255), GT_OK);
    vekAppDevMap.fill(VEK_APP_DEV_NONE);
    vekAppDevMap[0] = 0;
    vekAppDevInfo[0].kitDevice.deviceType = 0x00D111AB;
    vekAppLibParamsT lib{};
    for (uint32_t flag : {0u, 2u, 6u, 7u, 8u, 10u, 14u, 18u, 22u, 25u, 26u, 27u, 28u, 42u})
        lib.words[flag] = 1;
    lib.words[3] = 1;
    lib.words[4] = 1;
    lib.words[17] = 6000;
    lib.words[23] = 100;
    lib.words[24] = 200;
    const std::array<uint32_t, 11> rules{18, 1024, 256, 2048, 4, 32, 32, 1024, 2, 0, 0};
    std::copy(rules.begin(), rules.end(), lib.words.begin() + 31);
    lib.words[43] = 2052;
    SwitchKitCallLogClear();
    ASSERT_EQ(vekAppLibInit(&lib), GT_OK);

    using L = kitLibraryT;
    struct expectedT {
        L library;
        std::vector<uint32_t> args;
    };
    const std::vector<expectedT> expected{
        {L::Api, {}},
        {L::Trunk, {}},
        {L::Lib9, {}},
        {L::Bridge, {0}},
        {L::Bridge, {1, 1}},
        {L::Bridge, {10}},
        {L::Lib3, {}},
        {L::Lib4, {}},
        {L::Lib8, {100, 200}},
        {L::LogicalInterface, {0, 0, 6000}},
        {L::Ipv4Interface, {}},
        {L::Lib1, {0}},
        {L::Lib2, {}},
        {L::PolicyRule, {rules.begin(), rules.end()}},
        {L::PolicyEngineAction, {2052}},
        {L::TrafficConditioner, {}},
        {L::Mirroring, {}},
    };
    const std::vector<switchKitCallT> calls = SwitchKitCallLogGet();
    ASSERT_EQ(calls.size(), expected.size());
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].args, (std::vector<uint32_t>{static_cast<uint32_t>(expected[i].library)})) << i;
        std::vector<uint32_t> args(calls[i].record.size() / 4);
        std::memcpy(args.data(), calls[i].record.data(), calls[i].record.size());
        EXPECT_EQ(args, expected[i].args) << i;
    }
}

TEST_F(PssParam, TheFirstFailingLibraryEndsTheInitialisation)
{
    ASSERT_EQ(SwitchKitModelCreate(255), GT_OK);
    vekAppLibParamsT lib{};
    lib.words[27] = 1;
    lib.words[2] = 1;
    lib.words[26] = 1;
    SwitchKitCallFaultSet("coreLibraryInit", GT_FAIL);
    EXPECT_EQ(vekAppLibInit(&lib), GT_FAIL);
    SwitchKitCallFaultsClear();
    // The API layer's result is not looked at; the trunk library's ends it.
    EXPECT_EQ(SwitchKitCallNamesGet().size(), 2U);
}

}  // namespace
