// DMA channel 0 beside the configuration register block: the transfer a
// start bit asks for, between host memory and packet-processor space.
#include "switchkit_dma.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

#include "switchkit_host.h"
#include "switchkit_int.h"
#include "switchkit_reg.h"

namespace {

std::mutex lock_f;
bool hold_f = false;
uint8_t *waiting_f = nullptr;  // the block of a transfer held back by the hold
std::atomic<uint32_t> transfers_f{0};

uint32_t Load(const uint8_t *block, uint32_t offset)
{
    uint32_t value = 0;
    std::memcpy(&value, block + offset, sizeof value);
    return value;
}

void Store(uint8_t *block, uint32_t offset, uint32_t value)
{
    std::memcpy(block + offset, &value, sizeof value);
}

bool InPciWindow(uint32_t address)
{
    return address >= SWITCHKIT_PCI_WINDOW_FIRST && address <= SWITCHKIT_PCI_WINDOW_LAST;
}

// The host bytes behind physical [address, address + count): the range
// must lie in the host's DMA region (a translation outside it is the host's
// fault, not an answer) and both ends translate the same distance apart.
uint8_t *HostBytes(uint32_t address, uint32_t count)
{
    const switchKitHostT &host = SwitchKitHost();
    switchKitDmaRegionT region{};
    uintptr_t first = 0;
    uintptr_t last = 0;
    if (host.physToVirt == nullptr || host.dmaRegionGet == nullptr || count == 0 ||
        address > UINT32_MAX - (count - 1) || host.dmaRegionGet(&region) != GT_OK ||
        address < region.physicalFirst || address + (count - 1) > region.physicalLast ||
        host.physToVirt(address, &first) != GT_OK || host.physToVirt(address + count - 1, &last) != GT_OK ||
        last - first != count - 1)
        return nullptr;
    return reinterpret_cast<uint8_t *>(first);
}

// The device words behind a PCI-window range that one device's window holds.
bool DeviceRange(uint32_t address, uint32_t count, uint8_t *device, uint32_t *deviceAddress)
{
    uint8_t lastDevice = 0;
    uint32_t lastAddress = 0;
    return count % 4 == 0 && address % 4 == 0 && SwitchKitPciWindowResolve(address, device, deviceAddress) &&
           SwitchKitPciWindowResolve(address + count - 1, &lastDevice, &lastAddress) && lastDevice == *device;
}

bool SourceRead(uint32_t address, uint32_t count, std::vector<uint8_t> *bytes)
{
    bytes->assign(count, 0);
    if (InPciWindow(address)) {
        uint8_t device = 0;
        uint32_t deviceAddress = 0;
        if (!DeviceRange(address, count, &device, &deviceAddress))
            return false;
        std::vector<uint32_t> words(count / 4);
        if (hwPpReadRam(device, deviceAddress, count / 4, words.data()) != GT_OK)
            return false;
        std::memcpy(bytes->data(), words.data(), count);
        return true;
    }
    const uint8_t *host = HostBytes(address, count);
    if (host == nullptr)
        return false;
    std::memcpy(bytes->data(), host, count);
    return true;
}

bool DestinationWrite(uint32_t address, const std::vector<uint8_t> &bytes)
{
    const auto count = static_cast<uint32_t>(bytes.size());
    if (InPciWindow(address)) {
        uint8_t device = 0;
        uint32_t deviceAddress = 0;
        if (!DeviceRange(address, count, &device, &deviceAddress))
            return false;
        std::vector<uint32_t> words(count / 4);
        std::memcpy(words.data(), bytes.data(), count);
        return hwPpWriteRam(device, deviceAddress, count / 4, words.data()) == GT_OK;
    }
    uint8_t *host = HostBytes(address, count);
    if (host == nullptr)
        return false;
    std::memcpy(host, bytes.data(), count);
    return true;
}

// Runs the transfer the block's registers describe and ends the busy state.
void Transfer(uint8_t *block)
{
    const uint32_t count = Load(block, SWITCHKIT_DMA_BYTE_COUNT);
    std::vector<uint8_t> bytes;
    bool done = count == 0 || (SourceRead(Load(block, SWITCHKIT_DMA_SOURCE), count, &bytes) &&
                               DestinationWrite(Load(block, SWITCHKIT_DMA_DESTINATION), bytes));
    uint32_t status = Load(block, SWITCHKIT_DMA_STATUS) & ~SWITCHKIT_DMA_STATUS_BUSY;
    status = done ? status & ~SWITCHKIT_DMA_STATUS_TRANSFER_ERROR : status | SWITCHKIT_DMA_STATUS_TRANSFER_ERROR;
    Store(block, SWITCHKIT_DMA_STATUS, status);
    transfers_f.fetch_add(1);
}

}  // namespace

void SwitchKitDmaRegisterWrite(uint8_t *block, uint32_t offset, uint32_t value)
{
    if (block == nullptr || offset > SWITCHKIT_DMA_BLOCK_MIN_SIZE - 4)
        return;
    std::lock_guard<std::mutex> guard(lock_f);
    if (offset == SWITCHKIT_DMA_STATUS)
        return;  // read only
    Store(block, offset, value);
    if (offset != SWITCHKIT_DMA_MODE || (value & SWITCHKIT_DMA_MODE_START) == 0)
        return;
    Store(block, SWITCHKIT_DMA_STATUS, Load(block, SWITCHKIT_DMA_STATUS) | SWITCHKIT_DMA_STATUS_BUSY);
    if (hold_f) {
        waiting_f = block;
        return;
    }
    Transfer(block);
}

uint32_t SwitchKitDmaRegisterRead(const uint8_t *block, uint32_t offset)
{
    if (block == nullptr || offset > SWITCHKIT_DMA_BLOCK_MIN_SIZE - 4)
        return 0;
    std::lock_guard<std::mutex> guard(lock_f);
    return Load(block, offset);
}

bool SwitchKitPciWindowResolve(uint32_t address, uint8_t *device, uint32_t *deviceAddress)
{
    if (!InPciWindow(address) || device == nullptr || deviceAddress == nullptr)
        return false;
    for (uint8_t d = 0; d < SWITCHKIT_DEVICE_SLOTS; ++d) {
        const kitDevStateT *state = kitDevState(d);
        if (state == nullptr || state->registerBase == 0 || address < state->registerBase ||
            address - state->registerBase >= SWITCHKIT_PP_WINDOW_SIZE)
            continue;
        *device = d;
        *deviceAddress = address - state->registerBase;
        return true;
    }
    return false;
}

void SwitchKitTestDmaHoldBusy(bool hold)
{
    std::lock_guard<std::mutex> guard(lock_f);
    hold_f = hold;
    if (!hold && waiting_f != nullptr) {
        Transfer(waiting_f);
        waiting_f = nullptr;
    }
}

uint32_t SwitchKitTestDmaTransfers()
{
    return transfers_f.load();
}
