// The kit's external-driver layer: DMA channel 0 copies through bounce
// buffers in the DMA area, PCI configuration through the core's shims, the
// interrupt calls through the OS layer and the kit's board queries.
#include "pssVekExtDrv.h"

#include <array>
#include <cstring>

#include "adpt_pciconfig.h"
#include "mono.h"
#include "mono_app_main.h"
#include "pssVekOs.h"
#include "switchkit_dma.h"
#include "switchkit_intr.h"
#include "switchkit_reg.h"
#include "sys.h"
#include "utl_trap.h"

namespace {

constexpr uint32_t READ_BOUNCE_SIZE = PSS_VEK_EXT_DRV_READ_WORDS_MAX * 4;
constexpr uint32_t WRITE_BOUNCE_SIZE = 16;
constexpr uint32_t VERSION_TEXT_MAX = 30;
// Read and write transactions that snoop the local processor.
constexpr uint32_t ATTRIBUTES_SNOOP = 0x00050000;
// Bandwidth 1111 and direct mode; the second write adds the start bit.
constexpr uint32_t MODE_DIRECT = 0x0F000004;
constexpr uint32_t MODE_DIRECT_START = 0x0F000005;
constexpr uint32_t POLL_MICROSECONDS = 1;
constexpr uint32_t FA_KIND_NONE = 1;
constexpr uint32_t BOARD_IF_UNSUPPORTED = 1;
constexpr uint32_t CONVERT_FIRST = 1;
constexpr uint32_t CONVERT_LAST = 5;

uint8_t *readBounce_f = nullptr;
uint8_t *writeBounce_f = nullptr;

uint8_t *Block()
{
    return reinterpret_cast<uint8_t *>(monoAppCcsrbarRegion_g.virtualFirst);
}

// A register write the channel must see after the ones before it.
void ChannelWrite(uint32_t offset, uint32_t value)
{
    SwitchKitDmaRegisterWrite(Block(), offset, value);
    sysMemoryBarrier();
}

uint32_t Physical(const void *address)
{
    uint32_t physical = 0;
    pssVekOsVirtToPhys(reinterpret_cast<uintptr_t>(address), &physical);
    return physical;
}

bool BurstValid(uint32_t burstWords)
{
    return burstWords == 2 || burstWords == 4;
}

// Starts one transfer and waits for the channel: true when it finished
// within the polls and reports no error.
bool Transfer(uint32_t source, uint32_t destination, uint32_t bytes)
{
    ChannelWrite(SWITCHKIT_DMA_SOURCE_ATTRIBUTES, ATTRIBUTES_SNOOP);
    ChannelWrite(SWITCHKIT_DMA_DESTINATION_ATTRIBUTES, ATTRIBUTES_SNOOP);
    ChannelWrite(SWITCHKIT_DMA_SOURCE, source);
    ChannelWrite(SWITCHKIT_DMA_DESTINATION, destination);
    ChannelWrite(SWITCHKIT_DMA_BYTE_COUNT, bytes);
    ChannelWrite(SWITCHKIT_DMA_MODE, MODE_DIRECT);
    ChannelWrite(SWITCHKIT_DMA_MODE, MODE_DIRECT_START);
    for (uint32_t poll = 0; poll < PSS_VEK_EXT_DRV_DMA_POLLS; ++poll) {
        sysDelayMicroseconds(POLL_MICROSECONDS);
        const uint32_t status = SwitchKitDmaRegisterRead(Block(), SWITCHKIT_DMA_STATUS);
        if ((status & SWITCHKIT_DMA_STATUS_BUSY) == 0)
            return (status & SWITCHKIT_DMA_STATUS_TRANSFER_ERROR) == 0;
    }
    return false;
}

uint8_t FaDevice(uint16_t addressWord)
{
    return static_cast<uint8_t>(addressWord >> 8);
}

}  // namespace

GT_STATUS pssVekExtDrvInit()
{
    return GT_OK;
}

GT_STATUS pssVekExtDrvVersionGet(char *buffer)
{
    if (buffer == nullptr)
        return GT_BAD_PARAM;
    if (std::strlen(PSS_VEK_EXT_DRV_VERSION) > VERSION_TEXT_MAX)
        return GT_FAIL;
    std::memcpy(buffer, PSS_VEK_EXT_DRV_VERSION, sizeof PSS_VEK_EXT_DRV_VERSION);
    return GT_OK;
}

GT_STATUS pssVekExtDrvDmaRead(uint32_t address, uint32_t words, uint32_t burstWords, uint32_t *buffer)
{
    if (readBounce_f == nullptr)
        readBounce_f = static_cast<uint8_t *>(pssVekOsDmaMalloc(READ_BOUNCE_SIZE));
    if (words > PSS_VEK_EXT_DRV_READ_WORDS_MAX)
        UtlTrap(UTL_TRAP_ASSERTION_FAILED);
    if (!BurstValid(burstWords))
        return GT_FAIL;
    uint32_t source = 0;
    pssVekOsVirtToPhys(address, &source);
    if (!Transfer(source, Physical(readBounce_f), words * 4))
        return GT_FAIL;
    std::memcpy(buffer, readBounce_f, words * 4);
    return GT_OK;
}

GT_STATUS pssVekExtDrvDmaWrite(uint32_t address, const uint32_t *buffer, uint32_t words, uint32_t burstWords)
{
    if (writeBounce_f == nullptr)
        writeBounce_f = static_cast<uint8_t *>(pssVekOsDmaMalloc(WRITE_BOUNCE_SIZE));
    if (!BurstValid(burstWords))
        return GT_FAIL;
    for (uint32_t i = 0; i < words; i += burstWords) {
        std::memcpy(writeBounce_f, buffer + i, burstWords * 4);
        uint32_t destination = 0;
        pssVekOsVirtToPhys(address + 4 * i, &destination);
        if (!Transfer(Physical(writeBounce_f), destination, burstWords * 4))
            return GT_FAIL;
    }
    return GT_OK;
}

uint32_t pssVekExtDrvIntLockUnlock(uint32_t mode, uint32_t *key)
{
    return pssVekOsIntLockUnlock(mode, key);
}

void pssVekExtDrvIntDisable(uint32_t vector)
{
    pssVekOsIntDisable(vector);
}

GT_STATUS pssVekExtDrvIntEnable(uint32_t vector)
{
    return pssVekOsIntEnable(vector);
}

GT_STATUS pssVekExtDrvIntConnect(uint32_t vector, void (*routine)(uintptr_t), uintptr_t parameter)
{
    return pssVekOsIntConnect(vector, routine, parameter);
}

GT_STATUS pssVekExtDrvXbarIntConnect(uint8_t device)
{
    return coreIntConnect(device);
}

namespace {

// The buses as read at the walk's begin; `held` while a walk runs.
struct pciWalkT {
    bool held;
    uint32_t count;
    std::array<pciPresentT, PCI_PRESENT_MAX> present;
};
pciWalkT pciWalk_f = {};

// The instance-th (from 1) of the walk's functions with the identifiers,
// in the search's order, as pciDeviceFind would find it.
bool walkFind_f(uint16_t vendorId, uint16_t deviceId, uint32_t instance, pciLocationT *found)
{
    const uint32_t id = static_cast<uint32_t>(deviceId) << 16 | vendorId;
    for (uint32_t index = 0; index < pciWalk_f.count; ++index) {
        if (pciWalk_f.present[index].id == id && --instance == 0) {
            *found = pciWalk_f.present[index].location;
            return true;
        }
    }
    return false;
}

}  // namespace

void pssVekExtDrvPciWalkBegin()
{
    pciWalk_f.held = pciPresentList(pciWalk_f.present.data(), PCI_PRESENT_MAX, &pciWalk_f.count) == TRUE;
}

void pssVekExtDrvPciWalkEnd()
{
    pciWalk_f.held = false;
}

GT_STATUS pssVekExtDrvPciFindDevice(uint16_t vendorId, uint16_t deviceId, uint32_t instance, uint32_t *bus,
                                 uint32_t *device, uint32_t *function)
{
    pciLocationT found{};
    // The core counts instances from 1.
    if (bus == nullptr || device == nullptr || function == nullptr)
        return GT_FAIL;
    const bool located = pciWalk_f.held ? walkFind_f(vendorId, deviceId, instance + 1, &found)
                                        : pciDeviceFind(vendorId, deviceId, instance + 1, &found) == TRUE;
    if (!located)
        return GT_FAIL;
    *bus = found.host;
    *device = found.device;
    *function = found.function;
    return GT_OK;
}

GT_STATUS pssVekExtDrvPciConfigRead(uint32_t bus, uint32_t device, uint32_t function, uint32_t reg,
                                 uint32_t *value)
{
    return value != nullptr && pciConfigReadWord(nullptr, bus, device, function, reg, value) ? GT_OK : GT_FAIL;
}

GT_STATUS pssVekExtDrvPciConfigWrite(uint32_t bus, uint32_t device, uint32_t function, uint32_t reg,
                                  uint32_t value)
{
    return pciConfigWriteWord(nullptr, bus, device, function, reg, value) ? GT_OK : GT_FAIL;
}

GT_STATUS pssVekExtDrvBoardIfQuery(uint32_t first, uint32_t second)
{
    return first == BOARD_IF_UNSUPPORTED || second == BOARD_IF_UNSUPPORTED ? GT_NOT_SUPPORTED : GT_OK;
}

GT_STATUS pssVekExtDrvNumberConvert(uint32_t number, uint32_t *value)
{
    if (value == nullptr)
        return GT_BAD_PARAM;
    if (number < CONVERT_FIRST || number > CONVERT_LAST)
        return GT_FAIL;
    *value = number - CONVERT_FIRST;
    return GT_OK;
}

GT_STATUS pssVekExtDrvNumberConvertGet(uint32_t number, uint32_t *value)
{
    if (value == nullptr)
        return GT_BAD_PARAM;
    return pssVekExtDrvNumberConvert(number, value);
}

GT_STATUS pssVekExtDrvFaRegRead(uint32_t kind, uint16_t addressWord, uint32_t reg, uint32_t *value)
{
    if (kind == FA_KIND_NONE)
        return GT_OK;
    return hwPpReadRegister(FaDevice(addressWord), reg, value);
}

GT_STATUS pssVekExtDrvFaRegWrite(uint32_t kind, uint16_t addressWord, uint32_t reg, uint32_t value)
{
    if (kind == FA_KIND_NONE)
        return GT_OK;
    return hwPpWriteRegister(FaDevice(addressWord), reg, value);
}

GT_STATUS pssVekExtDrvFaRegFieldRead(uint32_t kind, uint16_t addressWord, uint32_t reg, uint32_t offset,
                                  uint32_t length, uint32_t *value)
{
    if (kind == FA_KIND_NONE)
        return GT_OK;
    return hwPpGetRegField(FaDevice(addressWord), reg, offset, length, value);
}

GT_STATUS pssVekExtDrvFaRegFieldWrite(uint32_t kind, uint16_t addressWord, uint32_t reg, uint32_t offset,
                                   uint32_t length, uint32_t value)
{
    if (kind == FA_KIND_NONE)
        return GT_OK;
    return hwPpSetRegField(FaDevice(addressWord), reg, offset, length, value);
}
