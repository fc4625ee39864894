// DELETE IP FILTER: one entry, or with ENTRY=ALL every entry, unless a BGP
// peer that refreshes its routes uses the filter.
#include "bgp.h"
#include "ipgcmd.h"
#include "ipgfiltcmdint.h"
#include "user.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t MSG_SUCCESS_f = 3;
constexpr uint32_t MSG_FILTER_ENTRY_f = 299;
constexpr uint32_t MSG_NO_PATTERN_f = 307;
constexpr uint32_t MSG_DELETE_FAILED_f = 308;
constexpr uint32_t MSG_EMPTY_f = 309;
constexpr uint32_t MSG_BGP_USER_f = 348;
constexpr uint32_t ERROR_f = UTL_MSG_SEVERITY_ERROR;

// Every entry in turn; a failing one is reported and the rest go on.
void allDelete_f(const cmdContextT *context, uint32_t filter)
{
    const ipFilterT *slot = ipFilterGet(filter);
    const ipFilterEntryT *entry = slot != nullptr ? slot->first : nullptr;
    while (entry != nullptr) {
        const ipFilterEntryT *next = entry->next;
        if (ipFilterEntryDelete(filter, entry->number) == 0)
            ipgCmdMsg(context, ERROR_f, MSG_DELETE_FAILED_f);
        entry = next;
    }
}

}  // namespace

int32_t ipFilterCmdDelete(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const ipFilterCmdParamsT *params = ipFilterCmdParams(context);
    if (params->filterGiven == 0 || !ipFilterCmdGiven(params, IP_FILT_F_ENTRY)) {
        ipgCmdMsg(context, ERROR_f, MSG_FILTER_ENTRY_f);
        return 0;
    }
    const uint32_t filter = params->filter;
    const uint32_t peer = bgpFilterInUse(filter);
    if (peer != 0 && bgpPeerRouteRefreshCapable(peer) != 0) {
        ipgCmdMsg(context, ERROR_f, MSG_BGP_USER_f, filter, peer, 0);
        return 0;
    }
    if (params->entryNumber == IP_FILT_ENTRY_ALL) {
        if (ipFilterExists(filter) == 0) {
            ipgCmdMsg(context, ERROR_f, MSG_EMPTY_f);
            return 0;
        }
        allDelete_f(context, filter);
    } else if (ipFilterEntryDelete(filter, params->entryNumber) == 0) {
        ipgCmdMsg(context, ERROR_f, MSG_NO_PATTERN_f);
        return 0;
    }
    ipFilterCmdChanged(filter);
    if (ipFilterExists(filter) == 0)
        ipFilterTypeSet(filter, IP_FILTER_TYPE_NONE);
    ipgCmdMsg(context, UTL_MSG_SEVERITY_INFO, MSG_SUCCESS_f);
    return 1;
}
