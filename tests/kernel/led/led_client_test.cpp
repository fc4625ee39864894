// How the LED control client treats replies the service would not send: a
// stand-in before the client's API object answers as each check needs.
// A record list claiming more records than the client takes is cut and
// reported; a reply that lacks an element never reads as success.
#include <gtest/gtest.h>

#include <vector>

#include "led_interface_int.h"
#include "led_test_unit.h"
#include "test_exception.h"
#include "utl_memory.h"
#include "utl_trap.h"
#include "utl_wire.h"

namespace {

class LedClientStandIn : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(LedTestUnitStart()); }
    void SetUp() override
    {
        real_ = ledSvrIfaceApiPt_g;
        realApi_ = real_;
        standIn_ = *real_;
        standIn_.TransactionStartTwoWayBlocking = [](uint16_t, svrHandleT,
                                                     svrHandleT *transaction) {
            *transaction = 1;
            return static_cast<svrStatusT>(SVR_STATUS_SUCCESS);
        };
        standIn_.MsgSend = [](svrHandleT, svrHandleT request) {
            ++sends_;
            return realApi_->messages.MsgClose(request);
        };
        standIn_.MsgReceive = [](svrHandleT, svrHandleT *reply) {
            realApi_->messages.MsgCreate(reply);
            for (const uint32_t value : values_)
                realApi_->messages.MsgAddValue(*reply, value);
            if (!structure_.empty())
                realApi_->messages.MsgAddStructure(*reply, structure_.data(),
                                                   static_cast<uint32_t>(structure_.size()));
            return static_cast<svrStatusT>(SVR_STATUS_SUCCESS);
        };
        standIn_.TransactionStop = [](svrHandleT) {
            return static_cast<svrStatusT>(SVR_STATUS_SUCCESS);
        };
        values_.clear();
        structure_.clear();
        sends_ = 0;
        ledSvrIfaceApiPt_g = &standIn_;
    }
    void TearDown() override { ledSvrIfaceApiPt_g = real_; }

    const svrClientApiV1T *real_ = nullptr;
    svrClientApiV1T standIn_{};
    static inline const svrClientApiV1T *realApi_ = nullptr;
    static inline std::vector<uint32_t> values_;
    static inline std::vector<uint8_t> structure_;
    static inline uint32_t sends_ = 0;
};

size_t FrameworkDataTraps()
{
    size_t count = 0;
    for (const osExceptionT &exception : ExceptionHistory())
        count += exception.code == (OS_EXCEPTION_RECOVERABLE | UTL_TRAP_RECOVERABLE_FRAMEWORK_DATA)
                     ? 1
                     : 0;
    return count;
}

// Records 0..count-1, each naming its own index.
std::vector<uint8_t> RecordsMake(uint32_t count)
{
    std::vector<uint8_t> images(count * LED_RECORD_SIZE);
    for (uint32_t index = 0; index < count; ++index)
        LedRecordEncode({index, 1, 0, 0, LED_CODE_NONE}, images.data() + index * LED_RECORD_SIZE);
    return images;
}

// The list is allocated for at most LED_RECORD_LIST_MAX records, whatever
// count the reply claims; a larger count is reported once.
TEST_F(LedClientStandIn, RecordListIsCappedAndTheExcessReported)
{
    for (const uint32_t sent : {0u, 3u, LED_RECORD_LIST_MAX, LED_RECORD_LIST_MAX + 44}) {
        SCOPED_TRACE(sent);
        values_ = {0, sent};
        structure_ = RecordsMake(sent);
        const size_t before = FrameworkDataTraps();
        uint8_t *list = nullptr;
        uint32_t count = 99;
        ASSERT_EQ(LedIfaceRecordListGet(&list, &count), LED_STATUS_SUCCESS);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(count, std::min(sent, LED_RECORD_LIST_MAX));
        EXPECT_EQ(FrameworkDataTraps() - before, sent > LED_RECORD_LIST_MAX ? 1u : 0u);
        if (count != 0) {
            EXPECT_EQ(UtlWireGetU32(list + (count - 1) * LED_RECORD_SIZE), count - 1);
        }
        UtlFree(list);
    }
}

// A missing status, or a success without the elements it promises, is the
// client's "no reply" and leaves the caller's variables as they were.
TEST_F(LedClientStandIn, ShortRepliesAreNoReply)
{
    uint8_t *list = reinterpret_cast<uint8_t *>(0x1);
    uint32_t count = 7;
    values_ = {0, 2};  // two records promised, none sent
    EXPECT_EQ(LedIfaceRecordListGet(&list, &count), LED_STATUS_NO_REPLY);
    EXPECT_EQ(count, 7u);
    EXPECT_EQ(list, reinterpret_cast<uint8_t *>(0x1));

    values_ = {};
    EXPECT_EQ(LedIfaceGroupStart(1), LED_STATUS_NO_REPLY);
    uint32_t client = 5;
    values_ = {0};
    EXPECT_EQ(LedIfaceOpen(&client, 0, nullptr, nullptr), LED_STATUS_NO_REPLY);
    EXPECT_EQ(client, 5u);
    uint32_t program = 9;
    EXPECT_EQ(LedIfaceProgramCreate(0, &program), LED_STATUS_NO_REPLY);
    EXPECT_EQ(program, 9u);
    ledRecordT record = {};
    EXPECT_EQ(LedIfaceRecordGet(0, &record), LED_STATUS_NO_REPLY);

    // A refusal is passed on as it came.
    values_ = {static_cast<uint32_t>(LED_STATUS_NO_MATCH)};
    EXPECT_EQ(LedIfaceGroupStart(1), LED_STATUS_NO_MATCH);
}

// The client's own refusals send nothing.
TEST_F(LedClientStandIn, NullPointersAreRefusedWithoutAnExchange)
{
    EXPECT_EQ(LedIfaceOpen(nullptr, 0, nullptr, nullptr), LED_STATUS_NULL_POINTER);
    EXPECT_EQ(LedIfaceRecordListGet(nullptr, nullptr), LED_STATUS_NULL_POINTER);
    EXPECT_EQ(LedIfaceRecordGet(0, nullptr), LED_STATUS_NULL_POINTER);
    EXPECT_EQ(LedIfaceProgramEntryAdd(1, nullptr, 0), LED_STATUS_NULL_POINTER);
    EXPECT_EQ(LedIfaceGroupCreate(0, nullptr), LED_STATUS_NULL_POINTER);
    EXPECT_EQ(sends_, 0u);
}

}  // namespace
