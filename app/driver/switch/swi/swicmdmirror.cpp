// SET SWITCH MIRROR and ENABLE and DISABLE SWITCH MIRROR: the mirror port
// with the checks that keep it a plain port, and mirroring switched on and
// off on every instance.
#include "swicmd.h"
#include "swiportop.h"
#include "user.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t MSG_MIRRORED_PORTS = 300;
constexpr uint32_t MSG_OWN_MIRRORING = 303;
constexpr uint32_t MSG_ALREADY_MIRROR = 304;
constexpr uint32_t MSG_LEARN_LIMIT = 361;
constexpr uint32_t MSG_FILTER_SET = 362;
constexpr uint32_t MSG_10GE_CARD = 382;
constexpr uint32_t BOARD_10GE = 216;
// From this many mirrored ports on, mirroring costs the switch speed.
constexpr uint32_t MIRRORED_PORTS_WARN = 4;

// The reason the port cannot be the mirror port (a message printed); 0 when it can.
bool refused_f(const cmdContextT *context, absPortNumT port)
{
    const switchPortT *record = switchPortGet(port);
    if (record == nullptr)
        return true;
    const switchInstanceT *instance = record->switchInstPt;
    if (record->mirroring != 0) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_OWN_MIRRORING, record->displayNum);
    } else if (instance != nullptr && instance->mirrorPort == port) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_INFO, MSG_ALREADY_MIRROR);
    } else if (instance != nullptr && instance->boardType == BOARD_10GE) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_10GE_CARD);
    } else if (record->learnLimit != 0) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_LEARN_LIMIT);
    } else if (record->staticList != nullptr) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_FILTER_SET);
    } else {
        return false;
    }
    return true;
}

void mirroringSet_f(uint32_t enabled)
{
    for (switchInstanceT *instance : switchInstTable_g) {
        if (instance != nullptr)
            instance->mirrorEnabled = enabled;
    }
    switchMirrorEnableAll();
}

}  // namespace

uint32_t switchCmdMirroredPortCount()
{
    uint32_t count = 0;
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        const switchPortT *record = switchPortGet(port);
        count += record != nullptr && record->mirroring != 0 ? 1 : 0;
    }
    return count;
}

int32_t switchCmdSetMirror(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const absPortNumT port = switchCmd_g.value[SWITCH_P_MIRROR];
    if (port != SWITCH_CMD_PORT_NONE && refused_f(context, port))
        return 0;
    if (switchMirrorPortSet(port == SWITCH_CMD_PORT_NONE ? SWITCH_MIRROR_NONE : port, SWITCH_INST_ALL,
                            context->handle) == 0)
        return 0;
    switchCmdSuccess(context);
    return 1;
}

int32_t switchCmdEnableMirror(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    switchMirrorMissingWarn(context->handle);
    mirroringSet_f(1);
    if (switchCmdMirroredPortCount() >= MIRRORED_PORTS_WARN)
        switchCmdMsg(context, UTL_MSG_SEVERITY_WARNING, MSG_MIRRORED_PORTS);
    switchCmdSuccess(context);
    return 1;
}

int32_t switchCmdDisableMirror(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    mirroringSet_f(0);
    switchCmdSuccess(context);
    return 1;
}
