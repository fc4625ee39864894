// The internal and external input LIF tables and the output LIF list's
// presence.
#include "switchkit_lif.h"

#include <map>
#include <mutex>
#include <set>
#include <utility>

#include "switchkit_device.h"
#include "switchkit_init.h"
#include "switchkit_int.h"
#include "switchkit_log.h"

namespace {

constexpr uint32_t LIF_VR_NONE = 0xFFFFFFFF;
constexpr uint32_t LIF_DEVICE_SHIFT = 8;
constexpr uint32_t LIF_DEVICE_MASK = 0x7F;
constexpr uint32_t LIF_PORT_MASK = 0xFF;
constexpr uint32_t KEY_WORD = 3;
// Entry word 0: bridging off, IPv4 and IPv4 multicast on.
constexpr uint32_t W0_BRIDGE_DISABLED = 0x1;
constexpr uint32_t W0_IPV4 = 0x8;
constexpr uint32_t W0_IPV4_MC = 0x10;
constexpr uint32_t WORD_BYTES = 4;

struct externalT {
    uint16_t minVid;
    uint16_t maxVid;
    std::vector<switchKitLifWordsT> entries;
};

using portKeyT = std::pair<uint8_t, uint8_t>;

struct tablesT {
    std::mutex lock;
    std::map<portKeyT, switchKitLifWordsT> internal;
    std::set<std::pair<uint8_t, uint32_t>> failing;
    std::map<portKeyT, externalT> external;
};

tablesT &tables_f()
{
    static tablesT tables;
    return tables;
}

bool portValid_f(uint8_t device, uint8_t port)
{
    const switchKitDeviceT *record = SwitchKitDeviceGet(device);
    return record != nullptr && port < record->portCount;
}

// The entry of a port's LIF as the kit keeps it: its flags and its key.
switchKitLifWordsT derived_f(uint8_t device, uint8_t port)
{
    for (const auto &[id, lif] : kitDevModel().lifs) {
        if (((id >> LIF_DEVICE_SHIFT) & LIF_DEVICE_MASK) != device || (id & LIF_PORT_MASK) != port)
            continue;
        uint32_t w0 = lif.bridge != 0 ? 0 : W0_BRIDGE_DISABLED;
        if (lif.vrId != LIF_VR_NONE)
            w0 |= W0_IPV4;
        if (lif.ipv4Mc != 0)
            w0 |= W0_IPV4_MC;
        return {w0, 0, lif.config.words[KEY_WORD], 0};
    }
    return {};
}

}  // namespace

GT_STATUS coreInLifEntryAddressGet(uint8_t device, uint8_t port, uint32_t *address)
{
    if (address == nullptr || !portValid_f(device, port))
        return GT_BAD_PARAM;
    *address = SWITCHKIT_INLIF_TABLE_BASE + port * SWITCHKIT_INLIF_ENTRY_BYTES;
    return GT_OK;
}

GT_STATUS coreDevTableRead(uint8_t device, uint32_t address, uint32_t count, uint32_t *words)
{
    switchKitCallScope call("coreDevTableRead", {device, address, count});
    if (call.faulted())
        return call.faultStatus();
    const switchKitDeviceT *record = SwitchKitDeviceGet(device);
    if (words == nullptr || record == nullptr || address < SWITCHKIT_INLIF_TABLE_BASE ||
        address % WORD_BYTES != 0)
        return call.answer(GT_BAD_PARAM);
    const uint32_t first = (address - SWITCHKIT_INLIF_TABLE_BASE) / WORD_BYTES;
    const uint32_t entryWords = SWITCHKIT_INLIF_ENTRY_BYTES / WORD_BYTES;
    if (first + count > static_cast<uint32_t>(record->portCount) * entryWords)
        return call.answer(GT_BAD_PARAM);
    tablesT &tables = tables_f();
    const std::lock_guard guard(tables.lock);
    for (uint32_t i = 0; i < count; ++i) {
        if (tables.failing.contains({device, address + i * WORD_BYTES}))
            return call.answer(GT_HW_ERROR);
    }
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t port = static_cast<uint8_t>((first + i) / entryWords);
        const auto set = tables.internal.find({device, port});
        const switchKitLifWordsT entry =
            set != tables.internal.end() ? set->second : derived_f(device, port);
        words[i] = entry[(first + i) % entryWords];
    }
    return call.answer(GT_OK);
}

GT_STATUS inlifPortModeGet(uint8_t device, uint8_t port, uint32_t *mode)
{
    if (mode == nullptr || !portValid_f(device, port))
        return GT_BAD_PARAM;
    tablesT &tables = tables_f();
    const std::lock_guard guard(tables.lock);
    *mode = tables.external.contains({device, port}) ? 0 : 1;
    return GT_OK;
}

GT_STATUS inlifExtRangeGet(uint8_t device, uint8_t port, uint16_t *minVid, uint16_t *maxVid)
{
    if (minVid == nullptr || maxVid == nullptr || !portValid_f(device, port))
        return GT_BAD_PARAM;
    tablesT &tables = tables_f();
    const std::lock_guard guard(tables.lock);
    const auto found = tables.external.find({device, port});
    if (found == tables.external.end())
        return GT_NOT_FOUND;
    *minVid = found->second.minVid;
    *maxVid = found->second.maxVid;
    return GT_OK;
}

GT_STATUS inlifExtEntryRead(uint8_t device, uint8_t port, uint32_t index, switchKitLifWordsT *words)
{
    switchKitCallScope call("inlifExtEntryRead", {device, port, index});
    if (call.faulted())
        return call.faultStatus();
    if (words == nullptr || !portValid_f(device, port))
        return call.answer(GT_BAD_PARAM);
    tablesT &tables = tables_f();
    const std::lock_guard guard(tables.lock);
    const auto found = tables.external.find({device, port});
    if (found == tables.external.end() || index >= found->second.entries.size())
        return call.answer(GT_NOT_FOUND);
    *words = found->second.entries[index];
    return call.answer(GT_OK);
}

GT_STATUS linkLayerOutLifListCheck()
{
    return SwitchKitLibraryIsInitialised(kitLibraryT::LogicalInterface) ? GT_OK : GT_NOT_INITIALIZED;
}

void SwitchKitInLifEntrySet(uint8_t device, uint8_t port, const switchKitLifWordsT &words)
{
    tablesT &tables = tables_f();
    const std::lock_guard guard(tables.lock);
    tables.internal[{device, port}] = words;
}

void SwitchKitTableReadFailSet(uint8_t device, uint32_t address)
{
    tablesT &tables = tables_f();
    const std::lock_guard guard(tables.lock);
    tables.failing.insert({device, address});
}

void SwitchKitExtInLifSet(uint8_t device, uint8_t port, uint16_t minVid, uint16_t maxVid,
                          const std::vector<switchKitLifWordsT> &entries)
{
    tablesT &tables = tables_f();
    const std::lock_guard guard(tables.lock);
    tables.external[{device, port}] = {minVid, maxVid, entries};
}

void SwitchKitLifTablesClear()
{
    tablesT &tables = tables_f();
    const std::lock_guard guard(tables.lock);
    tables.internal.clear();
    tables.failing.clear();
    tables.external.clear();
}
