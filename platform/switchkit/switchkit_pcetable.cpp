// The policy engine's tables as a device's memory and registers show them,
// made from the engine's state whenever they are read: the action table
// (layout A, the default PCE action at KIT_ACTION_DEFAULT_INDEX), the
// profile template default action table (layout B), the profile registers
// and the flow select templates. A device holds two hardware profiles: the
// two lowest profile ids its PCLs or its ports' logical interfaces use.
#include <algorithm>

#include "switchkit_log.h"
#include "switchkit_pcestate.h"
#include "switchkit_policy.h"
#include "switchkit_policyint.h"

namespace {

constexpr uint32_t ACTION_TABLE_BASE = 0x0A800000;
constexpr uint32_t ACTION_ENTRY_WORDS = 2;
constexpr uint32_t ACTION_ENTRIES = KIT_ACTION_IPV6MC_INDEX + 1;
constexpr uint32_t PROFILE_DEFAULT_BASE = 0x0A810000;
constexpr uint32_t PROFILE_REGISTER_BASE = 0x02E00000;
constexpr uint32_t FLOW_SELECT_BASE = 0x02E00100;
constexpr uint32_t HW_PROFILES = 2;
constexpr uint32_t HW_TYPES = 8;
constexpr uint32_t HW_ENTRIES = HW_PROFILES * HW_TYPES;
constexpr uint32_t ENTRIES_PER_REGISTER = 4;
constexpr uint32_t TEMPLATE_WORDS = 12;
constexpr uint32_t SELECTORS = 20;
constexpr uint32_t SELECTOR_BITS = 13;
constexpr uint32_t SELECTOR_GROUP = 7;
constexpr uint32_t SELECTOR_GROUP_GAP = 37;
constexpr uint32_t KEY_SIZE_MAX = 31;
constexpr uint32_t NO_TYPE = 0xFF;
constexpr uint32_t WORD_BYTES = 4;

const kitPclDeviceTablesT tables_f = {ACTION_TABLE_BASE, ACTION_ENTRY_WORDS, PROFILE_DEFAULT_BASE,
                                      PROFILE_REGISTER_BASE, FLOW_SELECT_BASE};

// The profile packet type of each hardware packet type: TCP, UDP, MPLS
// (none), IPv4 fragment, other IPv4, Ethernet, other, IPv6.
constexpr uint32_t HW_TYPE_MPLS = 2;
constexpr std::array<uint32_t, HW_TYPES> profileTypeIndex_f = {
    KIT_PCL_PROFILE_IPV4, KIT_PCL_PROFILE_IPV4,  HW_TYPE_MPLS,          KIT_PCL_PROFILE_IPV4,
    KIT_PCL_PROFILE_IPV4, KIT_PCL_PROFILE_OTHER, KIT_PCL_PROFILE_OTHER, KIT_PCL_PROFILE_IPV6};

uint32_t profileTypeOfEntry(uint32_t entry)
{
    const uint32_t hwType = entry % HW_TYPES;
    return hwType == HW_TYPE_MPLS ? NO_TYPE : profileTypeIndex_f[hwType];
}

std::array<uint32_t, HW_PROFILES> hwProfiles(const skPceStateT &state, uint8_t device)
{
    std::set<uint32_t> used;
    for (const auto &[id, pcl] : state.pcls)
        if (pcl.device == device)
            used.insert(pcl.profileId);
    for (const auto &[id, profile] : state.profiles)
        for (uint16_t lif : profile.lifs)
            if (((lif >> 8) & 0x7F) == device)
                used.insert(id);
    std::array<uint32_t, HW_PROFILES> slots;
    slots.fill(SK_PCE_NONE);
    uint32_t n = 0;
    for (uint32_t id : used)
        if (n < HW_PROFILES)
            slots[n++] = id;
    return slots;
}

const skPceProfileRowT *hwRow(const skPceStateT &state, uint8_t device, uint32_t entry)
{
    const uint32_t id = hwProfiles(state, device)[entry / HW_TYPES];
    const uint32_t type = profileTypeOfEntry(entry);
    if (id == SK_PCE_NONE || type == NO_TYPE)
        return nullptr;
    for (const skPceProfileRowT &row : state.profiles.at(id).rows)
        if (row.pktType == type)
            return &row;
    return nullptr;
}

std::array<uint32_t, 2> actionWordsA(const skPceStateT &state, uint32_t actionId)
{
    auto found = state.actions.find(actionId);
    return found != state.actions.end() ? skPceActionLayoutA(found->second) : std::array<uint32_t, 2>{};
}

std::array<uint32_t, 2> actionWordsB(const skPceStateT &state, uint32_t actionId)
{
    auto found = state.actions.find(actionId);
    return found != state.actions.end() ? skPceActionLayoutB(found->second) : std::array<uint32_t, 2>{};
}

std::array<uint32_t, 2> actionTableEntry(const skPceStateT &state, uint32_t index)
{
    if (index < KIT_MAX_ACTIONS)
        return actionWordsA(state, index);
    if (index == KIT_ACTION_DEFAULT_INDEX)
        return actionWordsA(state, state.defaultActionId);
    return {};
}

std::array<uint32_t, 2> profileDefaultEntry(const skPceStateT &state, uint8_t device, uint32_t entry)
{
    const uint32_t id = hwProfiles(state, device)[entry / HW_TYPES];
    const uint32_t type = profileTypeOfEntry(entry);
    if (id == SK_PCE_NONE || type == NO_TYPE || hwRow(state, device, entry) == nullptr)
        return {};
    return actionWordsB(state, state.profiles.at(id).defaultAction[type]);
}

// The flow template configuration of an entry: bit 7 the VID in the key,
// bit 6 the entry's packet type in the profile, bit 5 the ingress logical
// interface in the key, bits 4-0 the key's bytes (at most 31).
uint32_t flowTemplateByte(const skPceStateT &state, uint8_t device, uint32_t entry)
{
    const skPceProfileRowT *row = hwRow(state, device, entry);
    if (row == nullptr)
        return 0;
    uint32_t keyBytes = 0;
    for (uint32_t field = 0; field < KIT_PCL_FIELD_IDS; field++)
        if (row->fields[field])
            keyBytes += skPceFieldWidth(field);
    return (row->fields[SWITCHKIT_POLICY_FIELD_VID] ? 0x80u : 0) | 0x40u |
           (row->fields[SWITCHKIT_POLICY_FIELD_INLIF] ? 0x20u : 0) | std::min(keyBytes, KEY_SIZE_MAX);
}

uint32_t offsetTypeOfAnchor(uint32_t anchor)
{
    constexpr std::array<uint32_t, SWITCHKIT_ANCHORS> types = {KIT_PCL_OFFSET_L2, KIT_PCL_OFFSET_L3, KIT_PCL_OFFSET_L4,
                                                               KIT_PCL_OFFSET_L5};
    return anchor < types.size() ? types[anchor] : 0;
}

// The flow select template of an entry: one byte selector (bit 0 valid,
// bits 3-1 offset type, 11-4 offset) for each byte of the user-defined
// fields the entry's row selects, in field order, at most 20; selector i
// at bit 13i + 37(i / 7) of the 12 words.
std::array<uint32_t, TEMPLATE_WORDS> flowSelectTemplate(const skPceStateT &state, uint8_t device, uint32_t entry)
{
    std::array<uint32_t, TEMPLATE_WORDS> words{};
    const skPceProfileRowT *row = hwRow(state, device, entry);
    uint32_t selector = 0;
    for (uint32_t field = KIT_PCL_UDF_FIRST; row != nullptr && field <= KIT_PCL_UDF_LAST; field++) {
        skPolicyUdfT udf{};
        if (!row->fields[field] || !skPolicyUdfGet(field, &udf))
            continue;
        for (uint32_t byte = 0; byte < udf.length && selector < SELECTORS; byte++, selector++) {
            const uint32_t value = 1 | offsetTypeOfAnchor(udf.anchor) << 1 | ((udf.offset + byte) & 0xFF) << 4;
            const uint32_t first = SELECTOR_BITS * selector + SELECTOR_GROUP_GAP * (selector / SELECTOR_GROUP);
            for (uint32_t bit = 0; bit < SELECTOR_BITS; bit++)
                if ((value >> bit) & 1)
                    words[(first + bit) / 32] |= 1u << ((first + bit) % 32);
        }
    }
    return words;
}

bool inTable(uint32_t address, uint32_t base, uint32_t bytes)
{
    return address >= base && address < base + bytes && (address - base) % WORD_BYTES == 0;
}

}  // namespace

const kitPclDeviceTablesT *SwitchKitPclDeviceTables(uint8_t device)
{
    return skPceMemoryOf(device) != nullptr ? &tables_f : nullptr;
}

bool SwitchKitPceTableRead(uint8_t device, uint32_t address, uint32_t *word)
{
    constexpr uint32_t actionBytes = ACTION_ENTRY_WORDS * WORD_BYTES;
    const bool inMemory = address >= ACTION_TABLE_BASE && address < PROFILE_DEFAULT_BASE + HW_ENTRIES * actionBytes;
    const bool inRegisters =
        address >= PROFILE_REGISTER_BASE && address < FLOW_SELECT_BASE + HW_ENTRIES * TEMPLATE_WORDS * WORD_BYTES;
    if ((!inMemory && !inRegisters) || skPceMemoryOf(device) == nullptr)
        return false;
    skPceStateT &state = skPceState();
    std::lock_guard guard(state.lock);
    if (inTable(address, ACTION_TABLE_BASE, ACTION_ENTRIES * actionBytes)) {
        const uint32_t offset = address - ACTION_TABLE_BASE;
        *word = actionTableEntry(state, offset / actionBytes)[(offset % actionBytes) / WORD_BYTES];
        return true;
    }
    if (inTable(address, PROFILE_DEFAULT_BASE, HW_ENTRIES * actionBytes)) {
        const uint32_t offset = address - PROFILE_DEFAULT_BASE;
        *word = profileDefaultEntry(state, device, offset / actionBytes)[(offset % actionBytes) / WORD_BYTES];
        return true;
    }
    if (inTable(address, PROFILE_REGISTER_BASE, HW_ENTRIES / ENTRIES_PER_REGISTER * WORD_BYTES)) {
        const uint32_t first = (address - PROFILE_REGISTER_BASE) / WORD_BYTES * ENTRIES_PER_REGISTER;
        *word = 0;
        for (uint32_t e = 0; e < ENTRIES_PER_REGISTER; e++)
            *word |= flowTemplateByte(state, device, first + e) << (8 * e);
        return true;
    }
    if (inTable(address, FLOW_SELECT_BASE, HW_ENTRIES * TEMPLATE_WORDS * WORD_BYTES)) {
        const uint32_t offset = (address - FLOW_SELECT_BASE) / WORD_BYTES;
        *word = flowSelectTemplate(state, device, offset / TEMPLATE_WORDS)[offset % TEMPLATE_WORDS];
        return true;
    }
    return false;
}

GT_STATUS gtActionHwRead(uint8_t device, uint32_t *words, uint32_t *index)
{
    switchKitCallScope call("gtActionHwRead", {device, index != nullptr ? *index : 0});
    if (call.faulted())
        return call.faultStatus();
    if (words == nullptr || index == nullptr || skPceMemoryOf(device) == nullptr || *index >= ACTION_ENTRIES)
        return call.answer(GT_BAD_PARAM);
    skPceStateT &state = skPceState();
    std::lock_guard guard(state.lock);
    const std::array<uint32_t, 2> entry = actionTableEntry(state, *index);
    words[0] = entry[0];
    words[1] = entry[1];
    *index += 1;
    return call.answer(GT_OK);
}
