// The I2C service's device records and its route plans, on controller
// records of the test's own (no bus, no framework thread).
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "i2c_server_int.h"
#include "i2c_test_records.h"

namespace {

using planT = std::vector<std::pair<uint32_t, uint32_t>>;  // register, value

// Steps S1, S2, S3 switch registers 10, 11 and 12 on with 1 and off with 0;
// S1b is S1's switch set to another channel.
const i2cTestStepT S1{1, 10, 1, 0, "MUX_A"};
const i2cTestStepT S2{2, 11, 1, 0, "MUX_B"};
const i2cTestStepT S3{3, 12, 1, 0, "MUX_C"};
const i2cTestStepT S1b{1, 10, 2, 0, "MUX_A"};

enum : uint32_t { D_S1S2 = 100, D_S1S3, D_S1, D_ROOT, D_S3, D_S1bS3 };

class I2cRoute : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const std::pair<uint32_t, std::vector<i2cTestStepT>> devices[] = {
            {D_S1S2, {S1, S2}}, {D_S1S3, {S1, S3}}, {D_S1, {S1}},
            {D_ROOT, {}},       {D_S3, {S3}},       {D_S1bS3, {S1b, S3}},
        };
        for (const auto &[index, route] : devices) {
            const std::vector<uint8_t> record = I2cTestDeviceRecord(index, "DEV", 0, 0x20, route);
            ASSERT_TRUE(I2cDeviceCreate(index, record.data(), static_cast<uint32_t>(record.size())));
        }
    }

    static planT Plan(uint32_t active, uint32_t wanted, uint32_t stale = I2C_NO_DEVICE,
                      uint32_t staleSteps = 0)
    {
        i2cControllerT controller;
        controller.activeRouteDevice = active;
        controller.staleRouteDevice = stale;
        controller.staleRouteSteps = staleSteps;
        i2cRequestT request;
        request.device = wanted;
        I2cRoutePlan(&controller, request);
        planT plan;
        for (const i2cPlannedStepT &step : controller.plan)
            plan.emplace_back(step.registerIndex, step.value);
        EXPECT_EQ(controller.planPosition, 0u);
        EXPECT_EQ(controller.activeRouteDevice, active);  // set once the route is switched
        return plan;
    }
};

TEST_F(I2cRoute, DeviceRecordsGiveAddressControllerAndRoute)
{
    const std::vector<uint8_t> record =
        I2cTestDeviceRecord(7, "I2CDEV_LIDX_TEMP", 1, 0x2E, {S1, S3});
    ASSERT_TRUE(I2cDeviceCreate(7, record.data(), static_cast<uint32_t>(record.size())));
    const i2cDeviceT *device = I2cDeviceFind(7);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->name, "I2CDEV_LIDX_TEMP");
    EXPECT_EQ(device->controller, 1u);
    EXPECT_EQ(device->address, 0x2Eu);
    ASSERT_EQ(device->route.size(), 2u);
    EXPECT_EQ(device->route[1].switchId, 3u);
    EXPECT_EQ(device->route[1].registerIndex, 12u);
    EXPECT_EQ(device->route[1].on, 1u);
    EXPECT_EQ(device->route[1].off, 0u);
    EXPECT_EQ(device->route[1].name, "MUX_C");

    // The same index again is refused and the first device stays.
    const std::vector<uint8_t> other = I2cTestDeviceRecord(7, "OTHER", 0, 0x10, {});
    EXPECT_FALSE(I2cDeviceCreate(7, other.data(), static_cast<uint32_t>(other.size())));
    EXPECT_EQ(I2cDeviceFind(7)->name, "I2CDEV_LIDX_TEMP");
    EXPECT_EQ(I2cDeviceFind(8), nullptr);
}

TEST_F(I2cRoute, RecordsThatDoNotHoldTogetherAreRefusedOrCut)
{
    // The route ends where the record does, even without its end entry.
    const std::vector<uint8_t> cut = I2cTestDeviceRecord(20, "CUT", 0, 0x21, {S1, S2}, 152 + 80);
    ASSERT_TRUE(I2cDeviceCreate(20, cut.data(), static_cast<uint32_t>(cut.size())));
    EXPECT_EQ(I2cDeviceFind(20)->route.size(), 1u);

    const std::vector<uint8_t> shortRecord = I2cTestDeviceRecord(21, "SHORT", 0, 0x21, {}, 151);
    EXPECT_FALSE(I2cDeviceCreate(21, shortRecord.data(), 151));
    const std::vector<uint8_t> wide = I2cTestDeviceRecord(22, "WIDE", 0, 0x80, {});
    EXPECT_FALSE(I2cDeviceCreate(22, wide.data(), static_cast<uint32_t>(wide.size())));
    EXPECT_EQ(I2cDeviceFind(21), nullptr);
    EXPECT_EQ(I2cDeviceFind(22), nullptr);
}

TEST_F(I2cRoute, PlansSwitchOnlyTheStepsThatDiffer)
{
    const struct {
        uint32_t active;
        uint32_t wanted;
        planT plan;
    } cases[] = {
        // Nothing switched yet: the whole route, in order.
        {I2C_NO_DEVICE, D_S1S2, {{10, 1}, {11, 1}}},
        // The same device again: nothing.
        {D_S1S2, D_S1S2, {}},
        // S1, S2 to S1, S3: S2 off, then S3 on; S1 untouched.
        {D_S1S2, D_S1S3, {{11, 0}, {12, 1}}},
        // A route within the active one is switched on already.
        {D_S1S2, D_S1, {}},
        {D_S1S2, D_ROOT, {}},
        // The active route ends first: only the further steps.
        {D_S1, D_S1S2, {{11, 1}}},
        // Nothing shared: the active route off from its last step backwards.
        {D_S1S2, D_S3, {{11, 0}, {10, 0}, {12, 1}}},
        // The same switch on another channel differs.
        {D_S1S2, D_S1bS3, {{11, 0}, {10, 0}, {10, 2}, {12, 1}}},
    };
    for (const auto &entry : cases)
        EXPECT_EQ(Plan(entry.active, entry.wanted), entry.plan)
            << "from " << entry.active << " to " << entry.wanted;
}

// After a failed switch the stale steps go off, from the last backwards,
// and the new route comes on wholly, shared steps included.
TEST_F(I2cRoute, PlansAfterAFailedSwitchTurnTheStaleStepsOffFirst)
{
    const struct {
        uint32_t stale;
        uint32_t staleSteps;
        uint32_t wanted;
        planT plan;
    } cases[] = {
        {D_S1S2, 2, D_S1S3, {{11, 0}, {10, 0}, {10, 1}, {12, 1}}},
        {D_S1S2, 1, D_S1S3, {{10, 0}, {10, 1}, {12, 1}}},
        {D_S1S2, 2, D_S1S2, {{11, 0}, {10, 0}, {10, 1}, {11, 1}}},
        {D_S3, 1, D_ROOT, {{12, 0}}},
        {D_S3, 5, D_ROOT, {{12, 0}}},  // never more than the route has
    };
    for (const auto &entry : cases)
        EXPECT_EQ(Plan(I2C_NO_DEVICE, entry.wanted, entry.stale, entry.staleSteps), entry.plan)
            << "stale " << entry.stale << " to " << entry.wanted;
}

// Each planned step knows the route it belongs to and which of that route's
// steps are still on should it fail.
TEST_F(I2cRoute, PlannedStepsTellWhatStaysOnWhenTheyFail)
{
    i2cControllerT controller;
    controller.activeRouteDevice = D_S1S2;
    i2cRequestT request;
    request.device = D_S3;
    I2cRoutePlan(&controller, request);
    ASSERT_EQ(controller.plan.size(), 3u);
    const std::pair<uint32_t, uint32_t> expected[] = {{D_S1S2, 2}, {D_S1S2, 1}, {D_S3, 0}};
    for (size_t at = 0; at < 3; ++at) {
        EXPECT_EQ(controller.plan[at].routeDevice, expected[at].first) << at;
        EXPECT_EQ(controller.plan[at].stepsOnIfFailed, expected[at].second) << at;
    }
}

}  // namespace
