// PCI configuration access through the device channels "pciIODevice0" and
// "pciIODevice1", against device models that record the address words and
// answer as each check needs.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "pci_interface.h"
#include "svr_config.h"
#include "svr_device.h"
#include "test_thread.h"

namespace {

struct accessT {
    uint32_t device;
    bool write;
    uint32_t word;
    uint32_t value;
};

std::mutex lock_f;
std::vector<accessT> accesses_f;
uint32_t answer_f = 0;
osErrorT result_f = Success;

osErrorT modelRead_f(void *model, uint32_t reg, uint32_t *value)
{
    std::lock_guard guard(lock_f);
    accesses_f.push_back({*static_cast<uint32_t *>(model), false, reg, 0});
    if (result_f == Success)
        *value = answer_f;
    return result_f;
}

osErrorT modelWrite_f(void *model, uint32_t reg, uint32_t value)
{
    std::lock_guard guard(lock_f);
    accesses_f.push_back({*static_cast<uint32_t *>(model), true, reg, value});
    return result_f;
}

constexpr osDeviceModelT ops_f = {modelRead_f, modelWrite_f, nullptr, nullptr};
uint32_t deviceNumbers_f[] = {0, 1};

class PublishedDevice {
public:
    explicit PublishedDevice(uint32_t number) : name_("pciIODevice" + std::to_string(number))
    {
        EXPECT_EQ(OsIoDeviceModelCreate(&ops_f, &deviceNumbers_f[number], &device_), Success);
        EXPECT_EQ(OsResourceRegister(name_.c_str(), device_, SvrResourcePasswordGet()), Success);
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

std::vector<accessT> AccessesTake(uint32_t answer = 0, osErrorT result = Success)
{
    std::lock_guard guard(lock_f);
    std::vector<accessT> taken;
    taken.swap(accesses_f);
    answer_f = answer;
    result_f = result;
    return taken;
}

// The channels are the process's once open, so one test holds every check.
TEST(PciConfigChannels, AddressWordsValuesAndFailures)
{
    PublishedDevice first(0);
    PublishedDevice second(1);
    RunOnFrameworkThread([] {
        uint16_t half = 0xBEEF;
        EXPECT_EQ(PciConfigRead16(0, 1, 2, 3, 0x40, &half), 0u);  // not open yet
        EXPECT_EQ(half, 0xBEEF);

        ASSERT_EQ(PciDeviceChannelsOpen(), SVR_STATUS_SUCCESS);
        EXPECT_EQ(PciDeviceChannelsOpen(), SVR_STATUS_SUCCESS);
        AccessesTake(0xCAFE1234);
        EXPECT_EQ(PciConfigRead16(0, 1, 2, 3, 0x40, &half), 1u);
        EXPECT_EQ(half, 0x1234);
        std::vector<accessT> seen = AccessesTake(0xA5A5A5A5);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].device, 0u);
        EXPECT_FALSE(seen[0].write);
        EXPECT_EQ(seen[0].word, (1u << 24) | (1u << 16) | (2u << 11) | (3u << 8) | 0x40u);

        uint8_t byte = 0;
        uint32_t word = 0;
        EXPECT_EQ(PciConfigRead8(1, 0x1FF, 31, 7, 0x1FF, &byte), 1u);
        EXPECT_EQ(byte, 0xA5);
        EXPECT_EQ(PciConfigRead32(0, 0, 0, 0, 0x10, &word), 1u);
        EXPECT_EQ(word, 0xA5A5A5A5u);
        EXPECT_EQ(PciConfigWrite8(0, 0, 1, 1, 0x0D, 0x20), 1u);
        EXPECT_EQ(PciConfigWrite16(1, 4, 0, 0, 0x04, 0x0146), 1u);
        EXPECT_EQ(PciConfigWrite32(1, 0, 33, 0, 0x10, 0x80000000), 1u);
        seen = AccessesTake();
        const accessT expected[] = {
            {1, false, 0x00FFFFFF, 0},
            {0, false, 2u << 24 | 0x10, 0},
            {0, true, 1u << 11 | 1u << 8 | 0x0D, 0x20},
            {1, true, 1u << 24 | 4u << 16 | 0x04, 0x0146},
            {1, true, 2u << 24 | 1u << 11 | 0x10, 0x80000000},  // device 33 is device 1
        };
        ASSERT_EQ(seen.size(), std::size(expected));
        for (size_t at = 0; at < seen.size(); ++at) {
            EXPECT_EQ(seen[at].device, expected[at].device) << at;
            EXPECT_EQ(seen[at].write, expected[at].write) << at;
            EXPECT_EQ(seen[at].word, expected[at].word) << at;
            EXPECT_EQ(seen[at].value, expected[at].value) << at;
        }

        // A failing channel: 0, and the caller's variable unchanged.
        AccessesTake(0x11111111, IllegalParameter);
        word = 0x600DF00D;
        EXPECT_EQ(PciConfigRead32(0, 0, 0, 0, 0, &word), 0u);
        EXPECT_EQ(word, 0x600DF00Du);
        EXPECT_EQ(PciConfigWrite32(1, 0, 0, 0, 0, 1), 0u);
        EXPECT_EQ(PciConfigRead32(2, 0, 0, 0, 0, &word), 0u);  // no third channel
        EXPECT_EQ(PciConfigRead32(0, 0, 0, 0, 0, nullptr), 0u);
        EXPECT_EQ(AccessesTake(0x0000ABCD).size(), 2u);

        // The host access routines of PciIfaceConfigAccess go through them.
        EXPECT_TRUE(PciIfaceConfigAccessReadHalf(1, 2, 3, 1, 0x02, &half));
        EXPECT_EQ(half, 0xABCD);
        EXPECT_TRUE(PciIfaceConfigAccessWriteByte(0, 0, 4, 0, 0x3C, 0xAB));
        seen = AccessesTake();
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[0].device, 1u);
        EXPECT_EQ(seen[0].word, 1u << 24 | 2u << 16 | 3u << 11 | 1u << 8 | 0x02);
        EXPECT_EQ(seen[1].device, 0u);
        EXPECT_EQ(seen[1].word, 4u << 11 | 0x3C);
        EXPECT_EQ(seen[1].value, 0xABu);

        // Another framework thread, while the opener lives (the command
        // shell beside Main), reaches the same devices through channels of
        // its own.
        RunOnFrameworkThread([] {
            AccessesTake(0x000000C3);
            uint8_t read = 0;
            EXPECT_TRUE(PciIfaceConfigAccessReadByte(0, 0, 0, 0, 0xB8, &read));
            EXPECT_EQ(read, 0xC3);
            EXPECT_TRUE(PciIfaceConfigAccessWriteWord(1, 0, 0, 0, 0xB8, 0));
            EXPECT_EQ(PciConfigRead8(0, 0, 0, 0, 0xB8, &read), 1u);
            const std::vector<accessT> other = AccessesTake();
            ASSERT_EQ(other.size(), 3u);
            EXPECT_EQ(other[0].device, 0u);
            EXPECT_EQ(other[0].word, 0xB8u);
            EXPECT_EQ(other[1].device, 1u);
            EXPECT_TRUE(other[1].write);
            EXPECT_EQ(other[1].word, 2u << 24 | 0xB8);
            EXPECT_EQ(other[2].device, 0u);
        });
        // The opener's own channels go on serving it.
        EXPECT_EQ(PciConfigRead8(1, 0, 0, 0, 0x08, &byte), 1u);
        EXPECT_EQ(AccessesTake().size(), 1u);
    });
}

}  // namespace
