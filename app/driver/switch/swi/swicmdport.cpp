// ENABLE and DISABLE SWITCH PORT: the listed ports taken out of service and
// back, and what taking one down does to its link.
#include "swicmd.h"
#include "swiportlink.h"
#include "user.h"

namespace {

constexpr uint32_t REASON_ADMIN = 0;

// The ports of scope 3 in the command's map, in port order; false when the
// action stopped the walk.
template <typename actionT>
bool eachPort_f(actionT action)
{
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        if (switchPortMapIsMember(&switchCmd_g.portMap, port) != 0 && !action(port))
            return false;
    }
    return true;
}

}  // namespace

int32_t switchCmdEnablePort(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const bool done = eachPort_f([context](absPortNumT port) {
        return switchPortIsEnabled(port) != 0 || switchPortOperEnable(port, context->handle) != 0;
    });
    if (!done)
        return 0;
    switchCmdSuccess(context);
    return 1;
}

int32_t switchCmdDisablePort(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const bool link = switchCmdValued(SWITCH_P_LINK);
    eachPort_f([link](absPortNumT port) {
        switchPortT *record = switchPortGet(port);
        if (record == nullptr)
            return true;
        if (link)
            record->linkMode = switchCmd_g.value[SWITCH_P_LINK];
        if (record->enabled != 0) {
            switchPortOperDisable(port, REASON_ADMIN);
        } else if (link && record->switchInstPt != nullptr && record->switchInstPt->rtn.portSetOperation != nullptr) {
            // Already down: its link follows the new mode at once.
            record->switchInstPt->rtn.portSetOperation(record->switchInstPt, record, 0);
        }
        return true;
    });
    switchCmdSuccess(context);
    return 1;
}
