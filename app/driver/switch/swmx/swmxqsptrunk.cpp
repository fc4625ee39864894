// Trunk membership under a storm action: a port joining the trunk gets the
// action in force on it; one leaving is still restored when it ends.
#include "swmxqspports.h"

namespace {

bool acting_f(const swmxQspConfigT *record, const switchPortMapT *members)
{
    return switchPortMapIsMember(members, record->port) != 0 && record->actionState != SWMX_QSP_NO_ACTION;
}

}  // namespace

int32_t swmxQspUpdateTrunkAddPort(absPortNumT port, const switchPortMapT *members)
{
    swmxQspTrace(SWMX_QSP_TAG_TRUNK, "QSP: Adding port %P to trunk\r\n", switchPortGetDisplayNum(port));
    bool failed = false;
    swmxQspEachRecord([&](swmxQspConfigT *record) {
        if (!acting_f(record, members))
            return true;
        const int32_t result = swmxQspActionSet(record, port);
        if (result < 0) {
            switchTraceErrorCode(static_cast<uint32_t>(-result),
                                 "swmxQspUpdateTrunkAddPort: (%u)\r\n  Failed to apply action %u to port %P of trunk\r\n",
                                 __LINE__, record->action, switchPortGetDisplayNum(port));
            failed = true;
        }
        return true;
    });
    return failed ? SWITCH_ERR_GENERAL : 0;
}

int32_t swmxQspUpdateTrunkDeletePort(absPortNumT port, const switchPortMapT *members)
{
    swmxQspTrace(SWMX_QSP_TAG_TRUNK, "QSP: Deleting port %P from trunk\r\n", switchPortGetDisplayNum(port));
    swmxQspEachRecord([&](swmxQspConfigT *record) {
        if (acting_f(record, members))
            switchPortMapAddPort(&record->leftPortMap, port);
        return true;
    });
    return 0;
}
