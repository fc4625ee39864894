// The switch module's start of board 255 (or another board) with the real
// chip layer and kit adaptation over the kit model in step mode: the packet
// processors on a fake PCI host, the fabric adapters' I2C behind a
// recording transfer, the receive rings' pool buffers given back after.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "adpt_pciconfig.h"
#include "mono.h"
#include "mono_app_main.h"
#include "pci_interface.h"
#include "pssVekAppInt.h"
#include "pssVekOs.h"
#include "pssVekVornak.h"
#include "switch_unit.h"
#include "switchkit_host.h"
#include "switchkit_log.h"
#include "switchkit_model.h"
#include "switchkit_phy.h"
#include "switchkit_reg.h"
#include "switchkit_sdma.h"
#include "swmxint.h"
#include "sys.h"

namespace {

// The fake host's packet processors: PCI device, id and the two BARs.
struct pciFunctionT {
    uint32_t device;
    uint32_t id;
    uint32_t bar0;
    uint32_t bar1;
};
std::vector<pciFunctionT> functions_f;
uint32_t idReads_f = 0;  // reads of a function's identifiers (register 0)

BOOL pciRead_f(uintptr_t, uint32_t address, uint32_t width, uint32_t *value)
{
    const uint32_t device = address >> 11 & 0x1F;
    const uint32_t function = address >> 8 & 0x7;
    const uint32_t reg = address & 0xFF;
    if (reg == 0x00)
        ++idReads_f;
    *value = width == 4 ? 0xFFFFFFFF : width == 2 ? 0xFFFF : 0xFF;
    for (const pciFunctionT &f : functions_f) {
        if (f.device != device || function != 0)
            continue;
        *value = reg == 0x00 ? f.id : reg == 0x10 ? f.bar0 : reg == 0x14 ? f.bar1 : 0;
    }
    return TRUE;
}

BOOL pciWrite_f(uintptr_t, uint32_t, uint32_t, uint32_t)
{
    return TRUE;
}

BOOL pciInitialise_f(pciHostT *host)
{
    const pciIfaceHostOpsT ops = {pciRead_f, pciWrite_f, host->desc.index};
    return PciIfaceHostAccessSet(host->desc.index, &ops);
}

struct i2cWriteT {
    uint32_t index;
    std::vector<uint8_t> bytes;
};
std::vector<i2cWriteT> i2cWrites_f;

uint32_t indexByName_f(uint32_t, const char *, uint32_t *index)
{
    *index = 1;
    return 0;
}

uint32_t indexByIndexedName_f(uint32_t, const char *, uint32_t n, uint32_t *index)
{
    *index = 10 + n;
    return 0;
}

uint32_t transfer_f(uint32_t index, const uint8_t *data, uint32_t length)
{
    i2cWrites_f.push_back({index, {data, data + length}});
    return 0;
}

uint32_t Word(const std::vector<uint8_t> &record, uint32_t offset)
{
    uint32_t value = 0;
    if (offset + sizeof value <= record.size())
        std::memcpy(&value, record.data() + offset, sizeof value);
    return value;
}

uint32_t BigEndian(const std::vector<uint8_t> &bytes, uint32_t offset)
{
    return static_cast<uint32_t>(bytes[offset]) << 24 | static_cast<uint32_t>(bytes[offset + 1]) << 16 |
           static_cast<uint32_t>(bytes[offset + 2]) << 8 | bytes[offset + 3];
}

class swmxBootTest : public switchUnitTest {
protected:
    void SetUp() override
    {
        const switchDriverFuncsT real = swmxDriverFuncs_g;
        switchUnitTest::SetUp();
        swmxDriverFuncs_g = real;
        ASSERT_EQ(SwitchKitModelCreate(255), GT_OK);
        SwitchKitCallFaultsClear();
        SwitchKitHostSet(nullptr);
        pssVekAppClear();
        pssVekOsState_g = {};
        vekAppVornakBayPresent = {0, 0};
        swmxDevTable.fill(nullptr);
        savedI2c_ = pssVekVornakI2cOps_g;
        pssVekVornakI2cOps_g = {indexByName_f, indexByIndexedName_f, transfer_f};
        i2cWrites_f.clear();
        sysMemorySizeSet(128);
        monoAppStartupTrace_g = 1;
        Processors(0x00D111AB);
        SwitchKitCallLogClear();
    }
    void TearDown() override
    {
        RxBuffersGiveBack();
        for (uint32_t host = 0; host < PCI_HOST_COUNT; ++host)
            PciIfaceHostAccessSet(host, nullptr);
        pciHostsSetUp(nullptr, 0);
        pssVekVornakI2cOps_g = savedI2c_;
        monoAppStartupTrace_g = 0;
        sysMemorySizeSet(0);
        SwitchKitCallFaultsClear();
        SwitchKitHostSet(nullptr);
        pssVekAppClear();
        swmxDevTable.fill(nullptr);
        switchUnitTest::TearDown();
    }
    // The pool buffers phase 2 armed the receive descriptors with go back
    // (each one 300 bytes into its buffer).
    static void RxBuffersGiveBack()
    {
        constexpr uintptr_t RECORD_ROOM = 300;
        const monoAppBufferPoolT &pool = monoAppBufferPool_g;
        for (uint8_t device = 0; device < 2; ++device) {
            for (uint8_t queue = 0; queue < 8; ++queue) {
                kitRxQueueCtrlT *control = nullptr;
                if (coreRxQueueCtrlGet(device, queue, &control) != GT_OK || control == nullptr)
                    continue;
                for (uint32_t i = 0; i < control->total; ++i) {
                    const uint32_t physical = SwitchKitDescWordGet(control->first[i].hwDesc, 2);
                    if (physical == 0)
                        continue;
                    // The test's pool has no bus addresses of its own: the
                    // kit holds the low word of the address.
                    const uint32_t offset = physical - static_cast<uint32_t>(pool.physFirst);
                    monoAppBufferFree(reinterpret_cast<void *>(pool.regionFirst + offset - RECORD_ROOM));
                }
                control->total = 0;
            }
        }
    }
    // The board's two packet processors on PCI devices 1 and 2 of host 0.
    static void Processors(uint32_t id)
    {
        functions_f = {{1, id, 0x80008000, 0x88000000}, {2, id, 0x80004000, 0x84000000}};
        const pciHostDescT host{0, 0, pciInitialise_f, nullptr, 0};
        ASSERT_TRUE(pciHostsSetUp(&host, 1));
    }
    // The switch module's start of the board; the console's direct lines.
    static std::string Start(uint16_t type = 255)
    {
        testing::internal::CaptureStdout();
        Boot(type);
        return testing::internal::GetCapturedStdout();
    }
    static std::vector<switchKitCallT> Named(const std::string &name)
    {
        std::vector<switchKitCallT> found;
        for (switchKitCallT &call : SwitchKitCallLogGet())
            if (call.name == name)
                found.push_back(std::move(call));
        return found;
    }
    static size_t Position(const std::vector<std::string> &names, const std::string &name)
    {
        return static_cast<size_t>(std::find(names.begin(), names.end(), name) - names.begin());
    }
    pssVekVornakI2cOpsT savedI2c_{};
};

}  // namespace
