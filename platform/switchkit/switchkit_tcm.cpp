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

std::vector<uint32_t> argsOf(uint8_t device, uint32_t trafficCondId, uint32_t mode, uint32_t flags,
                             const kitTcParamsT &params, uint32_t reserved, const kitTcRemarkT &remark,
                             const kitTcBucketsT &buckets)
{
    std::vector<uint32_t> args{device, trafficCondId, mode, flags};
    args.insert(args.end(), params.begin(), params.end());
    args.push_back(reserved);
    args.insert(args.end(), remark.begin(), remark.end());
    args.insert(args.end(), buckets.begin(), buckets.end());
    return args;
}

bool flag(uint32_t word)
{
    return word == 1;
}

// The entry's configuration words from the call's blocks; GT_BAD_PARAM
// for a word the kit does not take.
GT_STATUS configure(uint8_t device, uint32_t mode, uint32_t flags, const kitTcParamsT &params, uint32_t reserved,
                    const kitTcRemarkT &remark, const kitTcBucketsT &buckets, std::array<uint32_t, 4> *conf)
{
    if (mode != CONDITIONER_MODE || flags != 0 || reserved != 0 || remark[0] != 0 || remark[1] > 1 ||
        remark[2] > 1)
        return GT_BAD_PARAM;
    for (size_t i = 0; i < params.size(); i++)
        if (params[i] > (i < PARAM_FLAGS ? 1u : 0u))
            return GT_BAD_PARAM;
    skTcFieldsT f{};
    f.remark = {flag(params[0]), flag(params[1]), flag(params[2])};
    f.dropRed = flag(params[3]);
    f.colorAware = flag(params[4]);
    f.doMetering = flag(params[5]);
    f.doCounting = flag(params[6]);
    const switchKitDeviceT *record = SwitchKitDeviceGet(device);
    f.modifyExternalCos = record != nullptr && record->family == SWITCHKIT_FAMILY_10G && flag(remark[1]);
    GT_STATUS status = skTcEntryCalc(device, {buckets[0], buckets[1], buckets[2], buckets[3]}, &f);
    if (status != GT_OK)
        return status;
    *conf = skTcFieldsEncode(f);
    f.counterDuMode = skTcCountUnit(device, *conf) != 1;
    *conf = skTcFieldsEncode(f);
    return GT_OK;
}

// Writes an entry (the table's lock held): new words, buckets full again.
void entryWrite(skTcEntryT &entry, const std::array<uint32_t, 4> &conf)
{
    entry.inUse = true;
    entry.conf = conf;
    entry.started = false;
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
    switchKitCallScope call("gtcmCreateTcEntryExt", {});
    call.argsSet(argsOf(device, 0, mode, flags, params, reserved, remark, buckets));
    if (call.faulted())
        return call.faultStatus();
    skTcTableT *table = skTcTable(device);
    std::array<uint32_t, 4> conf{};
    if (table == nullptr || trafficCondId == nullptr)
        return call.answer(GT_BAD_PARAM);
    if (GT_STATUS status = configure(device, mode, flags, params, reserved, remark, buckets, &conf);
        status != GT_OK)
        return call.answer(status);
    meteringEnable(device, 0);
    {
        std::lock_guard guard(table->lock);
        uint32_t id = 1;
        while (id <= table->entries.size() && table->entries[id - 1].inUse)
            id++;
        if (id > table->entries.size())
            return call.answer(GT_FULL);
        table->entries[id - 1] = skTcEntryT{};
        entryWrite(table->entries[id - 1], conf);
        *trafficCondId = id;
    }
    meteringEnable(device, 1);
    return call.answer(GT_OK);
}

GT_STATUS gtcmUpdateTcEntryExt(uint8_t device, uint32_t trafficCondId, uint32_t mode, uint32_t flags,
                               const kitTcParamsT &params, uint32_t reserved, const kitTcRemarkT &remark,
                               const kitTcBucketsT &buckets)
{
    switchKitCallScope call("gtcmUpdateTcEntryExt", {});
    call.argsSet(argsOf(device, trafficCondId, mode, flags, params, reserved, remark, buckets));
    if (call.faulted())
        return call.faultStatus();
    skTcTableT *table = skTcTable(device);
    std::array<uint32_t, 4> conf{};
    if (table == nullptr)
        return call.answer(GT_BAD_PARAM);
    if (GT_STATUS status = configure(device, mode, flags, params, reserved, remark, buckets, &conf);
        status != GT_OK)
        return call.answer(status);
    meteringEnable(device, 0);
    {
        std::lock_guard guard(table->lock);
        skTcEntryT *entry = skTcEntry(*table, trafficCondId);
        if (entry == nullptr || !entry->inUse)
            return call.answer(GT_NOT_FOUND);
        entryWrite(*entry, conf);
    }
    meteringEnable(device, 1);
    return call.answer(GT_OK);
}

GT_STATUS gtcmDeleteTcEntry(uint8_t device, uint32_t trafficCondId)
{
    switchKitCallScope call("gtcmDeleteTcEntry", {device, trafficCondId});
    if (call.faulted())
        return call.faultStatus();
    skTcTableT *table = skTcTable(device);
    if (table == nullptr)
        return call.answer(GT_BAD_PARAM);
    std::lock_guard guard(table->lock);
    skTcEntryT *entry = skTcEntry(*table, trafficCondId);
    if (entry == nullptr || !entry->inUse)
        return call.answer(GT_NOT_FOUND);
    *entry = skTcEntryT{};
    return call.answer(GT_OK);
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
        entryWrite(slot, {w[0], w[1], w[2], w[3]});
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
