// The profile room check of a rule add: every match field of the new
// chains must find a place in the field array of its profile and packet
// type (common fields in those of IPv4, IPv6 and other Ethernet alike),
// within the packet type's match bytes. Works on copies of the profiles.
#include "swmxpcl.h"
#include "swmxpclmdb.h"
#include "swmxpclmgrint.h"
#include "swmxpclmint.h"
#include "switrace.h"

namespace {

constexpr uint32_t LAST_COMMON_FIELD = 12;
constexpr uint32_t KEYED_PACKET_TYPES = 3;  // IPv4, IPv6, other Ethernet

struct profileScratchT {
    swmxPclProfileMatchInfoT fields[SWMX_PCL_PROFILES];
    uint32_t bytes[SWMX_PCL_PROFILES][SWMX_PCL_PACKET_TYPES];
};

uint32_t widthOf_f(uint32_t fieldType)
{
    return fieldType < SWMX_PCL_FIELD_CODES ? pclFieldTypeMap[fieldType].width : 0;
}

bool present_f(const pclMatchFieldT *row, uint32_t fieldType)
{
    for (uint32_t n = 0; n < SWMX_PCL_MAX_MATCH_FIELDS; ++n) {
        if (row[n].valid != 0 && row[n].fieldType == fieldType)
            return true;
    }
    return false;
}

// A field in a row kept in ascending field type order.
int32_t fieldInsert_f(profileScratchT &scratch, uint32_t profile, uint32_t type, const pclMatchFieldT &field)
{
    pclMatchFieldT *row = scratch.fields[profile][type];
    if (present_f(row, field.fieldType))
        return SWMX_PCL_OK;
    const uint32_t width = widthOf_f(field.fieldType);
    if (scratch.bytes[profile][type] + width > SWMX_PCL_MAX_KEY_BYTES) {
        switchTraceLine(SWMX_PCLM_SOURCE, "swmxPclRuleAdd: (%u)\r\n    Max profile match bytes exceeded, profile %u, type %u\r\n",
                        __LINE__, profile, type);
        return SWMX_PCL_NO_ROOM;
    }
    if (row[SWMX_PCL_MAX_MATCH_FIELDS - 1].valid != 0) {
        switchTraceError("swmxPclRuleAdd: (%u)\r\n    Profile %u, type %u, match field array overflow\r\n", __LINE__,
                         profile, type);
        return SWMX_PCL_MISSING;
    }
    uint32_t place = 0;
    while (place < SWMX_PCL_MAX_MATCH_FIELDS && row[place].valid != 0 && row[place].fieldType < field.fieldType)
        ++place;
    for (uint32_t n = SWMX_PCL_MAX_MATCH_FIELDS - 1; n > place; --n)
        row[n] = row[n - 1];
    row[place] = field;
    row[place].valid = 1;
    scratch.bytes[profile][type] += width;
    return SWMX_PCL_OK;
}

int32_t recordFit_f(profileScratchT &scratch, const pclRuleInfoT &record)
{
    const uint32_t profile = record.mgmtProfileIndex;
    if (profile >= SWMX_PCL_PROFILES)
        return SWMX_PCL_MISSING;
    for (const pclMatchFieldT &field : record.matchInfo) {
        if (field.valid == 0)
            continue;
        for (uint32_t type = 0; type < KEYED_PACKET_TYPES; ++type) {
            if (type != record.packetType && field.fieldType > LAST_COMMON_FIELD)
                continue;
            if (const int32_t result = fieldInsert_f(scratch, profile, type, field); result < 0)
                return result;
        }
    }
    return SWMX_PCL_OK;
}

}  // namespace

int32_t swmxPclProfileRoomCheck(uint32_t mgmtInst, utlListT chainList)
{
    profileScratchT scratch{};
    for (uint32_t profile = 0; profile < SWMX_PCL_PROFILES; ++profile) {
        if (swmxPclMgmtDbInstRecordGetInUseProfile(mgmtInst, profile, scratch.fields[profile]) != SWMX_PCL_OK) {
            switchTraceError("swmxPclRuleAdd: (%u) swmxPclMgmtDbInstRecordGetInUseProfile failed, mgmtInst %u\r\n",
                             __LINE__, mgmtInst);
            return SWMX_PCL_MISSING;
        }
        for (uint32_t type = 0; type < SWMX_PCL_PACKET_TYPES; ++type) {
            for (const pclMatchFieldT &field : scratch.fields[profile][type])
                scratch.bytes[profile][type] += field.valid != 0 ? widthOf_f(field.fieldType) : 0;
        }
    }
    for (auto *head = reinterpret_cast<const pclRuleInfoT *>(utlListGetFirst(chainList)); head != nullptr;
         head = reinterpret_cast<const pclRuleInfoT *>(utlListGetNext(chainList))) {
        for (const pclRuleInfoT *record = head; record != nullptr; record = record->next) {
            if (const int32_t result = recordFit_f(scratch, *record); result < 0)
                return result;
        }
    }
    return SWMX_PCL_OK;
}
