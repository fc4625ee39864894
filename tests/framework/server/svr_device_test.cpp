// Device channels against a device model published under a name.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "svr_config.h"
#include "svr_device.h"
#include "svr_event.h"
#include "test_thread.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr svrHandleT unknownChannel = 0x09FFFFFE;
constexpr uint32_t registerCount = 8;

// A device with a few registers and a byte buffer. The layer calls it from
// its own thread while the driver waits for the answer.
struct TestDevice {
    std::array<uint32_t, registerCount> registers{};
    uint32_t writes = 0;
    uint32_t selector = 0;
    std::vector<uint8_t> written;
    std::array<uint8_t, 4> readable{0xDE, 0xAD, 0xBE, 0xEF};
};

osErrorT ModelRegisterRead(void *model, uint32_t reg, uint32_t *value)
{
    auto *device = static_cast<TestDevice *>(model);
    if (reg >= registerCount)
        return IllegalParameter;
    *value = device->registers[reg];
    return Success;
}

osErrorT ModelRegisterWrite(void *model, uint32_t reg, uint32_t value)
{
    auto *device = static_cast<TestDevice *>(model);
    if (reg >= registerCount)
        return IllegalParameter;
    device->registers[reg] = value;
    device->writes += 1;
    return Success;
}

osErrorT ModelBufferRead(void *model, uint32_t selector, void *buffer, uint32_t length,
                         uint32_t *transferred)
{
    auto *device = static_cast<TestDevice *>(model);
    device->selector = selector;
    const uint32_t count = std::min<uint32_t>(length, device->readable.size());
    std::memcpy(buffer, device->readable.data(), count);
    *transferred = count;
    return Success;
}

osErrorT ModelBufferWrite(void *model, uint32_t selector, const void *buffer, uint32_t length,
                          uint32_t *transferred)
{
    auto *device = static_cast<TestDevice *>(model);
    device->selector = selector;
    const auto *bytes = static_cast<const uint8_t *>(buffer);
    device->written.assign(bytes, bytes + length);
    *transferred = length;
    return Success;
}

constexpr osDeviceModelT modelOps_f = {ModelRegisterRead, ModelRegisterWrite, ModelBufferRead,
                                       ModelBufferWrite};

struct Call {
    svrHandleT channel;
    uint32_t identifier;
    uintptr_t userData;
};

// Written by callbacks on the framework thread, read there.
std::vector<Call> calls_f;
std::vector<uint32_t> secondCallbackIds_f;

void Record(svrHandleT channel, uint32_t identifier, uintptr_t userData)
{
    calls_f.push_back({channel, identifier, userData});
}

void RecordSecond(svrHandleT channel, uint32_t identifier, uintptr_t userData)
{
    secondCallbackIds_f.push_back(identifier);
}

void CloseChannel(svrHandleT channel, uint32_t identifier, uintptr_t userData)
{
    calls_f.push_back({channel, identifier, userData});
    EXPECT_EQ(DeviceChannelClose(channel), SVR_STATUS_SUCCESS);
}

// Runs completed events of the calling thread until `done` holds; false
// when `limit` passes first.
bool RunEventsUntil(const std::function<bool()> &done, Clock::duration limit)
{
    const auto deadline = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() > deadline)
            return false;
        uint32_t handled = 0;
        SvrEventRunOne(FALSE, &handled);
        if (!handled)
            std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Handles exactly one completed event; false when none completes in time.
bool RunOneEvent()
{
    const auto deadline = Clock::now() + 2s;
    while (Clock::now() < deadline) {
        uint32_t handled = 0;
        SvrEventRunOne(FALSE, &handled);
        if (handled)
            return true;
        std::this_thread::sleep_for(1ms);
    }
    return false;
}

void RunEventsFor(Clock::duration span)
{
    RunEventsUntil([] { return false; }, span);
}

// Publishes a fresh test device under a name of its own for each test.
class SvrDeviceChannel : public ::testing::Test {
protected:
    void SetUp() override
    {
        calls_f.clear();
        secondCallbackIds_f.clear();
        static uint32_t serial = 0;
        name_ = "tmrTestDevice" + std::to_string(++serial);
        ASSERT_EQ(OsIoDeviceModelCreate(&modelOps_f, &model_, &device_), Success);
        ASSERT_EQ(OsResourceRegister(name_.c_str(), device_, SvrResourcePasswordGet()), Success);
    }

    void TearDown() override
    {
        OsResourceDelete(name_.c_str(), SvrResourcePasswordGet());
        OsObjectClose(device_);
    }

    svrHandleT Open(uint32_t slotCount, uintptr_t userData = 0)
    {
        svrHandleT handle = 0;
        const svrDeviceApiT *api = nullptr;
        EXPECT_EQ(SvrDeviceChannelOpen(name_.c_str(), 127, slotCount, userData, &handle, &api),
                  SVR_STATUS_SUCCESS);
        EXPECT_EQ(api, &svrDeviceApi_g);
        return handle;
    }

    void Raise(std::initializer_list<uint32_t> identifiers)
    {
        for (const uint32_t identifier : identifiers)
            ASSERT_EQ(OsIoDeviceInterruptRaise(device_, identifier), Success);
    }

    std::string name_;
    TestDevice model_;
    osObjectT device_ = 0;
};

TEST_F(SvrDeviceChannel, OpenKeepsTheChannelOfTheNamedDevice)
{
    RunOnFrameworkThread([this] {
        const svrHandleT handle = Open(3, 0x77);
        EXPECT_EQ(SvrGetHandleType(handle), SVR_HANDLE_TYPE_DEVICE_CHANNEL);
        const svrDeviceChannelT *channel = SvrDeviceChannelFind(handle);
        ASSERT_NE(channel, nullptr);
        EXPECT_STREQ(channel->name, name_.c_str());
        EXPECT_EQ(channel->priority, 127u);
        EXPECT_EQ(channel->slotCount, 3u);
        EXPECT_EQ(channel->userData, 0x77u);
        EXPECT_EQ(channel->deviceChannelEventPt, nullptr);
        EXPECT_EQ(channel->callbacks, nullptr);
        EXPECT_NE(Open(1), handle);
    });
}

TEST_F(SvrDeviceChannel, OpenRefusesBadArgumentsAndUnknownNames)
{
    RunOnFrameworkThread([this] {
        svrHandleT handle = 0;
        const svrDeviceApiT *api = nullptr;
        EXPECT_EQ(SvrDeviceChannelOpen(name_.c_str(), 127, 1, 0, nullptr, &api),
                  SVR_STATUS_NULL_POINTER);
        EXPECT_EQ(SvrDeviceChannelOpen(name_.c_str(), 127, 1, 0, &handle, nullptr),
                  SVR_STATUS_NULL_POINTER);
        EXPECT_EQ(SvrDeviceChannelOpen(nullptr, 127, 1, 0, &handle, &api), SVR_STATUS_NULL_POINTER);
        EXPECT_EQ(SvrDeviceChannelOpen(name_.c_str(), 127, 0, 0, &handle, &api),
                  SVR_STATUS_PARAMETER_OUT_OF_RANGE);
        EXPECT_EQ(SvrDeviceChannelOpen(name_.c_str(), 127, SVR_DEVICE_SLOT_COUNT_MAX + 1, 0, &handle,
                                       &api),
                  SVR_STATUS_PARAMETER_OUT_OF_RANGE);
        EXPECT_EQ(SvrDeviceChannelOpen("tmrNoSuchDevice", 127, 1, 0, &handle, &api),
                  SVR_STATUS_OS_ERROR);
        EXPECT_EQ(SvrThreadContextGet()->lastOsError, ResourceNotAvailable);
    });
}

TEST_F(SvrDeviceChannel, ResourceWithAnotherPasswordIsRefused)
{
    const std::string guarded = name_ + "g";
    ASSERT_EQ(OsResourceRegister(guarded.c_str(), device_, "another password"), Success);
    RunOnFrameworkThread([&guarded] {
        svrHandleT handle = 0;
        const svrDeviceApiT *api = nullptr;
        EXPECT_EQ(SvrDeviceChannelOpen(guarded.c_str(), 127, 1, 0, &handle, &api),
                  SVR_STATUS_OS_ERROR);
    });
    OsResourceDelete(guarded.c_str(), "another password");
}

TEST_F(SvrDeviceChannel, LongNameIsStoredCutTo35Characters)
{
    const std::string longName = name_ + std::string(40 - name_.size(), 'x');
    ASSERT_EQ(longName.size(), 40u);
    ASSERT_EQ(OsResourceRegister(longName.c_str(), device_, SvrResourcePasswordGet()), Success);
    RunOnFrameworkThread([&longName] {
        svrHandleT handle = 0;
        const svrDeviceApiT *api = nullptr;
        ASSERT_EQ(SvrDeviceChannelOpen(longName.c_str(), 127, 1, 0, &handle, &api),
                  SVR_STATUS_SUCCESS);
        EXPECT_EQ(std::string(SvrDeviceChannelFind(handle)->name), longName.substr(0, 35));
    });
    OsResourceDelete(longName.c_str(), SvrResourcePasswordGet());
}

TEST_F(SvrDeviceChannel, RegisterReadsAndWritesReachTheDevice)
{
    RunOnFrameworkThread([this] {
        const svrHandleT handle = Open(1);
        const svrDeviceApiT &api = svrDeviceApi_g;
        EXPECT_EQ(api.DeviceChannelRegisterWrite(handle, 3, 0x1234), SVR_STATUS_SUCCESS);
        EXPECT_EQ(model_.registers[3], 0x1234u);
        uint32_t value = 0;
        EXPECT_EQ(api.DeviceChannelRegisterRead(handle, 3, &value), SVR_STATUS_SUCCESS);
        EXPECT_EQ(value, 0x1234u);
        EXPECT_EQ(api.DeviceChannelRegisterWriteChecked(handle, 4, 9), SVR_STATUS_SUCCESS);
        value = 0;
        EXPECT_EQ(api.DeviceChannelRegisterReadAlt(handle, 4, &value), SVR_STATUS_SUCCESS);
        EXPECT_EQ(value, 9u);

        // The checked write refuses 0 and writes nothing; the plain one writes it.
        const uint32_t writes = model_.writes;
        EXPECT_EQ(api.DeviceChannelRegisterWriteChecked(handle, 3, 0), SVR_STATUS_NULL_POINTER);
        EXPECT_EQ(model_.writes, writes);
        EXPECT_EQ(model_.registers[3], 0x1234u);
        EXPECT_EQ(api.DeviceChannelRegisterWrite(handle, 3, 0), SVR_STATUS_SUCCESS);
        EXPECT_EQ(model_.registers[3], 0u);

        // A failure of the device is an OS error kept in the context.
        EXPECT_EQ(api.DeviceChannelRegisterRead(handle, registerCount, &value), SVR_STATUS_OS_ERROR);
        EXPECT_EQ(SvrThreadContextGet()->lastOsError, IllegalParameter);
        EXPECT_EQ(api.DeviceChannelRegisterWrite(handle, registerCount, 1), SVR_STATUS_OS_ERROR);
    });
}

TEST_F(SvrDeviceChannel, BufferExchangesPassTheSelectorAndBytes)
{
    RunOnFrameworkThread([this] {
        const svrHandleT handle = Open(1);
        std::array<uint8_t, 3> out{1, 2, 3};
        EXPECT_EQ(DeviceChannelBufferExchange(handle, 6, out.data(), out.size()), SVR_STATUS_SUCCESS);
        EXPECT_EQ(model_.selector, 6u);
        EXPECT_EQ(model_.written, std::vector<uint8_t>(out.begin(), out.end()));

        std::array<uint8_t, 4> in{};
        EXPECT_EQ(DeviceChannelBufferExchangeAlt(handle, 5, in.data(), in.size()), SVR_STATUS_SUCCESS);
        EXPECT_EQ(model_.selector, 5u);
        EXPECT_EQ(in, model_.readable);

        EXPECT_EQ(DeviceChannelBufferExchange(handle, 6, nullptr, 4), SVR_STATUS_NULL_POINTER);
        EXPECT_EQ(DeviceChannelBufferExchangeAlt(handle, 5, nullptr, 4), SVR_STATUS_NULL_POINTER);
    });
}

TEST_F(SvrDeviceChannel, OperationsRefuseUnknownHandlesAndNullPointers)
{
    RunOnFrameworkThread([this] {
        const svrHandleT known = Open(1);
        uint32_t value = 0;
        uint8_t byte = 0;
        const svrDeviceApiT &api = svrDeviceApi_g;
        struct Case {
            const char *name;
            std::function<svrStatusT(svrHandleT)> call;
        };
        const std::vector<Case> unknown = {
            {"Close", [&](svrHandleT h) { return api.DeviceChannelClose(h); }},
            {"CallbackRegister", [&](svrHandleT h) { return api.DeviceChannelCallbackRegister(h, 1, Record); }},
            {"RegisterRead", [&](svrHandleT h) { return api.DeviceChannelRegisterRead(h, 0, &value); }},
            {"RegisterWrite", [&](svrHandleT h) { return api.DeviceChannelRegisterWrite(h, 0, 1); }},
            {"RegisterReadAlt", [&](svrHandleT h) { return api.DeviceChannelRegisterReadAlt(h, 0, &value); }},
            {"RegisterWriteChecked", [&](svrHandleT h) { return api.DeviceChannelRegisterWriteChecked(h, 0, 1); }},
            {"BufferExchangeAlt", [&](svrHandleT h) { return api.DeviceChannelBufferExchangeAlt(h, 0, &byte, 1); }},
            {"BufferExchange", [&](svrHandleT h) { return api.DeviceChannelBufferExchange(h, 0, &byte, 1); }},
        };
        for (const Case &c : unknown)
            EXPECT_EQ(c.call(unknownChannel), SVR_STATUS_INVALID_HANDLE) << c.name;

        EXPECT_EQ(api.DeviceChannelCallbackRegister(known, 1, nullptr), SVR_STATUS_NULL_POINTER);
        EXPECT_EQ(api.DeviceChannelRegisterRead(known, 0, nullptr), SVR_STATUS_NULL_POINTER);
        EXPECT_EQ(api.DeviceChannelRegisterReadAlt(known, 0, nullptr), SVR_STATUS_NULL_POINTER);
    });
}

TEST_F(SvrDeviceChannel, HandleOfAnotherThreadIsInvalid)
{
    RunOnFrameworkThread([this] {
        const svrHandleT handle = Open(1);
        RunOnFrameworkThread([handle] {
            uint32_t value = 0;
            EXPECT_EQ(DeviceChannelRegisterRead(handle, 0, &value), SVR_STATUS_INVALID_HANDLE);
            EXPECT_EQ(DeviceChannelClose(handle), SVR_STATUS_INVALID_HANDLE);
        });
        EXPECT_EQ(DeviceChannelClose(handle), SVR_STATUS_SUCCESS);
        EXPECT_EQ(DeviceChannelClose(handle), SVR_STATUS_INVALID_HANDLE);
    });
}

TEST_F(SvrDeviceChannel, NotificationCallsTheCallbacksInSlotOrder)
{
    RunOnFrameworkThread([this] {
        const svrHandleT handle = Open(2, 0xC0FFEE);
        ASSERT_EQ(DeviceChannelCallbackRegister(handle, 7, Record), SVR_STATUS_SUCCESS);
        ASSERT_EQ(DeviceChannelCallbackRegister(handle, 5, Record), SVR_STATUS_SUCCESS);
        Raise({5, 7});
        ASSERT_TRUE(RunOneEvent());
        ASSERT_EQ(calls_f.size(), 2u);
        EXPECT_EQ(calls_f[0].identifier, 5u);
        EXPECT_EQ(calls_f[1].identifier, 7u);
        for (const Call &call : calls_f) {
            EXPECT_EQ(call.channel, handle);
            EXPECT_EQ(call.userData, 0xC0FFEEu);
        }

        // Unregistered identifiers are dropped; the channel stays armed.
        Raise({9, 7});
        ASSERT_TRUE(RunEventsUntil([] { return calls_f.size() == 3; }, 2s));
        EXPECT_EQ(calls_f[2].identifier, 7u);
    });
}

TEST_F(SvrDeviceChannel, SlotCountOneReadsOneIdentifierPerNotification)
{
    RunOnFrameworkThread([this] {
        const svrHandleT handle = Open(1);
        ASSERT_EQ(DeviceChannelCallbackRegister(handle, 5, Record), SVR_STATUS_SUCCESS);
        ASSERT_EQ(DeviceChannelCallbackRegister(handle, 7, Record), SVR_STATUS_SUCCESS);
        Raise({5, 7});
        ASSERT_TRUE(RunOneEvent());
        ASSERT_EQ(calls_f.size(), 1u);
        EXPECT_EQ(calls_f[0].identifier, 5u);
        ASSERT_TRUE(RunEventsUntil([] { return calls_f.size() == 2; }, 2s));
        EXPECT_EQ(calls_f[1].identifier, 7u);
    });
}

TEST_F(SvrDeviceChannel, SecondRegistrationOfAnIdentifierKeepsTheFirst)
{
    RunOnFrameworkThread([this] {
        const svrHandleT handle = Open(1);
        ASSERT_EQ(DeviceChannelCallbackRegister(handle, 5, Record), SVR_STATUS_SUCCESS);
        EXPECT_EQ(DeviceChannelCallbackRegister(handle, 5, RecordSecond),
                  SVR_STATUS_EVENT_ALREADY_REGISTERED);
        Raise({5});
        ASSERT_TRUE(RunEventsUntil([] { return !calls_f.empty(); }, 2s));
        RunEventsFor(50ms);
        EXPECT_EQ(calls_f.size(), 1u);
        EXPECT_TRUE(secondCallbackIds_f.empty());
    });
}

TEST_F(SvrDeviceChannel, CallbackMayCloseItsChannel)
{
    RunOnFrameworkThread([this] {
        const svrHandleT handle = Open(2);
        ASSERT_EQ(DeviceChannelCallbackRegister(handle, 5, CloseChannel), SVR_STATUS_SUCCESS);
        ASSERT_EQ(DeviceChannelCallbackRegister(handle, 7, Record), SVR_STATUS_SUCCESS);
        Raise({5, 7});
        ASSERT_TRUE(RunEventsUntil([] { return !calls_f.empty(); }, 2s));
        Raise({7});
        RunEventsFor(100ms);
        // Nothing after the close: not the 7 of the same fetch, not later ones.
        EXPECT_EQ(calls_f.size(), 1u);
        EXPECT_EQ(SvrDeviceChannelFind(handle), nullptr);
    });
}

// A failed identifier fetch is reported, at most once a second, and the
// channel stays armed instead of falling silent.
TEST_F(SvrDeviceChannel, FailedFetchIsReportedAndTheChannelStaysArmed)
{
    RunOnFrameworkThread([this] {
        const svrHandleT handle = Open(1);
        // More slots than one fetch can move (Open refuses such a count):
        // every fetch of this channel fails.
        SvrDeviceChannelFind(handle)->slotCount = SVR_DEVICE_SLOT_COUNT_MAX + 1;
        ASSERT_EQ(DeviceChannelCallbackRegister(handle, 5, Record), SVR_STATUS_SUCCESS);
        OsExceptionHistoryClear();
        Raise({5});

        // The identifier stays pending, so the re-armed channel signals again.
        uint32_t notifications = 0;
        auto countFor = [&notifications](Clock::duration span) {
            const auto deadline = Clock::now() + span;
            while (Clock::now() < deadline) {
                uint32_t handled = 0;
                SvrEventRunOne(FALSE, &handled);
                notifications += handled;
                if (!handled)
                    std::this_thread::sleep_for(1ms);
            }
        };
        countFor(300ms);
        std::array<osExceptionT, 8> exceptions{};
        EXPECT_GT(notifications, 1u);
        ASSERT_EQ(OsExceptionHistoryGet(exceptions.data(), exceptions.size()), 1u);
        EXPECT_EQ(exceptions[0].code, OS_EXCEPTION_RECOVERABLE | 3u);
        EXPECT_EQ(SvrThreadContextGet()->lastOsError, IllegalParameter);
        EXPECT_TRUE(calls_f.empty());

        countFor(1000ms);
        EXPECT_EQ(OsExceptionHistoryGet(exceptions.data(), exceptions.size()), 2u);
        EXPECT_EQ(DeviceChannelClose(handle), SVR_STATUS_SUCCESS);
    });
}

}  // namespace
