// The hardware PCE table of a device: its valid PCEs by search-memory
// place, each as a 52-byte record. Bytes 0-15 the key (the PCE's field
// values one after the other, each as wide as its kit field, as many as
// fit), byte 16 bit 0 the valid bit and bits 3-1 the PCE's packet type,
// byte 17 its sub-types; bytes 20-35 the key's mask (a set bit is not
// compared, so bytes no field takes are FF); bytes 40-47 the action's two
// words in layout B, in host order.
#include <algorithm>
#include <cstring>

#include "switchkit_log.h"
#include "switchkit_pcestate.h"

namespace {

constexpr uint32_t TABLE_KIND_PCE = 5;
constexpr uint32_t KEY_BYTES = 16;
constexpr uint32_t FLAGS_AT = 16;
constexpr uint32_t SUB_TYPES_AT = 17;
constexpr uint32_t MASK_AT = 20;
constexpr uint32_t ACTION_AT = 40;

void recordOf(const skPceStateT &state, const skPceEntryStateT &pce, uint8_t *record)
{
    std::memset(record, 0, KIT_PCE_HW_RECORD_BYTES);
    std::memset(record + MASK_AT, 0xFF, KEY_BYTES);
    uint32_t at = 0;
    for (const pceFilterFieldT &field : pce.fields) {
        const uint32_t width = std::min<uint32_t>(skPceFieldWidth(field.fieldType), sizeof field.value);
        for (uint32_t b = 0; b < width && at < KEY_BYTES; b++, at++) {
            record[at] = field.value[b];
            record[MASK_AT + at] = field.mask[b];
        }
    }
    record[FLAGS_AT] = uint8_t(1 | (pce.pktType & 7) << 1);
    record[SUB_TYPES_AT] = uint8_t(pce.pktTypeSet);
    auto action = state.actions.find(pce.actionId);
    if (action != state.actions.end()) {
        const std::array<uint32_t, 2> words = skPceActionLayoutB(action->second);
        std::memcpy(record + ACTION_AT, words.data(), sizeof words);
    }
}

}  // namespace

GT_STATUS gtCorePclTwistDPceTableDataMaskActionGetNextHwData(uint8_t device, uint32_t tableKind, uint8_t *record,
                                                             uint32_t *index)
{
    switchKitCallScope call("gtCorePclTwistDPceTableDataMaskActionGetNextHwData",
                            {device, tableKind, index != nullptr ? *index : 0});
    if (call.faulted())
        return call.faultStatus();
    if (record == nullptr || index == nullptr || tableKind != TABLE_KIND_PCE || skPceMemoryOf(device) == nullptr)
        return call.answer(GT_BAD_PARAM);
    skPceStateT &state = skPceState();
    std::lock_guard guard(state.lock);
    const skPceEntryStateT *next = nullptr;
    uint32_t place = SK_PCE_NONE;
    for (uint32_t id : skPcePclsByPlace(state, device)) {
        const skPcePclStateT &pcl = state.pcls.at(id);
        for (uint32_t i = 0; i < pcl.size && next == nullptr; i++)
            if (pcl.firstPce + i >= *index && pcl.pces[i].has_value()) {
                next = &*pcl.pces[i];
                place = pcl.firstPce + i;
            }
        if (next != nullptr)
            break;
    }
    if (next == nullptr)
        return call.answer(GT_NO_MORE);
    recordOf(state, *next, record);
    *index = place + 1;
    return call.answer(GT_OK);
}
