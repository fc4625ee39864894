// The environment-monitor client's own work: the records' images, and how
// the client treats a reply that overruns its caller or a subscription that
// fails half-way. The last two put a stand-in before the client's API
// object that answers as the check needs.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "envmon_interface_int.h"
#include "envmon_test_unit.h"
#include "test_exception.h"
#include "utl_trap.h"

namespace {

template <size_t N>
void textSet(std::array<char, N> *to, const char *from)
{
    to->fill(0);
    std::strncpy(to->data(), from, N - 1);
}

// The records' images: every field at its offset, big-endian, and texts
// without their NUL ended within their fields.
TEST(EnvmonRecords, ImagesRoundTripAndTextsAreBounded)
{
    envmonMonitorT monitor;
    monitor.id = 5;
    textSet(&monitor.name, "Sensor 5");
    monitor.kind = ENVMON_KIND_TEMPERATURE;
    monitor.monitorClass = ENVMON_CLASS_TEMPERATURE;
    monitor.nominal = -3;
    textSet(&monitor.upperText, "80.0");
    textSet(&monitor.lowerText, "-127.0");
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

// ---------------------------------------------------------------- stand-ins

class EnvmonClientStandIn : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(EnvmonTestUnitStart()); }
    void SetUp() override
    {
        real_ = envmonSvrIfaceApiPt;
        standIn_ = *real_;
        realApi_ = real_;
        calls_ = 0;
    }
    void TearDown() override { envmonSvrIfaceApiPt = real_; }
    void Use() { envmonSvrIfaceApiPt = &standIn_; }

    const svrClientApiV1T *real_ = nullptr;
    svrClientApiV1T standIn_{};
    static inline const svrClientApiV1T *realApi_ = nullptr;
    static inline uint32_t calls_ = 0;
    static inline uint32_t records_ = 0;
};

// A list reply of more records than the caller's array holds is cut at the
// array's end and reported as bad received data.
TEST_F(EnvmonClientStandIn, ListBeyondTheArrayIsCutAndReported)
{
    standIn_.TransactionStartTwoWayBlocking = [](uint16_t, svrHandleT, svrHandleT *transaction) {
        *transaction = 1;
        return static_cast<svrStatusT>(SVR_STATUS_SUCCESS);
    };
    standIn_.MsgSend = [](svrHandleT, svrHandleT request) {
        return realApi_->messages.MsgClose(request);
    };
    standIn_.MsgReceive = [](svrHandleT, svrHandleT *reply) {
        realApi_->messages.MsgCreate(reply);
        for (uint32_t i = 0; i < records_; ++i) {
            envmonMonitorT monitor;
            monitor.id = i + 1;
            uint8_t image[ENVMON_MONITOR_RECORD_SIZE];
            EnvmonMonitorEncode(&monitor, image);
            realApi_->messages.MsgAddStructure(*reply, image, sizeof image);
        }
        return static_cast<svrStatusT>(SVR_STATUS_SUCCESS);
    };
    standIn_.TransactionStop = [](svrHandleT) {
        return static_cast<svrStatusT>(SVR_STATUS_SUCCESS);
    };
    Use();

    const uint32_t recoverable = OS_EXCEPTION_RECOVERABLE | UTL_TRAP_RECOVERABLE_FRAMEWORK_DATA;
    const auto traps = [recoverable] {
        size_t count = 0;
        for (const osExceptionT &exception : ExceptionHistory())
            count += exception.code == recoverable ? 1 : 0;
        return count;
    };
    std::array<envmonMonitorT, ENVMON_MONITORS_MAX> records;
    uint8_t count = 0;
    for (const uint32_t sent : {0u, 40u, 41u}) {
        SCOPED_TRACE(sent);
        records_ = sent;
        const size_t before = traps();
        ASSERT_TRUE(EnvmonIfaceMonitorListGet(&count, &records));
        EXPECT_EQ(count, sent > ENVMON_MONITORS_MAX ? ENVMON_MONITORS_MAX : sent);
        EXPECT_EQ(traps() - before, sent > ENVMON_MONITORS_MAX ? 1u : 0u);
    }
    EXPECT_EQ(records[ENVMON_MONITORS_MAX - 1].id, ENVMON_MONITORS_MAX);
}

// Without a reading to fill, the request says so and the reading the reply
// may still carry is not taken.
TEST_F(EnvmonClientStandIn, ReadingNotAskedForIsSentAsFalse)
{
    static BOOL asked = 7;
    asked = 7;
    standIn_.TransactionStartTwoWayBlocking = [](uint16_t, svrHandleT, svrHandleT *transaction) {
        *transaction = 1;
        return static_cast<svrStatusT>(SVR_STATUS_SUCCESS);
    };
    standIn_.MsgSend = [](svrHandleT, svrHandleT request) {
        valueT id = 0;
        realApi_->messages.MsgRemoveValue(request, &id);
        realApi_->messages.MsgRemoveBoolean(request, &asked);
        return realApi_->messages.MsgClose(request);
    };
    standIn_.MsgReceive = [](svrHandleT, svrHandleT *reply) {
        realApi_->messages.MsgCreate(reply);
        realApi_->messages.MsgAddBoolean(*reply, TRUE);
        realApi_->messages.MsgAddBoolean(*reply, TRUE);
        const uint8_t reading[ENVMON_READING_RECORD_SIZE] = {};
        realApi_->messages.MsgAddStructure(*reply, reading, sizeof reading);
        return static_cast<svrStatusT>(SVR_STATUS_SUCCESS);
    };
    standIn_.TransactionStop = [](svrHandleT) {
        return static_cast<svrStatusT>(SVR_STATUS_SUCCESS);
    };
    Use();
    BOOL state = FALSE;
    EXPECT_TRUE(EnvmonIfaceMonitorReadingGet(1, nullptr, &state));
    EXPECT_EQ(state, TRUE);
    EXPECT_EQ(asked, FALSE);
}

// The second of the three subscriptions fails: FALSE, and the third is not
// asked for.
TEST_F(EnvmonClientStandIn, NotificationsStopAtTheFirstFailedSubscription)
{
    standIn_.SvrIfaceTransactionStartTwoWayCallback =
        [](uint16_t primitive, svrHandleT interface, svrHandleT request, void *argument,
           svrNotifyCallbackV1T callback, svrHandleT *key) {
            if (++calls_ == 2)
                return static_cast<svrStatusT>(SVR_STATUS_RESOURCE_EXHAUSTED);
            return realApi_->SvrIfaceTransactionStartTwoWayCallback(primitive, interface, request,
                                                                    argument, callback, key);
        };
    Use();
    svrHandleT status = 0;
    svrHandleT added = 0;
    svrHandleT removed = 0;
    EXPECT_FALSE(EnvmonIfaceNotificationsRegister(
        [](svrHandleT, const envmonEventT *) {}, &status,
        [](svrHandleT, const envmonMonitorT *) {}, &added, [](svrHandleT, uint32_t) {},
        &removed));
    EXPECT_EQ(calls_, 2u);
    EXPECT_EQ(real_->TransactionStopNotification(status), SVR_STATUS_SUCCESS);
}

}  // namespace
