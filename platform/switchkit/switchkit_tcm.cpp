// The conditioner calls: policing on a device, an entry's create, update
// and delete, its raw write, and the kit's burst limit and rate bounds.
#include <vector>

#include "switchkit_device.h"
#include "switchkit_host.h"
#include "switchkit_iptables.h"
#include "switchkit_log.h"
#include "switchkit_qos.h"
#include "switchkit_tcmstate.h"

namespace {

constexpr uint32_t CONDITIONER_MODE = 1;
constexpr size_t PARAM_FLAGS = 7;  // remark x3, drop red, colour-aware, meter, count

void meteringEnable(uint8_t device, uint32_t enable)
{
    if (SwitchKitHost().meteringEnable != nullptr)
        SwitchKitHost().meteringEnable(device, enable);
}

// A create's or an update's blocks.
struct blocksT {
    uint32_t mode;
    uint32_t flags;
    const kitTcParamsT &params;
    uint32_t reserved;
    const kitTcRemarkT &remark;
    const kitTcBucketsT &buckets;
};

std::vector<uint32_t> argsOf(uint8_t device, uint32_t trafficCondId, const blocksT &b)
{
    std::vector<uint32_t> args{device, trafficCondId, b.mode, b.flags};
    args.insert(args.end(), b.params.begin(), b.params.end());
    args.push_back(b.reserved);
    args.insert(args.end(), b.remark.begin(), b.remark.end());
    args.insert(args.end(), b.buckets.begin(), b.buckets.end());
    return args;
}

bool flag(uint32_t word)
{
    return word == 1;
}

// The entry's configuration words from the call's blocks; GT_BAD_PARAM
// for a word the kit does not take.
GT_STATUS configure(uint8_t device, const blocksT &b, std::array<uint32_t, 4> *conf)
{
    if (b.mode != CONDITIONER_MODE || b.flags != 0 || b.reserved != 0 || b.remark[0] != 0 || b.remark[1] > 1 ||
        b.remark[2] > 1)
        return GT_BAD_PARAM;
    for (size_t i = 0; i < b.params.size(); i++)
        if (b.params[i] > (i < PARAM_FLAGS ? 1u : 0u))
            return GT_BAD_PARAM;
    skTcFieldsT f{};
    f.remark = {flag(b.params[0]), flag(b.params[1]), flag(b.params[2])};
    f.dropRed = flag(b.params[3]);
    f.colorAware = flag(b.params[4]);
    f.doMetering = flag(b.params[5]);
    f.doCounting = flag(b.params[6]);
    const switchKitDeviceT *record = SwitchKitDeviceGet(device);
    f.modifyExternalCos = record != nullptr && record->family == SWITCHKIT_FAMILY_10G && flag(b.remark[1]);
    GT_STATUS status = skTcEntryCalc(device, {b.buckets[0], b.buckets[1], b.buckets[2], b.buckets[3]}, &f);
    if (status != GT_OK)
        return status;
    *conf = skTcFieldsEncode(f);
    f.counterDuMode = skTcCountUnit(device, *conf) != 1;
    *conf = skTcFieldsEncode(f);
    return GT_OK;
}

// The counts of an entry whose counting unit changes, in the new unit,
// so that counts × unit stay the bytes counted.
void unitChange(skTcEntryT &entry, uint64_t from, uint64_t to)
{
    if (from == to)
        return;
    for (size_t c = 0; c < entry.colours.size(); c++) {
        const uint64_t bytes = entry.colours[c] * from + entry.remainder[c];
        entry.colours[c] = bytes / to & SK_TC_COUNT_MASK;
        entry.remainder[c] = static_cast<uint32_t>(bytes % to);
    }
    entry.flowUnits = static_cast<uint32_t>(uint64_t{entry.flowUnits} * from / to);
}

// A create's or an update's write: the blocks checked and converted, the
// entry `pick` chooses in the locked table (its status answers the call
// when not GT_OK), then the write with metering off around it. A fresh
// entry starts with no counts, a rewritten one keeps them (in its new
// counting unit); every write refills the buckets.
template <typename pickT>
GT_STATUS conditionerWrite(switchKitCallScope &call, uint8_t device, const blocksT &b, bool fresh, pickT pick)
{
    if (call.faulted())
        return call.faultStatus();
    skTcTableT *table = skTcTable(device);
    std::array<uint32_t, 4> conf{};
    if (table == nullptr)
        return call.answer(GT_BAD_PARAM);
    if (GT_STATUS status = configure(device, b, &conf); status != GT_OK)
        return call.answer(status);
    uint32_t id = 0;
    {
        std::lock_guard guard(table->lock);
        if (GT_STATUS status = pick(*table, &id); status != GT_OK)
            return call.answer(status);
    }
    meteringEnable(device, 0);
    {
        std::lock_guard guard(table->lock);
        skTcEntryT &entry = *skTcEntry(*table, id);
        if (fresh)
            entry = skTcEntryT{};
        else
            unitChange(entry, skTcCountUnit(device, entry.conf), skTcCountUnit(device, conf));
        entry.inUse = true;
        entry.conf = conf;
        entry.started = false;
    }
    meteringEnable(device, 1);
    return call.answer(GT_OK);
}

}  // namespace

GT_STATUS gtcmPolicingEn(uint8_t device, uint32_t enable)
{
    switchKitCallScope call("gtcmPolicingEn", {device, enable});
    if (call.faulted())
        return call.faultStatus();
    skTcTableT *table = skTcTable(device);
    if (table == nullptr || enable > 1)
        return call.answer(GT_BAD_PARAM);
    std::lock_guard guard(table->lock);
    table->policing = enable == 1;
    return call.answer(GT_OK);
}

GT_STATUS gtcmCreateTcEntryExt(uint8_t device, uint32_t mode, uint32_t flags, const kitTcParamsT &params,
                               uint32_t reserved, const kitTcRemarkT &remark, const kitTcBucketsT &buckets,
                               uint32_t *trafficCondId)
{
    const blocksT blocks{mode, flags, params, reserved, remark, buckets};
    switchKitCallScope call("gtcmCreateTcEntryExt", {});
    call.argsSet(argsOf(device, 0, blocks));
    if (trafficCondId == nullptr)
        return call.faulted() ? call.faultStatus() : call.answer(GT_BAD_PARAM);
    return conditionerWrite(call, device, blocks, true, [&](skTcTableT &table, uint32_t *id) {
        *id = 1;
        while (*id <= table.entries.size() && table.entries[*id - 1].inUse)
            ++*id;
        if (*id > table.entries.size())
            return GT_FULL;
        *trafficCondId = *id;
        return GT_OK;
    });
}

GT_STATUS gtcmUpdateTcEntryExt(uint8_t device, uint32_t trafficCondId, uint32_t mode, uint32_t flags,
                               const kitTcParamsT &params, uint32_t reserved, const kitTcRemarkT &remark,
                               const kitTcBucketsT &buckets)
{
    const blocksT blocks{mode, flags, params, reserved, remark, buckets};
    switchKitCallScope call("gtcmUpdateTcEntryExt", {});
    call.argsSet(argsOf(device, trafficCondId, blocks));
    return conditionerWrite(call, device, blocks, false, [&](skTcTableT &table, uint32_t *id) {
        const skTcEntryT *entry = skTcEntry(table, trafficCondId);
        *id = trafficCondId;
        return entry != nullptr && entry->inUse ? GT_OK : GT_NOT_FOUND;
    });
}

GT_STATUS gtcmDeleteTcEntry(uint8_t device, uint32_t trafficCondId)
{
    switchKitCallScope call("gtcmDeleteTcEntry", {device, trafficCondId});
    GT_STATUS status = skTcOnEntry(call, device, trafficCondId, [](skTcEntryT &entry) { entry = skTcEntryT{}; });
    if (status != GT_OK || call.faulted())
        return status;
    // Its counter events go with it.
    skTcTableT &table = *skTcTable(device);
    std::lock_guard guard(table.lock);
    std::erase_if(table.events, [&](const skTcEventT &event) { return event.counterIndex / 3 + 1 == trafficCondId; });
    return status;
}

GT_STATUS gtcmSetTcEntry(uint8_t device, uint32_t index, const kitTcEntryT &entry)
{
    const std::array<uint32_t, 8> &w = entry.words;
    switchKitCallScope call("gtcmSetTcEntry", {device, index, w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7]});
    skTcTableT *table = skTcTable(device);
    bool valid = false;
    if (table != nullptr) {
        std::lock_guard guard(table->lock);
        valid = skTcEntry(*table, index) != nullptr;
    }
    if (valid)
        meteringEnable(device, 0);
    if (call.faulted())
        return call.faultStatus();
    if (!valid)
        return call.answer(GT_BAD_PARAM);
    {
        std::lock_guard guard(table->lock);
        skTcEntryT &slot = *skTcEntry(*table, index);
        slot = skTcEntryT{};
        slot.inUse = true;
        slot.conf = {w[0], w[1], w[2], w[3]};
        skTcCounterWordsSet(&slot, {w[4], w[5], w[6], w[7]});
    }
    meteringEnable(device, 1);
    return call.answer(GT_OK);
}

bool skTcExists(uint8_t device, uint32_t trafficCondId)
{
    skTcTableT *table = skTcTable(device);
    if (table == nullptr)
        return false;
    std::lock_guard guard(table->lock);
    const skTcEntryT *entry = skTcEntry(*table, trafficCondId);
    return entry != nullptr && entry->inUse;
}

uint32_t SwitchKitTcBurstLimit()
{
    return SK_TC_RATE_HIGHEST;
}

void coreTcRateLimitsGet(uint32_t *minimum, uint32_t *maximum)
{
    if (minimum != nullptr)
        *minimum = SK_TC_RATE_LOWEST;
    if (maximum != nullptr)
        *maximum = SK_TC_RATE_HIGHEST;
}
