// The kit's learning, ageing, hashing and MAC-filter settings.
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "switchkit_fdb.h"
#include "switchkit_log.h"
#include "switchkit_pathint.h"

namespace {

constexpr uint32_t MAC_FILTERS = 16;
constexpr uint32_t FILTER_SOURCE = 1;
constexpr uint32_t FILTER_DESTINATION = 2;
constexpr uint32_t MAX_AGING_SECONDS = 4095;

struct macFilterT {
    std::array<uint8_t, 6> mac;
    std::array<uint8_t, 6> mask;
    uint32_t command;
    uint32_t type;
};

// Filters are only ever added (the model's reset stops the data path
// first), so a reader needs only the count.
std::array<macFilterT, MAC_FILTERS> filters_f;
std::atomic<uint32_t> filterCount_f{0};
std::mutex filterLock_f;

bool matches(const macFilterT &filter, const uint8_t *address)
{
    for (int i = 0; i < 6; i++) {
        if ((address[i] & filter.mask[i]) != (filter.mac[i] & filter.mask[i])) {
            return false;
        }
    }
    return true;
}

GT_STATUS agingTimeSet(uint32_t seconds)
{
    if (seconds == 0 || seconds > MAX_AGING_SECONDS) {
        return GT_BAD_PARAM;
    }
    skGlobal().agingSeconds.store(seconds);
    skAgeingRestart();
    return GT_OK;
}

}  // namespace

bool skMacFilterMatch(const uint8_t *destination, const uint8_t *source, uint32_t *command)
{
    uint32_t count = filterCount_f.load(std::memory_order_acquire);
    for (uint32_t i = 0; i < count; i++) {
        const macFilterT &filter = filters_f[i];
        const uint8_t *address = filter.type == FILTER_SOURCE ? source : destination;
        if (matches(filter, address)) {
            *command = filter.command;
            return true;
        }
    }
    return false;
}

void skPathFiltersReset()
{
    std::lock_guard<std::mutex> guard(filterLock_f);
    filterCount_f.store(0);
}

GT_STATUS gfdbAddMacFilter(const uint8_t *mac, const uint8_t *mask, uint32_t command,
                           uint32_t type)
{
    std::array<uint8_t, 12> both{};  // the address, then its mask
    if (mac != nullptr && mask != nullptr) {
        std::copy_n(mac, 6, both.begin());
        std::copy_n(mask, 6, both.begin() + 6);
    }
    switchKitCallScope call("gfdbAddMacFilter", {command, type}, SwitchKitBytesAt(both.data(), both.size()));
    if (call.faulted()) {
        return call.faultStatus();
    }
    if (mac == nullptr || mask == nullptr || command > GT_MAC_CMD_CPU ||
        (type != FILTER_SOURCE && type != FILTER_DESTINATION)) {
        return call.answer(GT_BAD_PARAM);
    }
    std::lock_guard<std::mutex> guard(filterLock_f);
    uint32_t count = filterCount_f.load();
    if (count == MAC_FILTERS) {
        return call.answer(GT_NO_RESOURCE);
    }
    macFilterT &filter = filters_f[count];
    std::memcpy(filter.mac.data(), mac, 6);
    std::memcpy(filter.mask.data(), mask, 6);
    filter.command = command;
    filter.type = type;
    filterCount_f.store(count + 1, std::memory_order_release);
    return call.answer(GT_OK);
}

GT_STATUS gfdbPortMacFltEnable(uint32_t portWord, uint32_t enable)
{
    switchKitCallScope call("gfdbPortMacFltEnable", {portWord, enable});
    return skPortFlagSet(call, portWord, enable, &skPortT::macFilter);
}

GT_STATUS gfdbPortLearnEnable(uint32_t portWord, uint32_t learn, uint32_t action)
{
    switchKitCallScope call("gfdbPortLearnEnable", {portWord, learn, action});
    const GT_STATUS status = skPortFlagSet(call, portWord, learn, &skPortT::learn);
    uint8_t port = 0;
    skDeviceT *device = status == GT_OK ? skPortWord(portWord, &port) : nullptr;
    if (device != nullptr)
        device->ports[port].learnReport.store(learn == 0 && action == SWITCHKIT_LEARN_ACTION_REPORT);
    return status;
}

GT_STATUS gfdbSetControlledLearning(uint32_t enable)
{
    switchKitCallScope call("gfdbSetControlledLearning", {enable});
    if (call.faulted()) {
        return call.faultStatus();
    }
    if (enable > 1) {
        return call.answer(GT_BAD_PARAM);
    }
    skGlobal().controlledLearning.store(enable == 1);
    return call.answer(GT_OK);
}

uint32_t gfdbGetControlledLearning()
{
    return skGlobal().controlledLearning.load() ? 1 : 0;
}

GT_STATUS gfdbSetSecureLearning(uint32_t enable)
{
    switchKitCallScope call("gfdbSetSecureLearning", {enable});
    if (call.faulted()) {
        return call.faultStatus();
    }
    if (enable > 1) {
        return call.answer(GT_BAD_PARAM);
    }
    skGlobal().secureLearning.store(enable == 1);
    return call.answer(GT_OK);
}

uint32_t gfdbGetSecureLearning()
{
    return skGlobal().secureLearning.load() ? 1 : 0;
}

GT_STATUS gfdbSetDevAgingDisable(uint8_t device, uint32_t off)
{
    switchKitCallScope call("gfdbSetDevAgingDisable", {device, off});
    if (call.faulted()) {
        return call.faultStatus();
    }
    skDeviceT *d = skDevice(device);
    if (d == nullptr || off > 1) {
        return call.answer(GT_BAD_PARAM);
    }
    bool wasOff = d->agingOff.exchange(off == 1);
    if (wasOff && off == 0) {
        skAgeingRestart();
    }
    return call.answer(GT_OK);
}

GT_STATUS gfdbSetDevAgingTime(uint8_t device, uint32_t seconds)
{
    switchKitCallScope call("gfdbSetDevAgingTime", {device, seconds});
    if (call.faulted()) {
        return call.faultStatus();
    }
    if (skDevice(device) == nullptr) {
        return call.answer(GT_BAD_PARAM);
    }
    // The devices share one table and so one ageing time.
    return call.answer(agingTimeSet(seconds));
}

GT_STATUS gfdbSetAgingTimeout(uint32_t seconds)
{
    switchKitCallScope call("gfdbSetAgingTimeout", {seconds});
    if (call.faulted()) {
        return call.faultStatus();
    }
    if (!SwitchKitPathKitInitialised()) {
        return call.answer(GT_NOT_INITIALIZED);
    }
    return call.answer(agingTimeSet(seconds));
}

GT_STATUS gfdbSetMacVlMode(uint32_t mode)
{
    switchKitCallScope call("gfdbSetMacVlMode", {mode});
    if (call.faulted()) {
        return call.faultStatus();
    }
    if (mode > 1) {
        return call.answer(GT_BAD_PARAM);
    }
    skFdbTableT &table = skFdb();
    if (table.vlanKeyed.load() == (mode == 1)) {
        return call.answer(GT_OK);
    }
    // Entries hashed under the other key could no longer be found: the
    // dynamic ones go, the static ones are hashed again.
    std::vector<skFdbEntryT> statics;
    skFdbRemoveWhere([](const skFdbEntryT &) { return true; },
                     [&statics](uint32_t, const skFdbEntryT &entry) {
                         if (entry.isStatic) {
                             statics.push_back(entry);
                         }
                     });
    table.vlanKeyed.store(mode == 1);
    for (const skFdbEntryT &entry : statics) {
        uint32_t index = 0;
        if (skFdbWrite(entry, &index) != GT_OK) {
            continue;
        }
        gfdbMacDbRecordT record{};
        if (skMacDbFind(entry.vid, entry.mac.data(), &record)) {
            record.index = index;
            skMacDbPut(record);
        }
    }
    return call.answer(GT_OK);
}

GT_STATUS gfdbSetMaxLookupLen(uint32_t length)
{
    switchKitCallScope call("gfdbSetMaxLookupLen", {length});
    if (call.faulted()) {
        return call.faultStatus();
    }
    if (length == 0 || length > SK_FDB_BUCKET_SIZE) {
        return call.answer(GT_BAD_PARAM);
    }
    skFdb().lookupLength.store(length);
    return call.answer(GT_OK);
}
