// The environment monitor on its own framework thread, driven through the
// client library from the main thread (a non-framework thread that polls
// its events). Its monitors are added before the thread starts, as the
// monitor model does at start-up.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "envmon_interface.h"
#include "envmon_server.h"
#include "svr_event.h"
#include "svr_interface.h"
#include "test_unit.h"

namespace {

template <size_t N>
void textSet(std::array<char, N> *to, const char *from)
{
    to->fill(0);
    std::strncpy(to->data(), from, N - 1);
}

// Twelve monitors: eleven temperature sensors and one bay 1 fan state
// whose state word says it failed.
constexpr uint32_t sensorCount_g = 11;
constexpr uint32_t bayFanId_g = 40;

envmonMonitorT Sensor(uint32_t id)
{
    envmonMonitorT monitor;
    monitor.id = id;
    textSet(&monitor.name, ("Sensor " + std::to_string(id)).c_str());
    monitor.kind = ENVMON_KIND_TEMPERATURE;
    monitor.number = id;
    monitor.monitorClass = 4;
    monitor.decimals = 1;
    monitor.upper = 800 + static_cast<int32_t>(id);
    monitor.lower = -1270;
    monitor.module = 1;
    textSet(&monitor.upperText, "80.0");
    textSet(&monitor.lowerText, "-127.0");
    return monitor;
}

envmonMonitorT BayFan()
{
    envmonMonitorT monitor;
    monitor.id = bayFanId_g;
    textSet(&monitor.name, "Bay 1 PSU Fans");
    monitor.kind = ENVMON_KIND_BAY1;
    monitor.owner = 2;
    monitor.number = 3;
    monitor.monitorClass = 2;
    monitor.module = 2;
    return monitor;
}

class EnvmonService : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(TestFrameworkStart());
        for (uint32_t id = 1; id <= sensorCount_g; ++id) {
            const envmonMonitorT monitor = Sensor(id);
            ASSERT_TRUE(EnvmonServerMonitorAdd(&monitor));
        }
        const envmonMonitorT bay = BayFan();
        ASSERT_TRUE(EnvmonServerMonitorAdd(&bay));
        ASSERT_FALSE(EnvmonServerMonitorAdd(&bay));  // the id is taken
        ASSERT_TRUE(EnvmonServerMonitorStateSet(bayFanId_g, 0));
        ASSERT_EQ(EnvmonServiceCreate(), SVR_STATUS_SUCCESS);
        ASSERT_EQ(EnvmonServiceCreate(), SVR_STATUS_FUNCTION_CAN_ONLY_BE_CALLED_ONCE);
        ASSERT_EQ(SvrStartThreads(), SVR_STATUS_SUCCESS);
        ASSERT_TRUE(EnvmonInterfaceInitialise());
        ASSERT_EQ(SvrNonFrameworkThreadRegister(0, 16, 10, nullptr), SVR_STATUS_SUCCESS);
    }
};

TEST_F(EnvmonService, ListCarriesEveryMonitorInOrder)
{
    uint8_t count = 0;
    std::array<envmonMonitorT, ENVMON_MONITORS_MAX> records;
    ASSERT_TRUE(EnvmonIfaceMonitorListGet(&count, &records));
    ASSERT_EQ(count, sensorCount_g + 1);
    for (uint32_t i = 0; i < sensorCount_g; ++i) {
        SCOPED_TRACE(i);
        const envmonMonitorT expected = Sensor(i + 1);
        EXPECT_EQ(records[i].id, expected.id);
        EXPECT_STREQ(records[i].name.data(), expected.name.data());
        EXPECT_EQ(records[i].kind, ENVMON_KIND_TEMPERATURE);
        EXPECT_EQ(records[i].upper, expected.upper);
        EXPECT_EQ(records[i].lower, -1270);
        EXPECT_STREQ(records[i].upperText.data(), "80.0");
        EXPECT_STREQ(records[i].lowerText.data(), "-127.0");
    }
    EXPECT_EQ(records[sensorCount_g].kind, ENVMON_KIND_BAY1);
    EXPECT_EQ(records[sensorCount_g].owner, 2u);
    EXPECT_EQ(EnvmonIfaceMonitorListGet(nullptr, &records), FALSE);
}

// Unknown monitors and sensors that cannot be read answer FALSE and leave
// the outputs alone; a bay monitor answers its state without a reading.
TEST_F(EnvmonService, ReadingAndStatusByMonitorClass)
{
    envmonReadingT reading{7, 7, 7};
    BOOL state = 7;
    EXPECT_FALSE(EnvmonIfaceMonitorReadingGet(99, &reading, &state));
    EXPECT_FALSE(EnvmonIfaceMonitorReadingGet(1, &reading, &state));
    EXPECT_EQ(state, 7);
    EXPECT_EQ(reading.value, 7);

    ASSERT_TRUE(EnvmonIfaceMonitorReadingGet(bayFanId_g, &reading, &state));
    EXPECT_EQ(state, FALSE);
    EXPECT_EQ(reading.valid, 0u);
    EXPECT_EQ(reading.value, 0);
    state = 7;
    ASSERT_TRUE(EnvmonIfaceMonitorReadingGet(bayFanId_g, nullptr, &state));
    EXPECT_EQ(state, FALSE);

    std::array<char, ENVMON_VALUE_TEXT_SIZE> text;
    text.fill('x');
    EXPECT_FALSE(EnvmonIfaceMonitorStatusGet(99, &text, &state));
    EXPECT_EQ(text[0], 'x');
    ASSERT_TRUE(EnvmonIfaceMonitorStatusGet(bayFanId_g, &text, &state));
    EXPECT_STREQ(text.data(), "");
}

void StatusSeen(svrHandleT, const envmonEventT *) {}
void AddedSeen(svrHandleT, const envmonMonitorT *) {}
void RemovedSeen(svrHandleT, uint32_t) {}
void ReadStateSeen(svrHandleT, uint32_t) {}

TEST_F(EnvmonService, SubscriptionsAreAcceptedAndCancelled)
{
    svrHandleT status = 0;
    svrHandleT added = 0;
    svrHandleT removed = 0;
    svrHandleT readState = 0;
    ASSERT_TRUE(EnvmonIfaceNotificationsRegister(StatusSeen, &status, AddedSeen, &added,
                                                 RemovedSeen, &removed));
    ASSERT_TRUE(EnvmonIfaceAlarmRegister(ReadStateSeen, &readState));
    // A missing function or key stops the registration at that step.
    EXPECT_FALSE(EnvmonIfaceNotificationsRegister(StatusSeen, nullptr, AddedSeen, &added,
                                                  RemovedSeen, &removed));
    EXPECT_EQ(EnvmonIfaceNotificationsCancel(status, added, removed), SVR_STATUS_SUCCESS);
    EXPECT_EQ(EnvmonIfaceAlarmCancel(readState), SVR_STATUS_SUCCESS);
}

// The records' images: every field at its offset, big-endian, and texts
// without their NUL ended within their fields.
TEST(EnvmonRecords, ImagesRoundTripAndTextsAreBounded)
{
    envmonMonitorT monitor = Sensor(5);
    monitor.nominal = -3;
    uint8_t image[ENVMON_MONITOR_RECORD_SIZE];
    EnvmonMonitorEncode(&monitor, image);
    EXPECT_EQ(image[3], 5);
    EXPECT_EQ(std::memcmp(image + 4, "Sensor 5", 9), 0);
    EXPECT_EQ(image[39], ENVMON_KIND_TEMPERATURE);
    EXPECT_EQ(image[51], 4);
    EXPECT_EQ(image[64], 0xff);
    EXPECT_EQ(image[67], 0xfd);
    EXPECT_EQ(std::memcmp(image + 72, "80.0", 5), 0);
    EXPECT_EQ(std::memcmp(image + 94, "-127.0", 7), 0);

    std::memset(image + 4, 'n', 32);
    std::memset(image + 72, 'u', 33);
    envmonMonitorT decoded;
    EnvmonMonitorDecode(image, &decoded);
    EXPECT_EQ(std::string(decoded.name.data()), std::string(ENVMON_NAME_SIZE - 1, 'n'));
    EXPECT_EQ(std::string(decoded.lowerText.data()), std::string(ENVMON_VALUE_TEXT_SIZE - 1, 'u'));
    EXPECT_EQ(decoded.nominal, -3);

    envmonEventT event;
    event.id = 9;
    event.flag = 1;
    event.reading = {1, 1, -853};
    textSet(&event.text, "-85.3");
    uint8_t eventImage[ENVMON_EVENT_RECORD_SIZE];
    EnvmonEventEncode(&event, eventImage);
    EXPECT_EQ(eventImage[7], 1);
    EXPECT_EQ(std::memcmp(eventImage + 20, "-85.3", 6), 0);
    std::memset(eventImage + 20, 't', 12);
    envmonEventT back;
    EnvmonEventDecode(eventImage, &back);
    EXPECT_EQ(back.reading.value, -853);
    EXPECT_EQ(std::string(back.text.data()), std::string(ENVMON_READING_TEXT_SIZE - 1, 't'));
}

}  // namespace
