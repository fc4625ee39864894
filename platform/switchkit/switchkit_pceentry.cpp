// PCEs of a PCL by index: written from blocks checked against the PCL's
// profile, moved as runs, invalidated, and listed as the kit's block list.
// A call changes nothing unless every PCE it names is sound.
#include <algorithm>

#include "switchkit_log.h"
#include "switchkit_pcestate.h"

namespace {

constexpr uint32_t MULTI_TYPES = KIT_PCE_SUB_IPV4_TCP | KIT_PCE_SUB_IPV4_UDP | KIT_PCE_SUB_IPV4_OTHER |
                                 KIT_PCE_SUB_IPV4_FRAGMENT | KIT_PCE_SUB_MPLS | KIT_PCE_SUB_IPV6 | KIT_PCE_SUB_OTHER;
constexpr uint32_t PROFILE_MPLS = 2;

// The profile packet type a sub-type of a multi-type PCE belongs to.
uint32_t profileTypeOfSub(uint32_t bit)
{
    if (bit <= KIT_PCE_SUB_IPV4_FRAGMENT)
        return KIT_PCL_PROFILE_IPV4;
    if (bit == KIT_PCE_SUB_MPLS)
        return PROFILE_MPLS;
    return bit == KIT_PCE_SUB_IPV6 ? KIT_PCL_PROFILE_IPV6 : KIT_PCL_PROFILE_OTHER;
}

const skPceProfileRowT *rowOf(const skPceProfileT &profile, uint32_t pktType)
{
    for (const skPceProfileRowT &row : profile.rows)
        if (row.pktType == pktType)
            return &row;
    return nullptr;
}

// The row whose fields a PCE of the block may hold: that of its type, for
// a multi-type PCE that of its highest sub-type (every sub-type's row must
// exist); null with `ok` true for a row the profile lacks (no field then).
const skPceProfileRowT *rowForBlock(const skPceProfileT &profile, const pceBlockT &block, bool *ok)
{
    *ok = true;
    switch (block.pktType) {
    case KIT_PCE_PKT_IPV4:
    case KIT_PCE_PKT_IPV6:
        *ok = block.pktTypeSet == 0;
        return rowOf(profile, block.pktType == KIT_PCE_PKT_IPV4 ? KIT_PCL_PROFILE_IPV4 : KIT_PCL_PROFILE_IPV6);
    case KIT_PCE_PKT_DEFAULT:
        *ok = block.pktTypeSet == 0 && block.numFields == 0;
        return nullptr;
    case KIT_PCE_PKT_MULTI: {
        const skPceProfileRowT *row = nullptr;
        *ok = block.pktTypeSet != 0 && (block.pktTypeSet & ~MULTI_TYPES) == 0;
        for (uint32_t bit = 1; bit <= KIT_PCE_SUB_OTHER && *ok; bit <<= 1) {
            if ((block.pktTypeSet & bit) == 0)
                continue;
            row = rowOf(profile, profileTypeOfSub(bit));
            *ok = row != nullptr;
        }
        return row;
    }
    default:
        *ok = false;
        return nullptr;
    }
}

bool entryOf(const skPceStateT &state, const skPceProfileT &profile, const pceBlockT &block, skPceEntryStateT *entry)
{
    bool ok = false;
    const skPceProfileRowT *row = rowForBlock(profile, block, &ok);
    if (!ok || block.numFields > KIT_PCL_BLOCK_FIELDS || (block.numFields != 0 && block.filter == nullptr) ||
        !state.actions.contains(block.actionId))
        return false;
    entry->pktType = block.pktType;
    entry->pktTypeSet = block.pktTypeSet;
    entry->actionId = block.actionId;
    entry->fields.clear();
    for (uint32_t f = 0; f < block.numFields; f++) {
        const pceFilterFieldT &field = block.filter[f];
        if (field.fieldType >= KIT_PCL_FIELD_IDS || row == nullptr || !row->fields[field.fieldType] ||
            (f > 0 && field.fieldType <= block.filter[f - 1].fieldType))
            return false;
        entry->fields.push_back(field);
    }
    return true;
}

// The words a block call logs: per block its type, field count, action and
// sub-types, then its fields.
std::vector<uint8_t> blocksRecord(const pceBlockT *blocks, uint32_t count)
{
    std::vector<uint8_t> record;
    for (uint32_t b = 0; blocks != nullptr && b < count; b++) {
        const pceBlockT &block = blocks[b];
        const uint32_t words[] = {block.pktType, block.numFields, block.actionId, block.pktTypeSet};
        const auto *bytes = reinterpret_cast<const uint8_t *>(words);
        record.insert(record.end(), bytes, bytes + sizeof words);
        if (block.filter != nullptr && block.numFields <= KIT_PCL_BLOCK_FIELDS) {
            const auto *fields = reinterpret_cast<const uint8_t *>(block.filter);
            record.insert(record.end(), fields, fields + block.numFields * sizeof(pceFilterFieldT));
        }
    }
    return record;
}

bool runInside(const skPcePclStateT &pcl, uint32_t first, uint32_t count)
{
    return first <= pcl.size && count <= pcl.size - first;
}

}  // namespace

GT_STATUS gtPclAddPceBlock(uint32_t pclId, uint32_t firstIndex, const pceBlockT *blocks, uint32_t count)
{
    const std::vector<uint8_t> record = blocksRecord(blocks, count);
    switchKitCallScope call("gtPclAddPceBlock", {pclId, firstIndex, count}, record);
    if (call.faulted())
        return call.faultStatus();
    return skPceOnPcl(call, pclId, [&](skPceStateT &state, skPcePclStateT &pcl) {
        if ((blocks == nullptr && count != 0) || !runInside(pcl, firstIndex, count))
            return GT_BAD_PARAM;
        const skPceProfileT &profile = state.profiles.at(pcl.profileId);
        std::vector<skPceEntryStateT> entries(count);
        for (uint32_t b = 0; b < count; b++)
            if (!entryOf(state, profile, blocks[b], &entries[b]))
                return GT_BAD_PARAM;
        for (uint32_t b = 0; b < count; b++)
            pcl.pces[firstIndex + b] = std::move(entries[b]);
        skPcePublishDevice(state, pcl.device);
        return GT_OK;
    });
}

GT_STATUS gtPclMovePceBlock(uint32_t pclId, uint32_t firstIndex, uint32_t count, uint32_t destIndex)
{
    switchKitCallScope call("gtPclMovePceBlock", {pclId, firstIndex, count, destIndex});
    if (call.faulted())
        return call.faultStatus();
    return skPceOnPcl(call, pclId, [&](skPceStateT &state, skPcePclStateT &pcl) {
        if (!runInside(pcl, firstIndex, count) || !runInside(pcl, destIndex, count))
            return GT_BAD_PARAM;
        std::vector<std::optional<skPceEntryStateT>> run(pcl.pces.begin() + firstIndex,
                                                         pcl.pces.begin() + firstIndex + count);
        for (uint32_t i = 0; i < count; i++)
            pcl.pces[firstIndex + i].reset();
        for (uint32_t i = 0; i < count; i++)
            pcl.pces[destIndex + i] = std::move(run[i]);
        skPcePublishDevice(state, pcl.device);
        return GT_OK;
    });
}

GT_STATUS gtPclInvalidatePceBlock(uint32_t pclId, uint32_t firstIndex, uint32_t count)
{
    switchKitCallScope call("gtPclInvalidatePceBlock", {pclId, firstIndex, count});
    if (call.faulted())
        return call.faultStatus();
    return skPceOnPcl(call, pclId, [&](skPceStateT &state, skPcePclStateT &pcl) {
        if (!runInside(pcl, firstIndex, count))
            return GT_BAD_PARAM;
        for (uint32_t i = 0; i < count; i++)
            pcl.pces[firstIndex + i].reset();
        skPcePublishDevice(state, pcl.device);
        return GT_OK;
    });
}

GT_STATUS gtPclIsPceValid(uint32_t pclId, uint32_t index, uint32_t *valid)
{
    switchKitCallScope call("gtPclIsPceValid", {pclId, index});
    if (call.faulted())
        return call.faultStatus();
    return skPceOnPcl(call, pclId, [&](skPceStateT &, skPcePclStateT &pcl) {
        if (valid == nullptr || index >= pcl.size)
            return GT_BAD_PARAM;
        *valid = pcl.pces[index].has_value() ? 1 : 0;
        return GT_OK;
    });
}

GT_STATUS gtPclGetPceBlockList(uint32_t pclId, kitPclBlockRecordT *blocks, uint32_t capacity, uint32_t *count)
{
    switchKitCallScope call("gtPclGetPceBlockList", {pclId, capacity});
    if (call.faulted())
        return call.faultStatus();
    if (count == nullptr || (blocks == nullptr && capacity != 0))
        return call.answer(GT_BAD_PARAM);
    skPceStateT &state = skPceState();
    std::lock_guard guard(state.lock);
    auto found = state.pcls.find(pclId);
    if (found == state.pcls.end())
        return call.answer(GT_NO_MORE);
    const skPcePclStateT &pcl = found->second;
    uint32_t n = 0;
    for (uint32_t index = 0; index < pcl.size; index++) {
        const auto &pce = pcl.pces[index];
        if (!pce.has_value())
            continue;
        if (n < capacity) {
            kitPclBlockRecordT &block = blocks[n];
            block = {};
            block.pktType = pce->pktType;
            block.numFields = uint32_t(pce->fields.size());
            std::copy(pce->fields.begin(), pce->fields.end(), block.fields.begin());
            block.actionId = pce->actionId;
            block.pceIndex = index;
        }
        n++;
    }
    *count = n;
    return call.answer(GT_OK);
}
