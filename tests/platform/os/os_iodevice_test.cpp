// IODevices: register and buffer calls answered by a device model on its
// own thread, interrupt identifiers waking an activity, and a device passed
// over a connection.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstring>
#include <pthread.h>
#include <unistd.h>

#include <thread>
#include <vector>

#include "os.h"
#include "os_test_wait.h"

namespace {

// A device with 16 registers; buffer reads give the selector's byte pattern,
// buffer writes are kept.
struct TestModel {
    std::array<std::atomic<uint32_t>, 16> registers{};
    std::atomic<pthread_t> servingThread{};
    uint8_t written[64] = {};
    uint32_t writtenLength = 0;
    std::atomic<bool> held{false};
    std::atomic<bool> release{false};
};

osErrorT ModelRegisterRead(void *model, uint32_t reg, uint32_t *value)
{
    auto *device = static_cast<TestModel *>(model);
    device->servingThread = ::pthread_self();
    if (reg >= device->registers.size()) {
        return IllegalParameter;
    }
    *value = device->registers[reg];
    return Success;
}

// A write of the hold value to register 15 keeps the serving thread in the
// model until the test lets it go.
constexpr uint32_t HOLD_REGISTER = 15;
constexpr uint32_t HOLD_VALUE = 0xB10C;

osErrorT ModelRegisterWrite(void *model, uint32_t reg, uint32_t value)
{
    auto *device = static_cast<TestModel *>(model);
    if (reg >= device->registers.size()) {
        return IllegalParameter;
    }
    if (reg == HOLD_REGISTER && value == HOLD_VALUE) {
        device->held = true;
        while (!device->release)
            ::usleep(1000);
    }
    device->registers[reg] = value;
    return Success;
}

osErrorT ModelBufferRead(void *model, uint32_t selector, void *buffer, uint32_t length,
                         uint32_t *transferred)
{
    uint32_t count = length < 8 ? length : 8;
    std::memset(buffer, static_cast<int>(selector), count);
    *transferred = count;
    return Success;
}

osErrorT ModelBufferWrite(void *model, uint32_t selector, const void *buffer, uint32_t length,
                          uint32_t *transferred)
{
    auto *device = static_cast<TestModel *>(model);
    uint32_t count = length < sizeof device->written ? length : sizeof device->written;
    std::memcpy(device->written, buffer, count);
    device->writtenLength = count;
    *transferred = count;
    return Success;
}

constexpr osDeviceModelT testOps_f = {ModelRegisterRead, ModelRegisterWrite, ModelBufferRead,
                                      ModelBufferWrite};

struct OsIoDeviceModel : ::testing::Test {
    void SetUp() override { ASSERT_EQ(OsIoDeviceModelCreate(&testOps_f, &model, &device), Success); }
    void TearDown() override { OsObjectClose(device); }

    // Reads `slots` identifier slots.
    std::vector<uint32_t> Interrupts(osObjectT from, uint32_t slots)
    {
        std::vector<uint32_t> read(slots, 0);
        osBufferT buffer{OS_BUFFER_COPY, read.data(), slots * 4, 0};
        EXPECT_EQ(OsIoDeviceBufferRead(from, 0, OS_IODEVICE_SELECT_INTERRUPTS, &buffer), Success);
        return read;
    }

    TestModel model;
    osObjectT device = 0;
};

}  // namespace

TEST_F(OsIoDeviceModel, RegisterCallsReachTheModelOnItsOwnThread)
{
    ASSERT_EQ(OsIoDeviceRegisterWrite(device, 3, 0xCAFEF00D), Success);
    EXPECT_EQ(model.registers[3], 0xCAFEF00Du);
    uint32_t value = 0;
    ASSERT_EQ(OsIoDeviceRegisterRead(device, 3, &value), Success);
    EXPECT_EQ(value, 0xCAFEF00Du);
    EXPECT_FALSE(::pthread_equal(model.servingThread.load(), ::pthread_self()));
    // The model's own refusals come back as they are.
    EXPECT_EQ(OsIoDeviceRegisterRead(device, 99, &value), IllegalParameter);
    EXPECT_EQ(OsIoDeviceRegisterRead(device, 3, nullptr), IllegalParameter);
}

TEST_F(OsIoDeviceModel, PostedWritesDoNotWaitAndAreTakenInOrder)
{
    // The model is busy with the first post; the poster goes on.
    ASSERT_EQ(OsIoDeviceRegisterPost(device, HOLD_REGISTER, HOLD_VALUE), Success);
    ASSERT_TRUE(WaitUntil([&] { return model.held.load(); }));
    for (uint32_t value = 1; value <= 50; ++value)
        ASSERT_EQ(OsIoDeviceRegisterPost(device, 2, value), Success);
    EXPECT_EQ(model.registers[2], 0u) << "nothing after the held post is taken yet";
    model.release = true;
    // A call after the posts is answered after all of them.
    uint32_t value = 0;
    ASSERT_EQ(OsIoDeviceRegisterRead(device, 2, &value), Success);
    EXPECT_EQ(value, 50u);
    EXPECT_EQ(model.registers[HOLD_REGISTER], HOLD_VALUE);
    // A refused post is dropped without a reply that a later call could take.
    ASSERT_EQ(OsIoDeviceRegisterPost(device, 99, 1), Success);
    ASSERT_EQ(OsIoDeviceRegisterWrite(device, 4, 7), Success);
    ASSERT_EQ(OsIoDeviceRegisterRead(device, 4, &value), Success);
    EXPECT_EQ(value, 7u);
    EXPECT_NE(OsIoDeviceRegisterPost(0x7FFFFFF0, 2, 1), Success) << "no such device";
}

TEST_F(OsIoDeviceModel, BufferCallsMoveBytesBothWays)
{
    uint8_t in[16] = {};
    osBufferT read{OS_BUFFER_COPY, in, sizeof in, 0};
    ASSERT_EQ(OsIoDeviceBufferRead(device, 0, 7, &read), Success);
    EXPECT_EQ(read.transferred, 8u);
    EXPECT_EQ(in[7], 7);
    EXPECT_EQ(in[8], 0);

    uint8_t out[5] = {9, 8, 7, 6, 5};
    osBufferT write{OS_BUFFER_COPY, out, sizeof out, 0};
    ASSERT_EQ(OsIoDeviceBufferWrite(device, 0, 2, &write), Success);
    EXPECT_EQ(write.transferred, 5u);
    EXPECT_EQ(model.writtenLength, 5u);
    EXPECT_EQ(std::memcmp(model.written, out, sizeof out), 0);

    osBufferT tooLong{OS_BUFFER_COPY, out, OS_IODEVICE_BUFFER_MAX + 1, 0};
    EXPECT_EQ(OsIoDeviceBufferWrite(device, 0, 2, &tooLong), IllegalParameter);
}

TEST_F(OsIoDeviceModel, InterruptIdentifiersWakeTheActivityInOrder)
{
    ASSERT_TRUE(RunBounded([this] {
        osObjectT activity = 0;
        ASSERT_EQ(OsActivityCreate(OsThreadCurrent(), 127, FALSE, 0xD0, &activity), Success);
        ASSERT_EQ(OsAsyncWait(device, activity), Success);
        BOOL completed = TRUE;
        uintptr_t identification = 0;
        osErrorT status = Failure;
        ASSERT_EQ(OsActivityCheck(&completed, &identification, &status), Success);
        EXPECT_FALSE(completed);

        ASSERT_EQ(OsIoDeviceInterruptRaise(device, 5), Success);
        ASSERT_EQ(OsIoDeviceInterruptRaise(device, 7), Success);
        ASSERT_EQ(OsActivityWaitAny(&identification, &status), Success);
        EXPECT_EQ(identification, 0xD0u);
        EXPECT_EQ(status, Success);

        // One slot reads only the first; the second stays pending.
        EXPECT_EQ(Interrupts(device, 1), (std::vector<uint32_t>{5}));
        ASSERT_EQ(OsAsyncWait(device, activity), Success);
        ASSERT_EQ(OsActivityWaitAny(&identification, &status), Success);
        EXPECT_EQ(Interrupts(device, 3), (std::vector<uint32_t>{7, 0xFFFFFFFF, 0xFFFFFFFF}));
        EXPECT_EQ(Interrupts(device, 2), (std::vector<uint32_t>{0xFFFFFFFF, 0xFFFFFFFF}));
        OsObjectClose(activity);
    }));
}

// The interrupt task's pattern: wait, take the identifier, wait again on
// the same device (its registration kept and armed again), the next raise
// coming before or while the task sleeps. An identifier someone else took
// first is no completion, and the wait stays for the next one.
TEST_F(OsIoDeviceModel, RepeatedWaitsOnADeviceEachSeeTheNextInterrupt)
{
    ASSERT_TRUE(RunBounded([this] {
        osObjectT activity = 0;
        ASSERT_EQ(OsActivityCreate(OsThreadCurrent(), 127, FALSE, 0xD1, &activity), Success);
        uintptr_t identification = 0;
        osErrorT status = Failure;
        for (uint32_t round = 0; round < 200; ++round) {
            ASSERT_EQ(OsAsyncWait(device, activity), Success);
            std::thread raiser([this, round] {
                if (round % 2 == 0)
                    ::usleep(200);  // after the task sleeps, or before
                EXPECT_EQ(OsIoDeviceInterruptRaise(device, round), Success);
            });
            ASSERT_EQ(OsActivityWaitAny(&identification, &status), Success);
            raiser.join();
            EXPECT_EQ(identification, 0xD1u);
            ASSERT_EQ(Interrupts(device, 1), (std::vector<uint32_t>{round}));
        }

        // Reported, but taken before the task looks: not a completion.
        ASSERT_EQ(OsAsyncWait(device, activity), Success);
        ASSERT_EQ(OsIoDeviceInterruptRaise(device, 5), Success);
        ::usleep(10000);
        ASSERT_EQ(Interrupts(device, 1), (std::vector<uint32_t>{5}));
        BOOL completed = TRUE;
        ASSERT_EQ(OsActivityCheck(&completed, &identification, &status), Success);
        EXPECT_FALSE(completed);
        std::thread raiser([this] {
            ::usleep(20000);
            EXPECT_EQ(OsIoDeviceInterruptRaise(device, 7), Success);
        });
        ASSERT_EQ(OsActivityWaitAny(&identification, &status), Success);
        raiser.join();
        EXPECT_EQ(identification, 0xD1u);
        EXPECT_EQ(Interrupts(device, 1), (std::vector<uint32_t>{7}));
        OsObjectClose(activity);
    }));
}

TEST_F(OsIoDeviceModel, PassedDeviceHasItsOwnChannelToTheSameModel)
{
    osObjectT a = 0;
    osObjectT b = 0;
    ASSERT_EQ(OsConnectionCreatePair(&a, &b), Success);
    auto sent = std::make_shared<std::atomic<osErrorT>>(Failure);
    std::thread([a, device = device, sent] { *sent = OsConnectionSendObject(a, device); }).detach();
    osObjectT received = 0;
    ASSERT_EQ(OsConnectionReceiveObject(b, &received), Success);
    EXPECT_TRUE(WaitUntil([&] { return *sent == Success; }));

    // Calls on both objects at once never take each other's replies.
    ASSERT_EQ(OsIoDeviceRegisterWrite(device, 1, 100), Success);
    ASSERT_EQ(OsIoDeviceRegisterWrite(device, 2, 200), Success);
    auto crossed = std::make_shared<std::atomic<int>>(0);
    ASSERT_TRUE(RunBounded([&] {
        std::thread other([&] {
            uint32_t value = 0;
            for (int i = 0; i < 200; ++i) {
                if (OsIoDeviceRegisterRead(received, 2, &value) != Success || value != 200) {
                    ++*crossed;
                }
            }
        });
        uint32_t value = 0;
        for (int i = 0; i < 200; ++i) {
            if (OsIoDeviceRegisterRead(device, 1, &value) != Success || value != 100) {
                ++*crossed;
            }
        }
        other.join();
    }));
    EXPECT_EQ(*crossed, 0);

    // Interrupts of the model reach the passed device; only the model raises.
    ASSERT_EQ(OsIoDeviceInterruptRaise(device, 11), Success);
    EXPECT_EQ(Interrupts(received, 1), (std::vector<uint32_t>{11}));
    EXPECT_EQ(OsIoDeviceInterruptRaise(received, 12), PermissionDenied);
    OsObjectClose(received);
    OsObjectClose(a);
    OsObjectClose(b);
}

TEST(OsIoDevice, ModelWithoutACallAnswersNotSupported)
{
    osDeviceModelT readOnly = {ModelRegisterRead, nullptr, nullptr, nullptr};
    TestModel model;
    osObjectT device = 0;
    ASSERT_EQ(OsIoDeviceModelCreate(&readOnly, &model, &device), Success);
    EXPECT_EQ(OsIoDeviceRegisterWrite(device, 1, 1), OperationNotSupported);
    uint8_t bytes[4];
    osBufferT buffer{OS_BUFFER_COPY, bytes, sizeof bytes, 0};
    EXPECT_EQ(OsIoDeviceBufferRead(device, 0, 2, &buffer), OperationNotSupported);
    EXPECT_EQ(buffer.transferred, 0u);
    uint32_t value = 1;
    EXPECT_EQ(OsIoDeviceRegisterRead(device, 0, &value), Success);
    EXPECT_EQ(value, 0u);
    OsObjectClose(device);
}
