// A test host for the switch-chip model's device side: a "bufferPool"-like
// region in the test's memory (the kit's DMA area, then receive buffers)
// with its own physical addresses, the interrupt line and the event hooks
// recorded, and board 255 brought up through the kit's start-up calls.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "switchkit_device.h"
#include "switchkit_fabric.h"
#include "switchkit_host.h"
#include "switchkit_init.h"
#include "switchkit_intr.h"
#include "switchkit_ipv4.h"
#include "switchkit_log.h"
#include "switchkit_reg.h"
#include "switchkit_sdma.h"

namespace switchkitdevtest {


constexpr uint32_t PHYSICAL_BASE = 0x10000000;
constexpr uint32_t KIT_AREA = 0x200000;
constexpr uint32_t POOL_BUFFER = 2080;
constexpr uint32_t POOL_BUFFERS = 600;
constexpr uint32_t RX_BUFFER_OFFSET = 300;

// The host's memory and what the kit did with it.
struct testHostT {
    std::vector<uint8_t> region;
    uint32_t dmaUsed = 0;
    uint32_t buffersTaken = 0;
    uint32_t rxBufferAllocs = 0;
    uint32_t badTranslations = 0;  // translations asked outside the region
    std::array<uint32_t, 128> lineRaises{};
    std::vector<swmxIntEventT> ppEvents;
    std::vector<swmxIntEventT> faEvents;

    uint8_t *Base() { return region.data(); }
    uint32_t Physical(const void *pointer) const
    {
        return PHYSICAL_BASE + static_cast<uint32_t>(static_cast<const uint8_t *>(pointer) - region.data());
    }
    uint8_t *Virtual(uint32_t physical) { return region.data() + (physical - PHYSICAL_BASE); }
};

// A frame sent by the device side's transmit rings.
struct sentFrameT {
    uint8_t device;
    std::vector<uint8_t> frame;
    switchKitTxTargetT target;
};

// Board 255 through the start-up calls as the layer makes them for it, up
// to and including the closing system-configuration call.
struct startOptionsT {
    bool fabric = true;
};

inline testHostT host_f;
inline std::vector<sentFrameT> sent_f;

inline GT_STATUS RegionGet(switchKitDmaRegionT *region)
{
    region->virtualFirst = reinterpret_cast<uintptr_t>(host_f.region.data());
    region->virtualLast = region->virtualFirst + host_f.region.size() - 1;
    region->physicalFirst = PHYSICAL_BASE;
    region->physicalLast = PHYSICAL_BASE + static_cast<uint32_t>(host_f.region.size()) - 1;
    region->kitAreaSize = KIT_AREA;
    return GT_OK;
}

inline void *DmaAlloc(uint32_t size)
{
    if (size > KIT_AREA - host_f.dmaUsed)
        return nullptr;
    void *area = host_f.region.data() + host_f.dmaUsed;
    host_f.dmaUsed += size;
    return area;
}

// Like the real host, a translation outside the region is a fault.
inline GT_STATUS VirtToPhys(uintptr_t address, uint32_t *physical)
{
    auto first = reinterpret_cast<uintptr_t>(host_f.region.data());
    if (address < first || address >= first + host_f.region.size()) {
        ++host_f.badTranslations;
        return GT_FAIL;
    }
    *physical = PHYSICAL_BASE + static_cast<uint32_t>(address - first);
    return GT_OK;
}

inline GT_STATUS PhysToVirt(uint32_t physical, uintptr_t *address)
{
    if (physical < PHYSICAL_BASE || physical - PHYSICAL_BASE >= host_f.region.size()) {
        ++host_f.badTranslations;
        return GT_FAIL;
    }
    *address = reinterpret_cast<uintptr_t>(host_f.region.data()) + (physical - PHYSICAL_BASE);
    return GT_OK;
}

// The model's threads raise the line too (a conditioner's alarm from the
// frame path), so the count is taken atomically.
inline void LineRaise(uint8_t device)
{
    std::atomic_ref<uint32_t>(host_f.lineRaises[device % 128]).fetch_add(1, std::memory_order_relaxed);
}

inline void PpEvent(uint8_t, const swmxIntEventT *event)
{
    host_f.ppEvents.push_back(*event);
}

inline void FaEvent(uint8_t, const swmxIntEventT *event)
{
    host_f.faEvents.push_back(*event);
}

inline uintptr_t RxBufferAlloc()
{
    ++host_f.rxBufferAllocs;
    uint8_t *buffer = host_f.region.data() + KIT_AREA + POOL_BUFFER * host_f.buffersTaken++;
    return reinterpret_cast<uintptr_t>(buffer + RX_BUFFER_OFFSET);
}

inline GT_STATUS Transmit(uint8_t device, const uint8_t *frame, uint32_t length, const switchKitTxTargetT &target)
{
    sent_f.push_back({device, {frame, frame + length}, target});
    return GT_OK;
}

inline void Check(GT_STATUS status)
{
    EXPECT_EQ(status, GT_OK);
}

inline void PpPhase1(uint8_t device)
{
    kitPpPhase1ParamsT record{};
    record.devNum = device;
    record.registerBase = device == 0 ? 0x88000000 : 0x84000000;
    record.secondBase = device == 0 ? 0x80008000 : 0x80004000;
    record.deviceType = 0x00D111AB;
    record.word14 = record.word18 = 0x42 + device;
    record.coreClock = 166;
    record.word78 = 1;
    record.word8C = 1;
    record.word90 = 1;
    record.area1 = {0x200000, 166, 0, 0, 0};
    uint32_t type = 0;
    Check(corePpPhase1Init(record, &type));
    EXPECT_EQ(type, 0x00D111ABu);
    const kitRegListEntryT list[] = {
        {0, 0, 0, 0}, {0x04010000, 0x3, 0x1, 2}, {SWITCHKIT_REGLIST_SECTION_END, 0, 0, 0}, {SWITCHKIT_REGLIST_END, 0, 0, 0}};
    Check(corePpRegListWrite(device, list, 4, 0));
}

inline void PpPhase2(uint8_t device)
{
    kitPpPhase2ParamsT record{};
    record.devNum = device;
    record.registerBase = device == 0 ? 0x88000000 : 0x84000000;
    record.deviceType = 0x00D111AB;
    uint32_t rxSize = 0, txSize = 0, auSize = 0;
    Check(coreDescSizeGet(0, record.deviceType, &rxSize));
    Check(coreDescSizeGet(1, record.deviceType, &txSize));
    Check(coreDescSizeGet(2, record.deviceType, &auSize));
    record.rxDescArea = DmaAlloc(256 * rxSize);
    record.rxDescAreaSize = 256 * rxSize;
    record.txDescArea = DmaAlloc(2048 * txSize);
    record.txDescAreaSize = 2048 * txSize;
    record.auArea = DmaAlloc(4096 * auSize);
    record.auAreaSize = 4096 * auSize;
    record.words8To11 = {13, 13, 13, 13};
    record.words12To15 = {12, 12, 12, 12};
    record.rxBufferAlloc = RxBufferAlloc;
    record.auQueueSize = 4096;
    Check(corePpPhase2Init(record));
}

// Fabric configuration 6: two devices, no expansion module.
inline void FabricConfiguration6()
{
    struct portLaneT {
        uint8_t device, port, group;
        std::array<uint8_t, 4> lanes;
    };
    const portLaneT portLanes[] = {{0, 0, 0xFF, {4, 4, 4, 4}}, {0, 1, 0xFF, {0, 3, 0, 3}},
                                   {1, 0, 0xFF, {0, 3, 0, 3}}, {1, 1, 0xFF, {4, 4, 4, 4}}};
    for (const portLaneT &entry : portLanes)
        for (uint8_t g = 0; g <= 4; ++g) {
            for (uint8_t i = 0; i < 4; ++i) {
                Check(coreXbarLaneAssign(entry.device, g, entry.lanes[i], entry.port, i));
                Check(coreXbarLaneEnable(entry.device, entry.lanes[i], 1));
                if (g == 4)
                    Check(coreFaLaneEnable(entry.device, entry.lanes[i], 1));
            }
            Check(coreXbarGroupEnable(entry.device, g, 1));
            if (g == 4) {
                Check(corePpFabricLaneMapSet(entry.device, entry.port, entry.lanes));
                Check(coreFaFabricPortEnable(entry.device, entry.port, 1));
            }
        }
    for (uint8_t device = 0; device < 2; ++device) {
        for (uint32_t index = 0; index < SWITCHKIT_TARGET_ENTRIES; ++index)
            Check(coreXbarTargetWrite(device, index, {0, 4, 0, 0, 0}, 2));
        Check(coreXbarTargetEnable(device, 1));
    }
    const std::array<std::array<uint8_t, 8>, 4> settings = {
        {{0, 0, 1, 4, 0, 0, 0, 0}, {0, 4, 1, 0, 0, 0, 0, 0}, {1, 0, 1, 4, 0, 0, 0, 0}, {1, 4, 1, 0, 0, 0, 0, 0}}};
    for (const auto &s : settings)
        Check(coreXbarDeviceSet(s[0], s[1], {s[3], s[4], s[5], s[6], s[7]}, s[2]));
}


inline testHostT &TestHost()
{
    return host_f;
}

inline std::vector<sentFrameT> &SentFrames()
{
    return sent_f;
}

inline void TestHostInstall()
{
    host_f = testHostT{};
    host_f.region.assign(KIT_AREA + POOL_BUFFER * POOL_BUFFERS, 0);
    sent_f.clear();
    switchKitHostT host{};
    host.dmaRegionGet = RegionGet;
    host.dmaAlloc = DmaAlloc;
    host.virtToPhys = VirtToPhys;
    host.physToVirt = PhysToVirt;
    host.lineRaise = LineRaise;
    host.ppEventHook = PpEvent;
    host.faEventHook = FaEvent;
    SwitchKitHostSet(&host);
    SwitchKitDevTransmitRoutineSet(Transmit);
}

inline void Board255Start(const startOptionsT &options = {})
{
    Check(coreGeneralInit());
    Check(coreSysConfigInit());
    Check(coreCorePhase1Init({{0, 0, 0, 0, 0}}));
    for (uint8_t d = 0; d < 2; ++d)
        PpPhase1(d);
    for (uint8_t d = 0; d < 2; ++d) {
        kitFaPhase1ParamsT fa{};
        fa.devNum = d;
        fa.clock = 133;
        fa.word30 = 3;
        fa.word34 = d;
        uint32_t faType = 0;
        Check(coreFaPhase1Init(fa, &faType));
        const kitRegListEntryT list[] = {{0, 0, 0, 0}, {SWITCHKIT_REGLIST_END, 0, 0, 0}};
        Check(coreFaRegListWrite(d, list, 2, 0));
    }
    static std::array<uint8_t, 256> portTable{};
    for (uint8_t d = 0; d < 2; ++d)
        Check(coreXbarPhase1Init({d, {0, 0, 0}, 4, portTable.data(), 3, d, 0}));
    Check(coreCorePhase2Init({{0x608, 0, 0, 0, 0}}));
    for (uint8_t d = 0; d < 2; ++d)
        PpPhase2(d);
    for (uint8_t d = 0; d < 2; ++d) {
        Check(coreFaPhase2Init({d, d}));
        Check(coreXbarPhase2Init({d, d, 1}));
    }
    const std::array<uint8_t, 12> phyAddresses = {0x13, 0x12, 0x11, 0x08, 0x09, 0x0A,
                                                  0x0E, 0x0F, 0x10, 0x0D, 0x0C, 0x0B};
    for (uint8_t d = 0; d < 2; ++d)
        for (uint8_t p = 0; p < 12; ++p)
            Check(corePhyAddrSet(d, p, phyAddresses[p]));
    kitSysLogicalParamsT logical{};
    logical.maxVid = 4095;
    logical.vidxCount = 8191;
    logical.word2 = 1;
    logical.nextHops = 2500;
    logical.prefixes = 15000;
    logical.mcRoutes = 1024;
    logical.mcOutLifIds = 2040;
    logical.words7To23[1] = 1;   // word 8
    logical.words7To23[2] = 20;  // word 9
    static std::array<uint8_t, 1500> workBuffer{};
    Check(coreSysLogicalInit(logical, workBuffer.data(), workBuffer.size()));
    Check(coreDevNumChangeRegister([](uint8_t, uint8_t) -> GT_STATUS { return GT_OK; }));
    static std::array<uint32_t, 2> deviceWords{};
    for (uint8_t d = 0; d < 2; ++d) {
        kitPpLogicalParamsT pp{};
        pp.devNum = d;
        pp.words1To3 = {500, 1000, 20};
        pp.bytes16To19 = {1, 1, 0, 0};
        pp.words5To11 = {50, 1, 1000, 0, 1024, 1, 0};
        kitDevRecordT record{0x00D111AB, 1, &deviceWords[d], 0};
        Check(corePpLogicalInit(pp, &record));
    }
    Check(coreLibraryInit(kitLibraryT::Api, {}));
    for (kitLibraryT library : {kitLibraryT::Trunk, kitLibraryT::Lib9, kitLibraryT::Bridge, kitLibraryT::Lib3,
                                kitLibraryT::Lib4, kitLibraryT::Lib8, kitLibraryT::LogicalInterface,
                                kitLibraryT::Ipv4Interface, kitLibraryT::Lib1, kitLibraryT::Lib2,
                                kitLibraryT::PolicyRule, kitLibraryT::PolicyEngineAction,
                                kitLibraryT::TrafficConditioner, kitLibraryT::Mirroring})
        Check(coreLibraryInit(library, std::array<uint32_t, 1>{1}));
    Check(coreBridgeSettingSet(0, 1));
    Check(coreSysConfigDone());
    // After the logical initialisation: board registers and the fabric.
    for (uint8_t d = 0; d < 2; ++d) {
        Check(hwPpWriteRegister(d, 0x40800050, 0x4000));
        Check(hwPpWriteRegBitMask(d, 0x4208003C, 0x3FF0, 0x1290));
    }
    if (options.fabric)
        FabricConfiguration6();
}

class SwitchKitDevTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_EQ(SwitchKitBoardCreate(255), GT_OK);
        TestHostInstall();
    }
    void TearDown() override
    {
        SwitchKitHostSet(nullptr);
        SwitchKitDevTransmitRoutineSet(nullptr);
    }
};

}  // namespace switchkitdevtest
