// A chain of rule info records as the kit's PCE blocks: each rule's PCE
// carries every field that its PCL's profile selects for its packet type,
// in ascending kit field order, the rule's own value and mask where it
// matches on the field and "not compared" elsewhere. A rule of several
// packet types becomes one multi-type PCE with its set of sub-types.
#include "swmxpclmfield.h"

namespace {

constexpr char NAME_LINE[] = "swmxPclAllocatorRuleChainCreatePceBlockFields: (%u)\r\n";
constexpr uint32_t NO_PROFILE = 0xFFFFFFFF;
constexpr uint32_t IPV4_PORT_SUB_TYPES = KIT_PCE_SUB_IPV4_TCP | KIT_PCE_SUB_IPV4_UDP;
constexpr uint32_t ALL_SUB_TYPES = KIT_PCE_SUB_IPV4_TCP | KIT_PCE_SUB_IPV4_UDP | KIT_PCE_SUB_IPV4_OTHER |
                                   KIT_PCE_SUB_IPV4_FRAGMENT | KIT_PCE_SUB_IPV6 | KIT_PCE_SUB_OTHER;
constexpr uint32_t SUB_TYPE_BITS = 7;
constexpr uint32_t KIT_PROFILE_MPLS = 2;
constexpr uint8_t NOT_COMPARED = 0xFF;
constexpr uint32_t CODE_TCP_FLAGS = 27;

// The profile a run of rules uses and its kit field selection.
struct profileCacheT {
    uint32_t profileIndex = NO_PROFILE;
    swmxPclProfileMatchInfoT matchInfo{};
    uint32_t numEntries = 0;
};

template <typename... argsT> int32_t fail_f(int32_t result, const char *format, argsT... arguments)
{
    switchTraceError(format, arguments...);
    return result;
}

template <typename... argsT> void trace_f(const char *format, argsT... arguments)
{
    switchTraceKeyLine(SWMX_PCLM_SOURCE, SWMX_PCLM_TRACE_KEYWORD, format, arguments...);
}

// The rule's used slots: those before its first free one.
uint32_t usedSlots_f(const pclRuleInfoT &rule)
{
    uint32_t used = 0;
    while (used < SWMX_PCL_MAX_MATCH_FIELDS && rule.matchInfo[used].valid != 0)
        ++used;
    return used;
}

int32_t profileLoad_f(uint32_t mgmtInst, uint32_t profileIndex, profileCacheT *cache)
{
    if (cache->profileIndex == profileIndex)
        return SWMX_PCL_OK;
    cache->profileIndex = NO_PROFILE;
    if (profileIndex >= SWMX_PCL_PROFILES ||
        swmxPclMgmtDbInstRecordGetInUseProfile(mgmtInst, profileIndex, cache->matchInfo) < 0)
        return fail_f(SWMX_PCL_UNSUPPORTED,
                      "swmxPclAllocatorRuleChainCreatePceBlockFields: (%u)\r\n    "
                      "swmxPclMgmtDbInstRecordGetInUseProfile failed\r\n",
                      __LINE__);
    swmxPclProfileRequestClear();
    if (swmxPclAllocatorProfileMatchInfo2PssFieldSelect(cache->matchInfo, &swmxPclProfileRequest_g,
                                                        &cache->numEntries) < 0)
        return fail_f(SWMX_PCL_MISSING, NAME_LINE, __LINE__);
    cache->profileIndex = profileIndex;
    return SWMX_PCL_OK;
}

// The kit packet type and sub-types of an IPv4, IPv6 or other-Ethernet rule.
void kitPacketTypeOf_f(const pclRuleInfoT &rule, uint32_t used, pceBlockT *block)
{
    block->pktTypeSet = 0;
    if (rule.packetType == SWMX_PCL_PACKET_IPV6) {
        block->pktType = KIT_PCE_PKT_IPV6;
        return;
    }
    if (rule.packetType == SWMX_PCL_PACKET_IPV4) {
        // A port or TCP flags match applies to the IPv4 TCP and UDP frames.
        block->pktType = KIT_PCE_PKT_IPV4;
        for (uint32_t n = 0; n < used; ++n) {
            const uint32_t code = rule.matchInfo[n].fieldType;
            const bool portOrFlags = code >= SWMX_PCL_CODE_L4_SPORT && code <= CODE_TCP_FLAGS;
            if (rule.matchInfo[n].l4Message == 0 && portOrFlags) {
                block->pktType = KIT_PCE_PKT_MULTI;
                block->pktTypeSet = IPV4_PORT_SUB_TYPES;
            }
        }
        return;
    }
    // Other Ethernet: on a layer-2 field every frame, else only other Ethernet.
    block->pktType = KIT_PCE_PKT_MULTI;
    block->pktTypeSet = KIT_PCE_SUB_OTHER;
    for (uint32_t n = 0; n < used; ++n) {
        if (swmxPclFieldTypeIsL2(rule.matchInfo[n].fieldType) != 0)
            block->pktTypeSet = ALL_SUB_TYPES;
    }
}

uint32_t profileTypeOfSubType_f(uint32_t bit)
{
    if (bit <= KIT_PCE_SUB_IPV4_FRAGMENT)
        return KIT_PCL_PROFILE_IPV4;
    if (bit == KIT_PCE_SUB_MPLS)
        return KIT_PROFILE_MPLS;
    return bit == KIT_PCE_SUB_IPV6 ? KIT_PCL_PROFILE_IPV6 : KIT_PCL_PROFILE_OTHER;
}

const kitPclProfileEntryT *entryOfType_f(uint32_t numEntries, uint32_t profileType)
{
    for (uint32_t n = 0; n < numEntries; ++n) {
        if (swmxPclProfileRequest_g.entries[n].pktType == profileType)
            return &swmxPclProfileRequest_g.entries[n];
    }
    return nullptr;
}

// The selection entry of a PCE: its own type's, for a multi-type PCE the
// entry of the last profile type its sub-types reach (each of which must
// have one), the empty selection for an IPv4 PCE without one; null when
// an entry is missing.
const kitPclProfileEntryT *entryOfBlock_f(const pceBlockT &block, uint32_t numEntries)
{
    static const kitPclProfileEntryT emptySelection{};
    const kitPclProfileEntryT *entry = entryOfType_f(numEntries, block.pktType);
    if (entry != nullptr)
        return entry;
    if (block.pktType == KIT_PCE_PKT_IPV4)
        return &emptySelection;
    if (block.pktType != KIT_PCE_PKT_MULTI)
        return nullptr;
    uint32_t seen = 0;
    for (uint32_t n = 0; n < SUB_TYPE_BITS; ++n) {
        const uint32_t bit = 1U << n;
        if ((block.pktTypeSet & bit) == 0)
            continue;
        const uint32_t type = profileTypeOfSubType_f(bit);
        if ((seen & 1U << type) != 0)
            continue;
        seen |= 1U << type;
        entry = entryOfType_f(numEntries, type);
        if (entry == nullptr)
            return nullptr;
    }
    return entry;
}

// The rule's first used slot on the kit field; null when none.
const pclMatchFieldT *slotOfField_f(const pclRuleInfoT &rule, uint32_t used, uint32_t kitField)
{
    for (uint32_t n = 0; n < used; ++n) {
        if (pclFieldTypeMap[rule.matchInfo[n].fieldType].kitField == kitField)
            return &rule.matchInfo[n];
    }
    return nullptr;
}

int32_t invalidField_f(uint32_t line, uint32_t code)
{
    return fail_f(SWMX_PCL_MISSING, "swmxPclAllocatorRuleChainCreatePceBlockFields: (%u)\r\n    Invalid field type %u\r\n",
                  line, code);
}

// The n filter fields of the PCE: one per field of the selection.
int32_t filterFill_f(const pclRuleInfoT &rule, uint32_t used, const kitPclProfileEntryT &entry, uint32_t n,
                     pceBlockT *block)
{
    // A code outside the field table names no kit field.
    for (uint32_t slot = 0; slot < used; ++slot) {
        if (rule.matchInfo[slot].fieldType >= SWMX_PCL_FIELD_CODES)
            return invalidField_f(__LINE__, rule.matchInfo[slot].fieldType);
    }
    uint32_t written = 0;
    for (uint32_t kitField = 0; kitField < KIT_PCL_FIELD_IDS; ++kitField) {
        if (entry.fieldSelect[kitField] == 0)
            continue;
        if (written == n)
            break;
        pceFilterFieldT &field = block->filter[written++];
        field.fieldType = kitField;
        const pclMatchFieldT *slot = slotOfField_f(rule, used, kitField);
        if (slot != nullptr && !swmxPclFilterFieldEncode(*slot, &field, &block->pktTypeSet))
            return invalidField_f(__LINE__, slot->fieldType);
        if (slot == nullptr) {
            for (uint8_t &byte : field.mask)
                byte = NOT_COMPARED;
        }
    }
    uint32_t selected = 0;
    for (uint32_t flag : entry.fieldSelect)
        selected += flag != 0 ? 1 : 0;
    if (selected != n)
        return fail_f(SWMX_PCL_MISSING,
                      "swmxPclAllocatorRuleChainCreatePceBlockFields: (%u)\r\n    "
                      "Incorrect number of fields inserted on pce.filter[]\r\n",
                      __LINE__);
    return SWMX_PCL_OK;
}

int32_t blockCreate_f(uint32_t mgmtInst, const pclRuleInfoT &rule, uint32_t position, profileCacheT *cache,
                      pceBlockT *block)
{
    trace_f("swmxPclAllocatorRuleChainCreatePceBlockFields: rule packetType %u\r\n", rule.packetType);
    if (rule.packetType == SWMX_PCL_PACKET_DEFAULT) {
        block->pktType = KIT_PCE_PKT_DEFAULT;
        block->filter = &pceEmptyFilter;
        block->numFields = 0;
        return SWMX_PCL_OK;
    }
    int32_t result = profileLoad_f(mgmtInst, rule.mgmtProfileIndex, cache);
    if (result != SWMX_PCL_OK)
        return result;
    if (rule.packetType > SWMX_PCL_PACKET_DEFAULT)
        return fail_f(SWMX_PCL_UNSUPPORTED,
                      "swmxPclAllocatorRuleChainCreatePceBlockFields: (%u)\r\n    invalid packet type in rule.\r\n",
                      __LINE__);
    uint32_t n = 0;
    for (const pclMatchFieldT &slot : cache->matchInfo[rule.packetType])
        n += slot.valid != 0 ? 1 : 0;
    const uint32_t used = usedSlots_f(rule);
    kitPacketTypeOf_f(rule, used, block);
    block->filter = swmxPclAllocZeroed<pceFilterFieldT>(n);
    if (block->filter == nullptr)
        return fail_f(SWMX_PCL_UNSUPPORTED,
                      "swmxPclAllocatorRuleChainCreatePceBlockFields: (%u)\r\n    "
                      "Could not malloc array for pceBlock[%u].filter\r\n",
                      __LINE__, position);
    const kitPclProfileEntryT *entry = entryOfBlock_f(*block, cache->numEntries);
    if (entry == nullptr)
        return fail_f(SWMX_PCL_MISSING,
                      "swmxPclAllocatorRuleChainCreatePceBlockFields: (%u)\r\n    pktType for PCE not found on profile\r\n",
                      __LINE__);
    result = filterFill_f(rule, used, *entry, n, block);
    if (result != SWMX_PCL_OK)
        return result;
    block->numFields = n;
    return SWMX_PCL_OK;
}

}  // namespace

int32_t swmxPclAllocatorRuleChainCreatePceBlockFields(uint32_t mgmtInst, const pclRuleInfoT *ruleChain,
                                                      pceBlockT *pceBlocks)
{
    profileCacheT cache;
    uint32_t position = 0;
    for (const pclRuleInfoT *rule = ruleChain; rule != nullptr; rule = rule->next, ++position) {
        const int32_t result = blockCreate_f(mgmtInst, *rule, position, &cache, &pceBlocks[position]);
        if (result != SWMX_PCL_OK)
            return result;
    }
    return SWMX_PCL_OK;
}
