// The fallback-server client against a scripted "FallbackServer" on a
// framework thread of its own: the message contents both ways, the chunked
// read and write, and the faults a real server does not produce (unknown
// statuses, replies that claim more than was asked, a lost connection).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "fallback_test_unit.h"
#include "svr_communication.h"
#include "test_exception.h"
#include "test_thread.h"
#include "utl_memory.h"
#include "utl_trap.h"

namespace {

// ---------------------------------------------------------------- the scripted server

// What the requests carried, and the bytes written. Never destroyed: the
// server thread outlives the tests.
std::string &requestLog = *new std::string;
std::vector<uint8_t> &written = *new std::vector<uint8_t>;

constexpr uint32_t SCRIPTED_FILE_SIZE = 5000;

// Handle numbers that choose how the scripted server behaves.
enum : uint32_t {
    HANDLE_PLAIN = 0,
    HANDLE_OVERLONG = 1, // replies claim more bytes than the round asked for
    HANDLE_LOST = 2,     // the server drops the client's channel
    HANDLE_SHORT = 3,    // a write takes at most 100 bytes a round
};
constexpr uint32_t SHORT_ROUND = 100;

uint8_t PatternByte(uint32_t at) { return static_cast<uint8_t>(at * 7 + 3); }

void Log(const std::string &entry) { requestLog += entry + ";"; }

fallbackHandleT HandleTake(svrHandleT request)
{
    uint8_t image[FALLBACK_HANDLE_SIZE] = {};
    scriptedApi->messages.MsgRemoveStructure(request, image, sizeof image);
    fallbackHandleT handle{};
    FallbackHandleDecode(image, &handle);
    return handle;
}

void HandleAdd(svrHandleT reply, fallbackHandleT handle)
{
    uint8_t image[FALLBACK_HANDLE_SIZE];
    FallbackHandleEncode(&handle, image);
    scriptedApi->messages.MsgAddStructure(reply, image, sizeof image);
}

// Ends the client's channel without an answer.
void Lose(svrHandleT transaction, svrHandleT request)
{
    scriptedApi->messages.MsgClose(request);
    SvrCommServerChannelLostMark(transaction);
    scriptedApi->transactions.TransactionStop(transaction);
}

// The status answered is the area asked for, so that a test chooses it.
void CapacityGet(svrHandleT transaction, svrHandleT request)
{
    const uint32_t area = ScriptedValueTake(request);
    scriptedApi->messages.MsgClose(request);
    Log("1:" + std::to_string(area));
    const svrHandleT reply = ScriptedReply(area);
    scriptedApi->messages.MsgAddValue(reply, 1000 + area);
    ScriptedEnd(transaction, reply);
}

void InfoGet(svrHandleT transaction, svrHandleT request)
{
    scriptedApi->messages.MsgClose(request);
    fallbackInfoT info{1, 3000, 2024, 5, 17, 13, 45, 59, "rel-7.rel"};
    uint8_t image[FALLBACK_INFO_SIZE];
    FallbackInfoEncode(&info, image);
    const svrHandleT reply = ScriptedReply(FALLBACK_STATUS_SUCCESS);
    scriptedApi->messages.MsgAddStructure(reply, image, sizeof image);
    ScriptedEnd(transaction, reply);
}

void AreaPrepare(svrHandleT transaction, svrHandleT request)
{
    const uint32_t area = ScriptedValueTake(request);
    const uint32_t size = ScriptedValueTake(request);
    scriptedApi->messages.MsgClose(request);
    Log("3:" + std::to_string(area) + ":" + std::to_string(size));
    ScriptedEnd(transaction, ScriptedReply(FALLBACK_STATUS_SUCCESS));
}

void AreaReady(svrHandleT transaction, svrHandleT request)
{
    ScriptedValueTake(request);
    const uint32_t size = ScriptedValueTake(request);
    scriptedApi->messages.MsgClose(request);
    const svrHandleT reply = ScriptedReply(FALLBACK_STATUS_SUCCESS);
    scriptedApi->messages.MsgAddBoolean(reply, size <= 500 ? TRUE : FALSE);
    ScriptedEnd(transaction, reply);
}

void Open(svrHandleT transaction, svrHandleT request)
{
    const uint32_t area = ScriptedValueTake(request);
    char name[64] = "";
    scriptedApi->messages.MsgRemoveStringBounded(request, name, sizeof name);
    const uint32_t mode = ScriptedValueTake(request);
    scriptedApi->messages.MsgClose(request);
    Log("6:" + std::to_string(area) + ":" + name + ":" + std::to_string(mode));
    const bool missing = std::strcmp(name, "missing") == 0;
    const svrHandleT reply =
        ScriptedReply(missing ? FALLBACK_STATUS_NOT_FOUND : FALLBACK_STATUS_SUCCESS);
    HandleAdd(reply, missing ? FALLBACK_HANDLE_INVALID : fallbackHandleT{FALLBACK_HANDLE_TAG, 0});
    ScriptedEnd(transaction, reply);
}

void Close(svrHandleT transaction, svrHandleT request)
{
    const fallbackHandleT handle = HandleTake(request);
    scriptedApi->messages.MsgClose(request);
    Log("5:" + std::to_string(handle.tag) + ":" + std::to_string(handle.number));
    ScriptedEnd(transaction, ScriptedReply(FALLBACK_STATUS_SUCCESS));
}

void Seek(svrHandleT transaction, svrHandleT request)
{
    const fallbackHandleT handle = HandleTake(request);
    const auto offset = static_cast<int32_t>(ScriptedValueTake(request));
    const uint32_t origin = ScriptedValueTake(request);
    scriptedApi->messages.MsgClose(request);
    Log("8:" + std::to_string(handle.number) + ":" + std::to_string(offset) + ":" +
        std::to_string(origin));
    ScriptedEnd(transaction, ScriptedReply(FALLBACK_STATUS_SUCCESS));
}

void Tell(svrHandleT transaction, svrHandleT request)
{
    if (HandleTake(request).number == HANDLE_LOST) {
        Lose(transaction, request);
        return;
    }
    scriptedApi->messages.MsgClose(request);
    const svrHandleT reply = ScriptedReply(FALLBACK_STATUS_SUCCESS);
    scriptedApi->messages.MsgAddValue(reply, 77);
    ScriptedEnd(transaction, reply);
}

// A file of SCRIPTED_FILE_SIZE pattern bytes, read from its start; the
// round sizes are logged as "r<n>".
void Read(svrHandleT transaction, svrHandleT request)
{
    const uint32_t number = HandleTake(request).number;
    uint32_t remaining = ScriptedValueTake(request);
    if (number == HANDLE_LOST) {
        Lose(transaction, request);
        return;
    }
    scriptedApi->messages.MsgClose(request);
    std::array<uint8_t, 2 * FALLBACK_CHUNK_SIZE> bytes{};
    for (uint32_t position = 0;;) {
        const uint32_t chunk = std::min(remaining, FALLBACK_CHUNK_SIZE);
        const uint32_t available = std::min(chunk, SCRIPTED_FILE_SIZE - position);
        const uint32_t count = number == HANDLE_OVERLONG ? chunk + 100 : available;
        for (uint32_t index = 0; index < count; ++index)
            bytes[index] = PatternByte(position + index);
        const svrHandleT reply = ScriptedReply(FALLBACK_STATUS_SUCCESS);
        scriptedApi->messages.MsgAddValue(reply, count);
        scriptedApi->messages.MsgAddBytes(reply, bytes.data(), count);
        Log("r" + std::to_string(count));
        scriptedApi->MsgSend(transaction, reply);
        position += available;
        remaining -= available;
        if (count != chunk || remaining == 0)
            break;
    }
    scriptedApi->transactions.TransactionStop(transaction);
}

// Keeps the bytes of every round in `written`; the rounds are logged as "w<n>".
void Write(svrHandleT transaction, svrHandleT request)
{
    const uint32_t number = HandleTake(request).number;
    uint32_t remaining = ScriptedValueTake(request);
    svrHandleT message = request;
    for (;;) {
        void *data = nullptr;
        uint32_t length = 0;
        scriptedApi->messages.MsgRemoveBytes(message, &data, &length);
        scriptedApi->messages.MsgClose(message);
        const auto *bytes = static_cast<const uint8_t *>(data);
        const uint32_t taken = number == HANDLE_SHORT ? std::min(length, SHORT_ROUND) : length;
        written.insert(written.end(), bytes, bytes + taken);
        UtlFree(data);
        Log("w" + std::to_string(length));
        const svrHandleT reply = ScriptedReply(FALLBACK_STATUS_SUCCESS);
        scriptedApi->messages.MsgAddValue(reply, number == HANDLE_OVERLONG ? length + 5 : taken);
        scriptedApi->MsgSend(transaction, reply);
        remaining -= std::min(taken, remaining);
        if (taken != length || number == HANDLE_OVERLONG || remaining == 0 ||
            scriptedApi->MsgReceive(transaction, &message) != SVR_STATUS_SUCCESS)
            break;
    }
    scriptedApi->transactions.TransactionStop(transaction);
}

void OnStartup(const void *serverApi)
{
    scriptedApi = static_cast<const svrApiV1T *>(serverApi);
    const std::pair<uint16_t, svrRequestHandlerT> handlers[] = {
        {FALLBACK_PRIM_CAPACITY_GET, CapacityGet},
        {FALLBACK_PRIM_INFO_GET, InfoGet},
        {FALLBACK_PRIM_AREA_PREPARE, AreaPrepare},
        {FALLBACK_PRIM_AREA_READY, AreaReady},
        {FALLBACK_PRIM_CLOSE, Close},
        {FALLBACK_PRIM_OPEN, Open},
        {FALLBACK_PRIM_READ, Read},
        {FALLBACK_PRIM_SEEK, Seek},
        {FALLBACK_PRIM_TELL, Tell},
        {FALLBACK_PRIM_WRITE, Write},
    };
    for (const auto &[primitive, handler] : handlers)
        scriptedApi->transactions.TransactionRegisterTwoWay(fallbackScriptedHandle, primitive,
                                                            handler);
}

const svrRequiredInterfaceT scriptedServer = {OnStartup, nullptr, nullptr, nullptr, nullptr};

constexpr fallbackHandleT plainHandle = {FALLBACK_HANDLE_TAG, HANDLE_PLAIN};

// ---------------------------------------------------------------- before initialisation

TEST(FallbackClientUninitialised, EveryOperationAnswersOneAndSendsNothing)
{
    ClientTestUnitStart();
    uint32_t value = 0;
    BOOL ready = FALSE;
    fallbackInfoT info{};
    fallbackHandleT handle{};
    uint8_t bytes[8] = {};
    const fallbackStatusT results[] = {
        FallbackIfaceCapacityGet(FALLBACK_AREA, &value),
        FallbackIfaceInfoGet(FALLBACK_AREA, &info),
        FallbackIfaceAreaPrepare(FALLBACK_AREA, 10),
        FallbackIfaceAreaReady(FALLBACK_AREA, 10, &ready),
        FallbackIfaceOpen(FALLBACK_AREA, "a", FALLBACK_MODE_READ, &handle),
        FallbackIfaceClose(plainHandle),
        FallbackIfaceRead(plainHandle, bytes, sizeof bytes, &value),
        FallbackIfaceWrite(plainHandle, bytes, sizeof bytes, &value),
        FallbackIfaceSeek(plainHandle, 0, FALLBACK_SEEK_SET),
        FallbackIfaceTell(plainHandle, &value),
    };
    for (const fallbackStatusT status : results)
        EXPECT_EQ(status, FALLBACK_STATUS_FAILURE);
    EXPECT_EQ(requestLog, "");
}

// ---------------------------------------------------------------- against the scripted server

class FallbackClient : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ClientTestUnitStart();
        ASSERT_TRUE(FallbackInterfaceInitialise());
        ASSERT_TRUE(FallbackInterfaceInitialise()); // a second call: TRUE at once
    }
    void SetUp() override
    {
        requestLog.clear();
        written.clear();
    }
};

TEST_F(FallbackClient, HandleValidity)
{
    EXPECT_FALSE(FallbackIfaceHandleIsInvalid({0x46625301, 0}));
    EXPECT_TRUE(FallbackIfaceHandleIsInvalid({0x46696C01, 0}));
    EXPECT_TRUE(FallbackIfaceHandleIsInvalid(FALLBACK_HANDLE_INVALID));
    EXPECT_FALSE(FallbackIfaceHandleIsInvalid({FALLBACK_HANDLE_TAG, 5}));
}

// The scripted capacity answers the area as its status.
TEST_F(FallbackClient, ServerStatusesBeyondElevenReachTheCallerAsOne)
{
    const struct {
        uint32_t area;
        fallbackStatusT expected;
    } cases[] = {{0, FALLBACK_STATUS_SUCCESS},
                 {11, FALLBACK_STATUS_WRITE_ERROR},
                 {12, FALLBACK_STATUS_FAILURE},
                 {20, FALLBACK_STATUS_FAILURE}};
    for (const auto &entry : cases) {
        uint32_t capacity = 9;
        EXPECT_EQ(FallbackIfaceCapacityGet(entry.area, &capacity), entry.expected) << entry.area;
        EXPECT_EQ(capacity, entry.expected == FALLBACK_STATUS_SUCCESS ? 1000u : 9u) << entry.area;
    }
}

TEST_F(FallbackClient, RequestsAndRepliesCarryTheirElements)
{
    fallbackInfoT info{};
    ASSERT_EQ(FallbackIfaceInfoGet(FALLBACK_AREA, &info), FALLBACK_STATUS_SUCCESS);
    EXPECT_EQ(info.present, 1u);
    EXPECT_EQ(info.size, 3000u);
    EXPECT_EQ(info.year, 2024u);
    EXPECT_EQ(info.second, 59u);
    EXPECT_STREQ(info.name, "rel-7.rel");

    BOOL ready = FALSE;
    EXPECT_EQ(FallbackIfaceAreaReady(FALLBACK_AREA, 500, &ready), FALLBACK_STATUS_SUCCESS);
    EXPECT_TRUE(ready);
    EXPECT_EQ(FallbackIfaceAreaReady(FALLBACK_AREA, 501, &ready), FALLBACK_STATUS_SUCCESS);
    EXPECT_FALSE(ready);
    EXPECT_EQ(FallbackIfaceAreaPrepare(FALLBACK_AREA, 4096), FALLBACK_STATUS_SUCCESS);

    fallbackHandleT handle{};
    ASSERT_EQ(FallbackIfaceOpen(FALLBACK_AREA, "rel-7.rel", FALLBACK_MODE_WRITE, &handle),
              FALLBACK_STATUS_SUCCESS);
    EXPECT_EQ(handle.tag, FALLBACK_HANDLE_TAG);
    EXPECT_EQ(handle.number, 0u);
    EXPECT_EQ(FallbackIfaceSeek(handle, -12, FALLBACK_SEEK_END), FALLBACK_STATUS_SUCCESS);
    uint32_t position = 0;
    EXPECT_EQ(FallbackIfaceTell(handle, &position), FALLBACK_STATUS_SUCCESS);
    EXPECT_EQ(position, 77u);
    EXPECT_EQ(FallbackIfaceClose(handle), FALLBACK_STATUS_SUCCESS);
    EXPECT_EQ(requestLog, "3:0:4096;6:0:rel-7.rel:2;8:0:-12:2;5:1180848897:0;");
}

TEST_F(FallbackClient, FailedOpenGivesTheInvalidHandle)
{
    fallbackHandleT handle = plainHandle;
    EXPECT_EQ(FallbackIfaceOpen(FALLBACK_AREA, "missing", FALLBACK_MODE_READ, &handle),
              FALLBACK_STATUS_NOT_FOUND);
    EXPECT_TRUE(FallbackIfaceHandleIsInvalid(handle));
}

TEST_F(FallbackClient, BadArgumentsAnswerThreeWithoutATransaction)
{
    uint8_t bytes[4] = {};
    uint32_t done = 0;
    fallbackHandleT handle{};
    const std::string longName(FALLBACK_NAME_LENGTH + 1, 'n');
    EXPECT_EQ(FallbackIfaceCapacityGet(FALLBACK_AREA, nullptr), FALLBACK_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(FallbackIfaceInfoGet(FALLBACK_AREA, nullptr), FALLBACK_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(FallbackIfaceAreaReady(FALLBACK_AREA, 1, nullptr), FALLBACK_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(FallbackIfaceOpen(FALLBACK_AREA, nullptr, FALLBACK_MODE_READ, &handle),
              FALLBACK_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(FallbackIfaceOpen(FALLBACK_AREA, longName.c_str(), FALLBACK_MODE_READ, &handle),
              FALLBACK_STATUS_INVALID_ARGUMENT);
    EXPECT_TRUE(FallbackIfaceHandleIsInvalid(handle));
    EXPECT_EQ(FallbackIfaceRead(plainHandle, nullptr, 4, &done), FALLBACK_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(FallbackIfaceWrite(plainHandle, bytes, 4, nullptr), FALLBACK_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(FallbackIfaceTell(plainHandle, nullptr), FALLBACK_STATUS_INVALID_ARGUMENT);
    done = 9;
    EXPECT_EQ(FallbackIfaceRead(plainHandle, bytes, 0, &done), FALLBACK_STATUS_SUCCESS);
    EXPECT_EQ(FallbackIfaceWrite(plainHandle, bytes, 0, &done), FALLBACK_STATUS_SUCCESS);
    EXPECT_EQ(done, 0u);
    EXPECT_EQ(requestLog, "");
}

TEST_F(FallbackClient, ReadTakesRoundsOfAtMost1024Bytes)
{
    std::vector<uint8_t> buffer(6000, 0);
    uint32_t done = 0;
    ASSERT_EQ(FallbackIfaceRead(plainHandle, buffer.data(), 3000, &done), FALLBACK_STATUS_SUCCESS);
    EXPECT_EQ(done, 3000u);
    EXPECT_EQ(requestLog, "r1024;r1024;r952;");
    for (uint32_t index = 0; index < done; ++index)
        ASSERT_EQ(buffer[index], PatternByte(index)) << index;

    // A short round is the end of the file.
    requestLog.clear();
    ASSERT_EQ(FallbackIfaceRead(plainHandle, buffer.data(), 6000, &done), FALLBACK_STATUS_SUCCESS);
    EXPECT_EQ(done, SCRIPTED_FILE_SIZE);
    EXPECT_EQ(requestLog, "r1024;r1024;r1024;r1024;r904;");
}

TEST_F(FallbackClient, WriteSendsRoundsUntilTheServerTakesLess)
{
    std::vector<uint8_t> data(2500);
    for (uint32_t index = 0; index < data.size(); ++index)
        data[index] = PatternByte(index);
    uint32_t done = 0;
    ASSERT_EQ(FallbackIfaceWrite(plainHandle, data.data(), 2500, &done), FALLBACK_STATUS_SUCCESS);
    EXPECT_EQ(done, 2500u);
    EXPECT_EQ(requestLog, "w1024;w1024;w452;");
    EXPECT_EQ(written, data);

    requestLog.clear();
    ASSERT_EQ(FallbackIfaceWrite({FALLBACK_HANDLE_TAG, HANDLE_SHORT}, data.data(), 2500, &done),
              FALLBACK_STATUS_SUCCESS);
    EXPECT_EQ(done, SHORT_ROUND);
    EXPECT_EQ(requestLog, "w1024;");
}

// A reply that claims more than the round asked for never writes past the
// caller's buffer nor counts past its count.
TEST_F(FallbackClient, OverlongRepliesAreCutAndReported)
{
    constexpr uint32_t asked = 100;
    std::vector<uint8_t> buffer(asked + 64, 0xEE);
    uint32_t done = 0;
    EXPECT_EQ(
        FallbackIfaceRead({FALLBACK_HANDLE_TAG, HANDLE_OVERLONG}, buffer.data(), asked, &done),
        FALLBACK_STATUS_FAILURE);
    EXPECT_EQ(done, asked);
    EXPECT_EQ(buffer[asked - 1], PatternByte(asked - 1));
    EXPECT_TRUE(
        std::all_of(buffer.begin() + asked, buffer.end(), [](uint8_t b) { return b == 0xEE; }));

    const std::vector<uint8_t> data(asked, 1);
    EXPECT_EQ(FallbackIfaceWrite({FALLBACK_HANDLE_TAG, HANDLE_OVERLONG}, data.data(), asked, &done),
              FALLBACK_STATUS_FAILURE);
    EXPECT_EQ(done, asked);
}

// Inside the rounds of a read a lost connection ends the transfer without a trap.
TEST_F(FallbackClient, LostConnectionDuringReadFailsWithoutTrap)
{
    OsExceptionHistoryClear();
    RunOnFrameworkThread([] {
        uint8_t buffer[16];
        uint32_t done = 9;
        EXPECT_EQ(
            FallbackIfaceRead({FALLBACK_HANDLE_TAG, HANDLE_LOST}, buffer, sizeof buffer, &done),
            FALLBACK_STATUS_FAILURE);
        EXPECT_EQ(done, 0u);
    });
    EXPECT_TRUE(ExceptionHistory().empty());
}

// Anywhere else it is the fatal trap 8, which parks the calling thread.
TEST_F(FallbackClient, LostConnectionIsTheFatalTrap)
{
    OsExceptionHistoryClear();
    std::thread([] {
        ASSERT_EQ(SvrThreadAdopt(SVR_THREAD_KIND_FRAMEWORK), SVR_STATUS_SUCCESS);
        uint32_t position = 0;
        FallbackIfaceTell({FALLBACK_HANDLE_TAG, HANDLE_LOST}, &position);
    }).detach();
    EXPECT_TRUE(WaitForException(OS_EXCEPTION_FATAL | UTL_TRAP_SERVER_CONNECTION_LOST));
}

}  // namespace

const svrRequiredInterfaceT *FallbackScriptedServer() { return &scriptedServer; }
