// Kit profiles of the management instances: a profile's match information
// as the kit's field selection (one entry per present packet type, other
// Ethernet always), and the kit profile created, replaced (a kit profile
// cannot change its fields) and removed, with the instance's default
// action for each of its packet types and its id in the database.
#include "swmxpclmallocint.h"

swmxPclProfileRequestT swmxPclProfileRequest_g;

namespace {

constexpr uint32_t ROW_OTHER = SWMX_PCL_PACKET_ETHERNET;
constexpr uint32_t ROW_DEFAULT = SWMX_PCL_PACKET_DEFAULT;
constexpr uint32_t KIT_ROW_TYPES[SWMX_PCL_PACKET_TYPES - 1] = {KIT_PCL_PROFILE_IPV4, KIT_PCL_PROFILE_IPV6,
                                                               KIT_PCL_PROFILE_OTHER};

bool rowPresent_f(const swmxPclProfileMatchInfoT matchInfo, uint32_t row)
{
    return row == ROW_OTHER || matchInfo[row][0].valid != 0;
}

// The default action of every present row of the new kit profile; -198 for
// a failing row or a default row (which the conversion has refused).
int32_t rowDefaultActionsSet_f(uint32_t mgmtInst, const swmxPclProfileMatchInfoT matchInfo, uint32_t profileId)
{
    const uint32_t actionId = swmxPclMgmtDb_g->instances[mgmtInst].pssProfileDefaultActionId;
    for (uint32_t row = 0; row < SWMX_PCL_PACKET_TYPES; ++row) {
        if (!rowPresent_f(matchInfo, row))
            continue;
        if (row == ROW_DEFAULT)
            return SWMX_PCL_MISSING;
        if (gtPclSetProfilePktTypeDefaultAction(profileId, KIT_ROW_TYPES[row], actionId) != GT_OK) {
            switchTraceError("swmxPclAllocatorProfileCreate: (%u)gtPclSetProfilePktTypeDefaultAction failed.\r\n",
                             __LINE__);
            return SWMX_PCL_MISSING;
        }
    }
    return SWMX_PCL_OK;
}

// The kit profile of the request with its rows' default actions; the
// failing creation reported under the caller's name.
int32_t kitProfileMake_f(uint32_t mgmtInst, const swmxPclProfileMatchInfoT matchInfo, uint32_t numEntries,
                         const char *createFailed, uint32_t *newId)
{
    if (gtPclCreateProfile(swmxPclProfileRequest_g.entries, numEntries, newId) != GT_OK) {
        switchTraceError(createFailed, __LINE__);
        return SWMX_PCL_MISSING;
    }
    return rowDefaultActionsSet_f(mgmtInst, matchInfo, *newId);
}

bool instanceKnown_f(uint32_t mgmtInst, uint32_t profileIndex)
{
    return swmxPclMgmtDb_g != nullptr && mgmtInst < SWMX_PCL_MAX_MGMT_INST && profileIndex < SWMX_PCL_PROFILES;
}

// The cleared request filled from the match information; false when the
// conversion refuses it.
bool requestMake_f(const swmxPclProfileMatchInfoT matchInfo, uint32_t *numEntries)
{
    swmxPclProfileRequestClear();
    return swmxPclAllocatorProfileMatchInfo2PssFieldSelect(matchInfo, &swmxPclProfileRequest_g, numEntries) ==
           SWMX_PCL_OK;
}

}  // namespace

void swmxPclProfileRequestClear()
{
    swmxPclProfileRequest_g = swmxPclProfileRequestT{};
}

uint32_t swmxPclFieldTypeIsL2(uint32_t fieldType)
{
    return fieldType <= SWMX_PCL_LAST_L2_CODE ? 1 : 0;
}

int32_t swmxPclAllocatorProfileMatchInfo2PssFieldSelect(const swmxPclProfileMatchInfoT matchInfo,
                                                        swmxPclProfileRequestT *request, uint32_t *numEntries)
{
    uint32_t used = 0;
    for (uint32_t row = 0; row < SWMX_PCL_PACKET_TYPES; ++row) {
        if (!rowPresent_f(matchInfo, row))
            continue;
        if (row == ROW_DEFAULT)
            return SWMX_PCL_MISSING;
        kitPclProfileEntryT &entry = request->entries[used];
        entry.pktType = KIT_ROW_TYPES[row];
        for (uint32_t slot = 0; slot < SWMX_PCL_MAX_MATCH_FIELDS && matchInfo[row][slot].valid == 1; ++slot) {
            // A code outside the field table names no kit field: refused.
            const uint32_t code = matchInfo[row][slot].fieldType;
            if (code >= SWMX_PCL_FIELD_CODES || pclFieldTypeMap[code].kitField >= KIT_PCL_FIELD_IDS)
                return SWMX_PCL_MISSING;
            const uint32_t kitField = pclFieldTypeMap[code].kitField;
            entry.fieldSelect[kitField] = 1;
            swmxPclAllocTrace("swmxPclAllocatorProfileMatchInfo2PssFieldSelect: \r\n    selected pssPktType %u, "
                              "gtPclFieldType %u.\r\n",
                              entry.pktType, kitField);
        }
        ++used;
    }
    *numEntries = used;
    return SWMX_PCL_OK;
}

int32_t swmxPclAllocatorProfileCreate(uint32_t mgmtInst, uint32_t profileIndex, const swmxPclProfileMatchInfoT matchInfo,
                                      uint32_t *pssProfileId)
{
    uint32_t numEntries = 0;
    if (!instanceKnown_f(mgmtInst, profileIndex) || !requestMake_f(matchInfo, &numEntries)) {
        switchTraceError("swmxPclAllocatorProfileCreate: (%u)\r\n", __LINE__);
        return SWMX_PCL_MISSING;
    }
    uint32_t newId = SWMX_PCL_NO_ID;
    const int32_t result =
        kitProfileMake_f(mgmtInst, matchInfo, numEntries, "swmxPclAllocatorProfileCreate: (%u)\r\n", &newId);
    if (result != SWMX_PCL_OK)
        return result;
    swmxPclMgmtDbInstRecordSetPssProfileId(mgmtInst, profileIndex, newId);
    *pssProfileId = newId;
    return SWMX_PCL_OK;
}

int32_t swmxPclAllocatorProfileUpdate(uint32_t mgmtInst, uint32_t profileIndex, const swmxPclProfileMatchInfoT matchInfo,
                                      uint32_t *pssProfileId)
{
    uint32_t numEntries = 0;
    if (!instanceKnown_f(mgmtInst, profileIndex) || !requestMake_f(matchInfo, &numEntries)) {
        switchTraceError("swmxPclAllocatorProfileUpdate: (%u)\r\n", __LINE__);
        return SWMX_PCL_MISSING;
    }
    const GT_STATUS status = gtPclRemoveProfile(*pssProfileId);
    if (status != GT_OK) {
        switchTraceError("swmxPclAllocatorProfileUpdate: (%u), gtPclRemoveProfile returned %x\r\n", __LINE__, status,
                         8);
        return SWMX_PCL_MISSING;
    }
    uint32_t newId = SWMX_PCL_NO_ID;
    const int32_t result =
        kitProfileMake_f(mgmtInst, matchInfo, numEntries, "swmxPclAllocatorProfileUpdate: (%u)\r\n", &newId);
    if (result != SWMX_PCL_OK)
        return result;
    if (newId == *pssProfileId)
        return SWMX_PCL_OK;
    swmxPclMgmtDbInstRecordSetPssProfileId(mgmtInst, profileIndex, newId);
    *pssProfileId = newId;
    return SWMX_PCL_OK;
}

int32_t swmxPclAllocatorProfileRemove(uint32_t mgmtInst, uint32_t profileIndex, uint32_t pssProfileId)
{
    if (!instanceKnown_f(mgmtInst, profileIndex) || gtPclRemoveProfile(pssProfileId) != GT_OK) {
        switchTraceError("swmxPclAllocatorProfileRemove: (%u)\r\n", __LINE__);
        return SWMX_PCL_MISSING;
    }
    swmxPclMgmtDbInstRecordSetPssProfileId(mgmtInst, profileIndex, SWMX_PCL_NO_ID);
    return SWMX_PCL_OK;
}
