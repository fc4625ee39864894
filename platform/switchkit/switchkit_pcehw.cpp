// The hardware PCE table of a device: its valid PCEs by search-memory
// place, each as a 52-byte record (a family-6 device's: switchkit_pcehw.h).
// Bytes 0-15 the key (the PCE's field values one after the other, each as
// wide as its kit field, as many as fit), byte 16 bit 0 the valid bit and
// bits 3-1 the PCE's packet type, byte 17 its sub-types; bytes 20-35 the
// key's mask (a set bit is not compared, so bytes no field takes are FF);
// bytes 40-47 the action's two words in layout B, in host order.
#include "switchkit_pcehw.h"

#include <algorithm>
#include <cstring>

#include "switchkit_device.h"
#include "switchkit_log.h"
#include "switchkit_pcestate.h"

namespace {

constexpr uint32_t TABLE_KIND_PCE = 5;
constexpr uint32_t KEY_BYTES = 16;
constexpr uint32_t FLAGS_AT = 16;
constexpr uint32_t SUB_TYPES_AT = 17;
constexpr uint32_t MASK_AT = 20;
constexpr uint32_t ACTION_AT = 40;
constexpr uint32_t F6_MASK_AT = 0;
constexpr uint32_t F6_VALUE_AT = 24;
constexpr uint32_t F6_HEADER_AT = 4;
constexpr uint32_t F6_KEY_AT = 8;
constexpr uint32_t F6_ACTION_AT = 48;
constexpr uint32_t ALL_SUB_TYPES = 0x7F;
constexpr uint32_t IPV4_SUB_TYPES = KIT_PCE_SUB_IPV4_TCP | KIT_PCE_SUB_IPV4_UDP | KIT_PCE_SUB_IPV4_OTHER |
                                    KIT_PCE_SUB_IPV4_FRAGMENT;

// The key's value and mask bytes from `value` and `mask` on.
void keyWrite(const skPceEntryStateT &pce, uint8_t *value, uint8_t *mask)
{
    std::memset(mask, 0xFF, KEY_BYTES);
    uint32_t at = 0;
    for (const pceFilterFieldT &field : pce.fields) {
        const uint32_t width = std::min<uint32_t>(skPceFieldWidth(field.fieldType), sizeof field.value);
        for (uint32_t b = 0; b < width && at < KEY_BYTES; b++, at++) {
            value[at] = field.value[b];
            mask[at] = field.mask[b];
        }
    }
}

void actionWrite(const skPceStateT &state, const skPceEntryStateT &pce, uint8_t *at)
{
    auto action = state.actions.find(pce.actionId);
    if (action != state.actions.end()) {
        const std::array<uint32_t, 2> words = skPceActionLayoutB(action->second);
        std::memcpy(at, words.data(), sizeof words);
    }
}

void recordOf(const skPceStateT &state, const skPceEntryStateT &pce, uint8_t *record)
{
    std::memset(record, 0, KIT_PCE_HW_RECORD_BYTES);
    keyWrite(pce, record, record + MASK_AT);
    record[FLAGS_AT] = uint8_t(1 | (pce.pktType & 7) << 1);
    record[SUB_TYPES_AT] = uint8_t(pce.pktTypeSet);
    actionWrite(state, pce, record + ACTION_AT);
}

uint32_t subTypesOf(const skPceEntryStateT &pce)
{
    switch (pce.pktType) {
    case KIT_PCE_PKT_IPV4:
        return IPV4_SUB_TYPES;
    case KIT_PCE_PKT_IPV6:
        return KIT_PCE_SUB_IPV6;
    case KIT_PCE_PKT_MULTI:
        return pce.pktTypeSet & ALL_SUB_TYPES;
    default:
        return ALL_SUB_TYPES;
    }
}

void putBig32(uint8_t *at, uint32_t word)
{
    at[0] = uint8_t(word >> 24);
    at[1] = uint8_t(word >> 16);
    at[2] = uint8_t(word >> 8);
    at[3] = uint8_t(word);
}

void record10GOf(const skPceStateT &state, uint32_t pclId, const skPceEntryStateT &pce, uint8_t *record)
{
    std::memset(record, 0, KIT_PCE_HW_RECORD_BYTES_10G);
    putBig32(record + F6_VALUE_AT + F6_HEADER_AT, (pclId & 7) << 5 | ((pclId >> 3) & 0xF) << 15);
    putBig32(record + F6_MASK_AT + F6_HEADER_AT, (~subTypesOf(pce) & ALL_SUB_TYPES) << 8);
    keyWrite(pce, record + F6_VALUE_AT + F6_KEY_AT, record + F6_MASK_AT + F6_KEY_AT);
    actionWrite(state, pce, record + F6_ACTION_AT);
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
    uint32_t pclId = SK_PCE_NONE;
    for (uint32_t id : skPcePclsByPlace(state, device)) {
        const skPcePclStateT &pcl = state.pcls.at(id);
        for (uint32_t i = 0; i < pcl.size && next == nullptr; i++)
            if (pcl.firstPce + i >= *index && pcl.pces[i].has_value()) {
                next = &*pcl.pces[i];
                place = pcl.firstPce + i;
                pclId = id;
            }
        if (next != nullptr)
            break;
    }
    if (next == nullptr)
        return call.answer(GT_NO_MORE);
    const switchKitDeviceT *kitRecord = SwitchKitDeviceGet(device);
    if (kitRecord != nullptr && kitRecord->family == SWITCHKIT_FAMILY_10G)
        record10GOf(state, pclId, *next, record);
    else
        recordOf(state, *next, record);
    *index = place + 1;
    return call.answer(GT_OK);
}
