// The PCI driver's two devices opened as device channels at start-up and
// kept for configuration access.
#include <gtest/gtest.h>

#include <string>

#include "svr_config.h"
#include "svr_device.h"
#include "test_thread.h"

namespace {

constexpr osDeviceModelT noOps_f = {nullptr, nullptr, nullptr, nullptr};

// Publishes an interrupt device under `name` for as long as it lives.
class PublishedDevice {
public:
    explicit PublishedDevice(const char *name) : name_(name)
    {
        EXPECT_EQ(OsIoDeviceModelCreate(&noOps_f, nullptr, &device_), Success);
        EXPECT_EQ(OsResourceRegister(name, device_, SvrResourcePasswordGet()), Success);
    }
    ~PublishedDevice()
    {
        OsResourceDelete(name_.c_str(), SvrResourcePasswordGet());
        OsObjectClose(device_);
    }
    PublishedDevice(const PublishedDevice &) = delete;
    PublishedDevice &operator=(const PublishedDevice &) = delete;

private:
    std::string name_;
    osObjectT device_ = 0;
};

void ExpectNoChannels()
{
    svrHandleT handle = 0;
    const svrDeviceApiT *api = nullptr;
    EXPECT_EQ(SvrPciDeviceChannelGet(0, &handle, &api), SVR_STATUS_INVALID_HANDLE);
}

// Runs before the test that opens the channels for good: the channels are
// the process's once open.
TEST(SvrPciInterrupts, MissingDevicesLeaveNoChannelOpen)
{
    RunOnFrameworkThread([] {
        EXPECT_EQ(SvrPciInterruptsRegister(), SVR_STATUS_OS_ERROR);
        ExpectNoChannels();
        // The first device alone is not enough: nothing is kept.
        PublishedDevice first("pciIODevice0");
        EXPECT_EQ(SvrPciInterruptsRegister(), SVR_STATUS_OS_ERROR);
        ExpectNoChannels();
    });
}

TEST(SvrPciInterrupts, BothChannelsOpenedOnceAndKept)
{
    PublishedDevice first("pciIODevice0");
    PublishedDevice second("pciIODevice1");
    RunOnFrameworkThread([] {
        ASSERT_EQ(SvrPciInterruptsRegister(), SVR_STATUS_SUCCESS);
        for (uint32_t channel = 0; channel < SVR_PCI_CHANNEL_COUNT; ++channel) {
            svrHandleT handle = 0;
            const svrDeviceApiT *api = nullptr;
            ASSERT_EQ(SvrPciDeviceChannelGet(channel, &handle, &api), SVR_STATUS_SUCCESS);
            EXPECT_EQ(api, &svrDeviceApi_g);
            const svrDeviceChannelT *record = SvrDeviceChannelFind(handle);
            ASSERT_NE(record, nullptr);
            EXPECT_EQ(std::string(record->name), "pciIODevice" + std::to_string(channel));
            EXPECT_EQ(record->priority, 127u);
            EXPECT_EQ(record->slotCount, 1u);
            EXPECT_EQ(record->userData, channel);
        }
        svrHandleT handle = 0;
        const svrDeviceApiT *api = nullptr;
        EXPECT_EQ(SvrPciDeviceChannelGet(SVR_PCI_CHANNEL_COUNT, &handle, &api),
                  SVR_STATUS_PARAMETER_OUT_OF_RANGE);
        EXPECT_EQ(SvrPciDeviceChannelGet(0, nullptr, &api), SVR_STATUS_NULL_POINTER);
        EXPECT_EQ(SvrPciInterruptsRegister(), SVR_STATUS_FUNCTION_CAN_ONLY_BE_CALLED_ONCE);

        // Another framework thread's channels are its own, kept from its
        // first call on, and armed for no interrupt.
        svrHandleT registrant = 0;
        ASSERT_EQ(SvrPciDeviceChannelGet(1, &registrant, &api), SVR_STATUS_SUCCESS);
        RunOnFrameworkThread([] {
            svrHandleT first = 0;
            svrHandleT again = 0;
            const svrDeviceApiT *own = nullptr;
            ASSERT_EQ(SvrPciDeviceChannelGet(1, &first, &own), SVR_STATUS_SUCCESS);
            EXPECT_EQ(own, &svrDeviceApi_g);
            const svrDeviceChannelT *record = SvrDeviceChannelFind(first);
            ASSERT_NE(record, nullptr);
            EXPECT_EQ(std::string(record->name), "pciIODevice1");
            EXPECT_EQ(record->deviceChannelEventPt, nullptr);
            ASSERT_EQ(SvrPciDeviceChannelGet(1, &again, &own), SVR_STATUS_SUCCESS);
            EXPECT_EQ(again, first);
        });
        // The registrant still has the channel it opened.
        ASSERT_EQ(SvrPciDeviceChannelGet(1, &handle, &api), SVR_STATUS_SUCCESS);
        EXPECT_EQ(handle, registrant);
    });
}

}  // namespace
