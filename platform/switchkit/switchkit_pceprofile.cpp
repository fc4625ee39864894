// Profiles of the policy engine: the fields a PCL's PCEs match on per
// packet type, with a default action per type for the frames no PCE takes.
#include "switchkit_log.h"
#include "switchkit_pcestate.h"

namespace {

constexpr uint32_t MAX_ROWS = 3;

bool profileTypeValid(uint32_t pktType)
{
    return pktType == KIT_PCL_PROFILE_IPV4 || pktType == KIT_PCL_PROFILE_IPV6 || pktType == KIT_PCL_PROFILE_OTHER;
}

bool rowsOf(const kitPclProfileEntryT *entries, uint32_t numEntries, std::vector<skPceProfileRowT> *rows)
{
    for (uint32_t e = 0; e < numEntries; e++) {
        const kitPclProfileEntryT &entry = entries[e];
        if (!profileTypeValid(entry.pktType))
            return false;
        for (const skPceProfileRowT &row : *rows)
            if (row.pktType == entry.pktType)
                return false;
        skPceProfileRowT row{entry.pktType, {}};
        for (uint32_t field = 0; field < KIT_PCL_FIELD_IDS; field++)
            row.fields[field] = entry.fieldSelect[field] != 0;
        rows->push_back(row);
    }
    return true;
}

}  // namespace

GT_STATUS gtPclCreateProfile(const kitPclProfileEntryT *entries, uint32_t numEntries, uint32_t *profileId)
{
    const uint32_t logged = entries != nullptr && numEntries <= MAX_ROWS ? numEntries : 0;
    switchKitCallScope call("gtPclCreateProfile", {numEntries},
                            SwitchKitBytesAt(entries, logged * sizeof(kitPclProfileEntryT)));
    if (call.faulted())
        return call.faultStatus();
    std::vector<skPceProfileRowT> rows;
    if (entries == nullptr || profileId == nullptr || numEntries == 0 || numEntries > MAX_ROWS ||
        !rowsOf(entries, numEntries, &rows))
        return call.answer(GT_BAD_PARAM);
    skPceStateT &state = skPceState();
    std::lock_guard guard(state.lock);
    uint32_t id = 0;
    while (id < KIT_PCL_MAX_PROFILES && state.profiles.contains(id))
        id++;
    if (id == KIT_PCL_MAX_PROFILES)
        return call.answer(GT_NO_RESOURCE);
    skPceProfileT &profile = state.profiles[id];
    profile.rows = rows;
    profile.defaultAction.fill(SK_PCE_NONE);
    *profileId = id;
    call.argsSet({numEntries, id});
    return call.answer(GT_OK);
}

GT_STATUS gtPclRemoveProfile(uint32_t profileId)
{
    switchKitCallScope call("gtPclRemoveProfile", {profileId});
    if (call.faulted())
        return call.faultStatus();
    skPceStateT &state = skPceState();
    std::lock_guard guard(state.lock);
    auto found = state.profiles.find(profileId);
    if (found == state.profiles.end())
        return call.answer(GT_NOT_FOUND);
    if (!found->second.lifs.empty())
        return call.answer(GT_BAD_STATE);
    for (const auto &[id, pcl] : state.pcls)
        if (pcl.profileId == profileId)
            return call.answer(GT_BAD_STATE);
    state.profiles.erase(found);
    return call.answer(GT_OK);
}

GT_STATUS gtPclSetProfilePktTypeDefaultAction(uint32_t profileId, uint32_t kitPktType, uint32_t actionId)
{
    switchKitCallScope call("gtPclSetProfilePktTypeDefaultAction", {profileId, kitPktType, actionId});
    if (call.faulted())
        return call.faultStatus();
    skPceStateT &state = skPceState();
    std::lock_guard guard(state.lock);
    auto found = state.profiles.find(profileId);
    if (found == state.profiles.end())
        return call.answer(GT_NOT_FOUND);
    bool hasRow = false;
    for (const skPceProfileRowT &row : found->second.rows)
        hasRow = hasRow || row.pktType == kitPktType;
    if (!hasRow || !state.actions.contains(actionId))
        return call.answer(GT_BAD_PARAM);
    found->second.defaultAction[kitPktType] = actionId;
    skPcePublishAll(state);
    return call.answer(GT_OK);
}
