// The hardware-database client against a scripted "HwdbServer": message
// contents both ways, statuses the client must map, and replies carrying
// more than the caller's buffers hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "fallback_test_unit.h"

namespace {

std::string &requestLog = *new std::string;

constexpr uint32_t RECORD_SIZE = 100;
constexpr char LONG_NAME[] = "a-name-of-forty-characters-in-all-000000";

uint8_t PatternByte(uint32_t at) { return static_cast<uint8_t>(at * 5 + 1); }

void Log(const std::string &entry) { requestLog += entry + ";"; }

std::string NameTake(svrHandleT request)
{
    char name[64] = "";
    scriptedApi->messages.MsgRemoveStringBounded(request, name, sizeof name);
    return name;
}

void BytesAdd(svrHandleT reply, uint32_t count)
{
    std::vector<uint8_t> bytes(count);
    for (uint32_t index = 0; index < count; ++index)
        bytes[index] = PatternByte(index);
    scriptedApi->messages.MsgAddBytes(reply, bytes.data(), count);
}

// The status answered is the area asked for, so that a test chooses it.
void AreaSizeGet(svrHandleT transaction, svrHandleT request)
{
    const uint32_t area = ScriptedValueTake(request);
    scriptedApi->messages.MsgClose(request);
    const svrHandleT reply = ScriptedReply(area);
    scriptedApi->messages.MsgAddValue(reply, 4096);
    ScriptedEnd(transaction, reply);
}

// Check, compact, erase, repair and delete: logged, answered 0.
void Logged(svrHandleT transaction, svrHandleT request)
{
    const uint32_t area = ScriptedValueTake(request);
    const std::string name = NameTake(request);
    scriptedApi->messages.MsgClose(request);
    Log(std::to_string(area) + (name.empty() ? "" : ":" + name));
    ScriptedEnd(transaction, ScriptedReply(HWDB_STATUS_SUCCESS));
}

// "honest" holds RECORD_SIZE bytes and cuts them to the size asked as the
// server does; "liar" sends them all whatever was asked.
void RecordRead(svrHandleT transaction, svrHandleT request)
{
    ScriptedValueTake(request);
    const std::string name = NameTake(request);
    const uint32_t size = ScriptedValueTake(request);
    scriptedApi->messages.MsgClose(request);
    Log("7:" + name + ":" + std::to_string(size));
    if (name != "honest" && name != "liar") {
        ScriptedEnd(transaction, ScriptedReply(HWDB_STATUS_NOT_FOUND));
        return;
    }
    const bool cut = name == "honest" && size < RECORD_SIZE;
    const svrHandleT reply = ScriptedReply(cut ? HWDB_STATUS_TRUNCATED : HWDB_STATUS_SUCCESS);
    BytesAdd(reply, cut ? size : RECORD_SIZE);
    ScriptedEnd(transaction, reply);
}

// Position 1: a live record "first"; 2: a record whose name, state and data
// all exceed what was asked; further: none.
void RecordReadAt(svrHandleT transaction, svrHandleT request)
{
    ScriptedValueTake(request);
    const uint32_t position = ScriptedValueTake(request);
    const uint32_t nameSize = ScriptedValueTake(request);
    const uint32_t size = ScriptedValueTake(request);
    scriptedApi->messages.MsgClose(request);
    Log("8:" + std::to_string(position) + ":" + std::to_string(nameSize) + ":" +
        std::to_string(size));
    if (position > 2) {
        ScriptedEnd(transaction, ScriptedReply(HWDB_STATUS_NOT_FOUND));
        return;
    }
    const svrHandleT reply = ScriptedReply(HWDB_STATUS_SUCCESS);
    scriptedApi->messages.MsgAddString(reply, position == 1 ? "first" : LONG_NAME);
    scriptedApi->messages.MsgAddValue(reply, position == 1 ? uint32_t{HWDB_RECORD_STATE_LIVE} : 9u);
    BytesAdd(reply, position == 1 ? 3 : RECORD_SIZE);
    ScriptedEnd(transaction, reply);
}

void RecordWrite(svrHandleT transaction, svrHandleT request)
{
    ScriptedValueTake(request);
    const std::string name = NameTake(request);
    const uint32_t length = ScriptedValueTake(request);
    char data[64] = "";
    uint32_t carried = 0;
    scriptedApi->messages.MsgRemoveBytesBounded(request, data, sizeof data - 1, &carried);
    scriptedApi->messages.MsgClose(request);
    Log("9:" + name + ":" + std::to_string(length) + ":" + std::to_string(carried) + ":" + data);
    ScriptedEnd(transaction, ScriptedReply(HWDB_STATUS_SUCCESS));
}

void OnStartup(const void *serverApi)
{
    scriptedApi = static_cast<const svrApiV1T *>(serverApi);
    const std::pair<uint16_t, svrRequestHandlerT> handlers[] = {
        {HWDB_PRIM_AREA_SIZE_GET, AreaSizeGet},
        {HWDB_PRIM_CHECK, Logged},
        {HWDB_PRIM_COMPACT, Logged},
        {HWDB_PRIM_ERASE, Logged},
        {HWDB_PRIM_REPAIR, Logged},
        {HWDB_PRIM_RECORD_DELETE, Logged},
        {HWDB_PRIM_RECORD_READ, RecordRead},
        {HWDB_PRIM_RECORD_READ_AT, RecordReadAt},
        {HWDB_PRIM_RECORD_WRITE, RecordWrite},
    };
    for (const auto &[primitive, handler] : handlers)
        scriptedApi->transactions.TransactionRegisterTwoWay(hwdbScriptedHandle, primitive, handler);
}

const svrRequiredInterfaceT scriptedServer = {OnStartup, nullptr, nullptr, nullptr, nullptr};

TEST(HwdbClientUninitialised, EveryOperationAnswersOneAndSendsNothing)
{
    ClientTestUnitStart();
    uint32_t value = 0;
    uint32_t state = 0;
    char name[HWDB_NAME_SIZE];
    uint8_t bytes[8] = {};
    const hwdbStatusT results[] = {
        HwdbIfaceAreaSizeGet(HWDB_AREA, &value),
        HwdbIfaceCheck(HWDB_AREA),
        HwdbIfaceCompact(HWDB_AREA),
        HwdbIfaceErase(HWDB_AREA),
        HwdbIfaceRepair(HWDB_AREA),
        HwdbIfaceRecordDelete(HWDB_AREA, "a"),
        HwdbIfaceRecordRead(HWDB_AREA, "a", bytes, sizeof bytes, &value),
        HwdbIfaceRecordReadAt(HWDB_AREA, 1, name, sizeof name, &state, bytes, sizeof bytes, &value),
        HwdbIfaceRecordWrite(HWDB_AREA, "a", bytes, sizeof bytes),
    };
    for (const hwdbStatusT status : results)
        EXPECT_EQ(status, HWDB_STATUS_FAILURE);
    EXPECT_EQ(requestLog, "");
}

class HwdbClient : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ClientTestUnitStart();
        ASSERT_TRUE(HwdbInterfaceInitialise());
    }
    void SetUp() override { requestLog.clear(); }
};

TEST_F(HwdbClient, ServerStatusesBeyondNineReachTheCallerAsOne)
{
    const struct {
        uint32_t area;
        hwdbStatusT expected;
    } cases[] = {{0, HWDB_STATUS_SUCCESS},
                 {9, HWDB_STATUS_CRC_MISMATCH},
                 {10, HWDB_STATUS_FAILURE},
                 {20, HWDB_STATUS_FAILURE}};
    for (const auto &entry : cases) {
        uint32_t size = 7;
        EXPECT_EQ(HwdbIfaceAreaSizeGet(entry.area, &size), entry.expected) << entry.area;
        EXPECT_EQ(size, entry.expected == HWDB_STATUS_SUCCESS ? 4096u : 7u) << entry.area;
    }
}

TEST_F(HwdbClient, RequestsCarryAreaNameAndData)
{
    EXPECT_EQ(HwdbIfaceCheck(HWDB_AREA), HWDB_STATUS_SUCCESS);
    EXPECT_EQ(HwdbIfaceCompact(HWDB_AREA), HWDB_STATUS_SUCCESS);
    EXPECT_EQ(HwdbIfaceErase(HWDB_AREA), HWDB_STATUS_SUCCESS);
    EXPECT_EQ(HwdbIfaceRepair(HWDB_AREA), HWDB_STATUS_SUCCESS);
    EXPECT_EQ(HwdbIfaceRecordDelete(HWDB_AREA, "BoardPersonality"), HWDB_STATUS_SUCCESS);
    // Names go out cut to 32 characters.
    EXPECT_EQ(HwdbIfaceRecordDelete(HWDB_AREA, LONG_NAME), HWDB_STATUS_SUCCESS);
    EXPECT_EQ(HwdbIfaceRecordWrite(HWDB_AREA, "key", "value", 5), HWDB_STATUS_SUCCESS);
    EXPECT_EQ(requestLog, std::string("0;0;0;0;0:BoardPersonality;0:") +
                              std::string(LONG_NAME, HWDB_NAME_LENGTH) + ";9:key:5:5:value;");
}

TEST_F(HwdbClient, ShortBufferGetsTheFirstBytesAndSeven)
{
    std::vector<uint8_t> buffer(RECORD_SIZE + 16, 0xEE);
    uint32_t length = 0;
    ASSERT_EQ(HwdbIfaceRecordRead(HWDB_AREA, "honest", buffer.data(), RECORD_SIZE, &length),
              HWDB_STATUS_SUCCESS);
    EXPECT_EQ(length, RECORD_SIZE);
    for (const uint32_t size : {0u, 1u, 50u}) {
        std::fill(buffer.begin(), buffer.end(), 0xEE);
        EXPECT_EQ(HwdbIfaceRecordRead(HWDB_AREA, "honest", buffer.data(), size, &length),
                  HWDB_STATUS_TRUNCATED);
        EXPECT_EQ(length, size);
        for (uint32_t index = 0; index < size; ++index)
            EXPECT_EQ(buffer[index], PatternByte(index));
        EXPECT_EQ(buffer[size], 0xEE);
    }
    EXPECT_EQ(HwdbIfaceRecordRead(HWDB_AREA, "none", buffer.data(), 8, &length),
              HWDB_STATUS_NOT_FOUND);
    EXPECT_EQ(length, 0u);
}

// A server that sends more than was asked is cut to the caller's sizes.
TEST_F(HwdbClient, OverlongRepliesAreCutAndReported)
{
    std::vector<uint8_t> buffer(RECORD_SIZE, 0xEE);
    uint32_t length = 0;
    EXPECT_EQ(HwdbIfaceRecordRead(HWDB_AREA, "liar", buffer.data(), 10, &length),
              HWDB_STATUS_TRUNCATED);
    EXPECT_EQ(length, 10u);
    EXPECT_EQ(buffer[10], 0xEE);

    char name[8];
    std::memset(name, 'x', sizeof name);
    uint32_t state = 5;
    EXPECT_EQ(HwdbIfaceRecordReadAt(HWDB_AREA, 2, name, 6, &state, buffer.data(), 20, &length),
              HWDB_STATUS_TRUNCATED);
    EXPECT_STREQ(name, "a-nam");
    EXPECT_EQ(name[6], 'x');
    EXPECT_EQ(state, HWDB_RECORD_STATE_OTHER); // 9 is no state the client knows
    EXPECT_EQ(length, 20u);
    EXPECT_EQ(buffer[20], 0xEE);
}

TEST_F(HwdbClient, ReadAtCarriesPositionSizesAndTheRecord)
{
    char name[HWDB_NAME_SIZE];
    uint32_t state = 0;
    uint8_t data[8] = {};
    uint32_t length = 0;
    ASSERT_EQ(
        HwdbIfaceRecordReadAt(HWDB_AREA, 1, name, sizeof name, &state, data, sizeof data, &length),
        HWDB_STATUS_SUCCESS);
    EXPECT_STREQ(name, "first");
    EXPECT_EQ(state, HWDB_RECORD_STATE_LIVE);
    EXPECT_EQ(length, 3u);
    EXPECT_EQ(
        HwdbIfaceRecordReadAt(HWDB_AREA, 3, name, sizeof name, &state, data, sizeof data, &length),
        HWDB_STATUS_NOT_FOUND);
    EXPECT_EQ(requestLog, "8:1:33:8;8:3:33:8;");
    EXPECT_EQ(HwdbIfaceRecordReadAt(HWDB_AREA, 1, name, 0, &state, data, sizeof data, &length),
              HWDB_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(HwdbIfaceRecordWrite(HWDB_AREA, nullptr, data, 1), HWDB_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(HwdbIfaceRecordRead(HWDB_AREA, "a", nullptr, 1, &length),
              HWDB_STATUS_INVALID_ARGUMENT);
}

}  // namespace

const svrRequiredInterfaceT *HwdbScriptedServer() { return &scriptedServer; }
