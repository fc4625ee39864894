// CREATE, SET, ADD, DELETE, DESTROY and SHOW SWITCH TRUNK: static trunk
// groups. Trunks whose names begin with "lacp" are link aggregation's and
// no command changes them.
#include <strings.h>

#include "lacp.h"
#include "swicmd.h"
#include "switrunk.h"
#include "swmxthrashport.h"
#include "user.h"
#include "zolt.h"
#include "utllist.h"
#include "utlmsg.h"
#include "utlprint.h"

namespace {

constexpr uint32_t MSG_REQUIRED = 59;
constexpr uint32_t MSG_CANNOT_WHILE = 114;
constexpr uint32_t MSG_NOT_EXIST = 259;
constexpr uint32_t MSG_TOO_MANY = 262;
constexpr uint32_t MSG_EXISTS = 263;
constexpr uint32_t MSG_NOT_CREATED = 264;
constexpr uint32_t MSG_FULL = 270;
constexpr uint32_t MSG_NOT_MEMBER = 272;
constexpr uint32_t MSG_NOT_EMPTY = 273;
constexpr uint32_t MSG_BAD_TRUNK_SPEED = 278;
constexpr uint32_t MSG_FAILED = 288;
constexpr uint32_t MSG_MORE_NEEDED = 295;
constexpr uint32_t MSG_ONE_INSTANCE = 328;
constexpr uint32_t MSG_SPEED_PORTS = 348;
constexpr uint32_t MSG_TRUNK_SPEED_PORTS = 356;
constexpr uint32_t MSG_LACP_NAME = 374;
constexpr uint32_t MSG_LACP_TRUNK = 375;
constexpr uint32_t MSG_LACP_DISABLED = 376;
constexpr uint32_t MSG_10GE_PORT = 384;
constexpr uint32_t MSG_RING_TRUNK = 431;
constexpr uint32_t THRASH_LEARN_DISABLE = 1;
constexpr uint32_t THRASH_TIMEOUT_DEFAULT = 1;
constexpr uint32_t SELECTION_DEFAULT = 3;
constexpr uint32_t SPEED_1000 = 3;
constexpr uint32_t SPEED_10G = 4;
constexpr uint32_t BOARD_10GE = 216;
constexpr uint16_t HANDLE_REUSE = 15;
constexpr uint32_t TICKS_PER_SECOND = 10;
constexpr int32_t RULE = 75;
constexpr int32_t NO_POLICY = -1;

const char *name_f() { return switchCmd_g.trunk; }

// The listed ports link aggregation manages leave it for manual trunking,
// and warning 376 names them.
void lacpHandover_f(const cmdContextT *context)
{
    if (lacpApiLacpEnabledGet() == 0)
        return;
    switchPortMapT handed{};
    switchCmdEachPort([&handed](absPortNumT port, const switchPortT *record) {
        if (lacpApiPortManagedByLacpGet(record) != 0) {
            lacpApiToggleInManualTrunk(port, 1);
            switchPortMapAddPort(&handed, port);
        }
        return true;
    });
    if (switchPortMapIsEmpty(&handed) != 0)
        return;
    char text[SWITCH_PORT_STRING_LIMIT];
    switchMakePortString(&handed, text, sizeof text);
    switchCmdMsg(context, UTL_MSG_SEVERITY_WARNING, MSG_LACP_DISABLED, text);
}

// The trunk the command names, not one of link aggregation's; nullptr after a message.
switchTrunkT *changeable_f(const cmdContextT *context)
{
    switchTrunkT *trunk = switchTrunkFindByName(name_f());
    if (trunk == nullptr) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_NOT_EXIST, "TRUNK");
        return nullptr;
    }
    if (switchTrunkIsLacp(trunk->name) != 0) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_LACP_TRUNK);
        return nullptr;
    }
    return trunk;
}

// THRASHTIMEOUT=NONE needs a thrash action other than LEARNDISABLE: the
// one given, else the trunk's (LEARNDISABLE for a new trunk).
bool timeoutRefused_f(const cmdContextT *context, uint32_t current)
{
    if (!switchCmdValued(SWITCH_P_THRASHTIMEOUT) || switchCmd_g.value[SWITCH_P_THRASHTIMEOUT] != 0)
        return false;
    const uint32_t action =
        switchCmdValued(SWITCH_P_THRASHACTION) ? switchCmd_g.value[SWITCH_P_THRASHACTION] : current;
    if (action != THRASH_LEARN_DISABLE)
        return false;
    switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_CANNOT_WHILE, "The THRASHTIMEOUT parameter", "set to NONE",
                 "THRASHACTION is LEARNDISABLE");
    return true;
}

// The port can run at the trunk speed (0 any).
bool speedCapable_f(absPortNumT port, uint32_t speed)
{
    if (speed == 0)
        return true;
    if (speed == SPEED_10G)
        return switchPortIs10GigCapable(port) != 0;
    if (speed == SPEED_1000)
        return switchPortIsGigCapable(port) != 0;
    return switchPortIs10GigCapable(port) == 0;
}

void timeoutSet_f(switchTrunkT *trunk)
{
    trunk->thrashTimeout = switchCmd_g.value[SWITCH_P_THRASHTIMEOUT];
    utlTimerStop(&trunk->thrashTimer);
    if (trunk->thrashTimeout != 0 && swmxTrfcIsAnyConditionActive(trunk) != 0) {
        utlTimerTimeoutSet(&trunk->thrashTimer, trunk->thrashTimeout * TICKS_PER_SECOND);
        utlTimerStart(&trunk->thrashTimer);
    }
}

utlPrintHandleT handle_f(const cmdContextT *context) { return static_cast<utlPrintHandleT>(context->handle); }

// The trunk whose ports ADD or DELETE TRUNK changes: the command of a
// security officer, with PORT given, on a trunk that may change; nullptr,
// after the message, otherwise.
switchTrunkT *portsTrunk_f(cmdContextT *context)
{
    if (userSecurityOfficerCheck(context) == 0)
        return nullptr;
    if (!switchCmdValued(SWITCH_P_PORT)) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_REQUIRED, "PORT");
        return nullptr;
    }
    return changeable_f(context);
}

}  // namespace

int32_t switchCmdCreateTrunk(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    if (switchTrunkCanCreate() == 0) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_TOO_MANY, "TRUNK");
        return 0;
    }
    // The output handle of the commands that restore trunks takes the
    // trunk of that name as it is.
    const bool reuse = context->handle == HANDLE_REUSE;
    switchTrunkT *existing = switchTrunkFindByName(name_f());
    if (existing != nullptr && !reuse) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_EXISTS, "TRUNK");
        return 0;
    }
    if (switchTrunkIsLacp(name_f()) != 0) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_LACP_NAME);
        return 0;
    }
    if (timeoutRefused_f(context, THRASH_LEARN_DISABLE))
        return 0;
    const uint32_t speed = switchCmdValued(SWITCH_P_TRUNK_SPEED) ? switchCmd_g.value[SWITCH_P_TRUNK_SPEED] : 0;
    const bool ports = switchCmdValued(SWITCH_P_PORT);
    const auto capable = [speed](absPortNumT port, const switchPortT *) { return speedCapable_f(port, speed); };
    if (ports && !switchCmdEachPort(capable)) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_SPEED_PORTS);
        return 0;
    }
    switchTrunkT *trunk = existing;
    if (reuse) {
        if (trunk == nullptr) {
            switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_NOT_EXIST, "TRUNK");
            return 0;
        }
    } else {
        switchTrunkCreate(name_f(), speed, SELECTION_DEFAULT,
                          switchCmdValued(SWITCH_P_THRASHACTION) ? switchCmd_g.value[SWITCH_P_THRASHACTION]
                                                                 : THRASH_LEARN_DISABLE,
                          switchCmdValued(SWITCH_P_THRASHTIMEOUT) ? switchCmd_g.value[SWITCH_P_THRASHTIMEOUT]
                                                                  : THRASH_TIMEOUT_DEFAULT,
                          &trunk, context->handle);
    }
    // A refused port list leaves nothing behind: a new record goes again.
    if (trunk != nullptr && ports &&
        switchTrunkCheckPorts(&switchCmd_g.portMap, context->handle, &trunk->memberMap, 0, trunk->speed,
                              trunk->name) == 0) {
        if (trunk != existing)
            switchTrunkDestroy(trunk);
        return 0;
    }
    if (trunk == nullptr) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_NOT_CREATED, "TRUNK");
        return 0;
    }
    if (trunk != existing) {
        if (switchCmdValued(SWITCH_P_TRUNK_SPEED))
            trunk->speedByCommand = 1;
        switchTrunkListAdd(trunk);
    }
    if (ports)
        lacpHandover_f(context);
    if (ports && switchTrunkAddPorts(&switchCmd_g.portMap, trunk) == 0) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_FAILED);
        return 0;
    }
    switchCmdSuccess(context);
    return 1;
}

int32_t switchCmdSetTrunk(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    if (!switchCmdValued(SWITCH_P_TRUNK_SPEED) && !switchCmdValued(SWITCH_P_THRASHACTION) &&
        !switchCmdValued(SWITCH_P_THRASHTIMEOUT)) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_MORE_NEEDED);
        return 0;
    }
    switchTrunkT *trunk = changeable_f(context);
    if (trunk == nullptr || timeoutRefused_f(context, trunk->thrashAction))
        return 0;
    if (switchCmdValued(SWITCH_P_TRUNK_SPEED)) {
        const uint32_t speed = switchCmd_g.value[SWITCH_P_TRUNK_SPEED];
        trunk->speedByCommand = 1;
        if (trunk->numPorts != 0 && switchTrunkSetSpeed(trunk, speed) == 0) {
            switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_BAD_TRUNK_SPEED, "Some");
            return 0;
        }
        trunk->speed = speed;
    }
    if (switchCmdValued(SWITCH_P_THRASHACTION) &&
        swmxTrfcThrashActionSet(trunk, switchCmd_g.value[SWITCH_P_THRASHACTION], context->handle) == 0) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_FAILED);
        return 0;
    }
    if (switchCmdValued(SWITCH_P_THRASHTIMEOUT))
        timeoutSet_f(trunk);
    switchCmdSuccess(context);
    return 1;
}

int32_t switchCmdAddTrunk(cmdContextT *context, const utlCmdRecordT *)
{
    switchTrunkT *trunk = portsTrunk_f(context);
    if (trunk == nullptr)
        return 0;
    if (trunk->numPorts >= switchTrunkMaxPortsGet()) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_FULL, "trunk group", "ports");
        return 0;
    }
    if (trunk->qosPolicy != NO_POLICY && switchTrunkPortsOnOneInstance(&switchCmd_g.portMap, trunk) == 0) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_ONE_INSTANCE);
        return 0;
    }
    const bool fit = switchCmdEachPort([context, trunk](absPortNumT port, const switchPortT *record) {
        if (!speedCapable_f(port, trunk->speed)) {
            switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_TRUNK_SPEED_PORTS);
            return false;
        }
        if (record->switchInstPt != nullptr && record->switchInstPt->boardType == BOARD_10GE) {
            switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_10GE_PORT);
            return false;
        }
        return true;
    });
    if (!fit || switchTrunkCheckPorts(&switchCmd_g.portMap, context->handle, &trunk->memberMap, trunk->numPorts,
                                      trunk->speed, trunk->name) == 0)
        return 0;
    lacpHandover_f(context);
    if (switchTrunkAddPorts(&switchCmd_g.portMap, trunk) == 0) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_FAILED);
        return 0;
    }
    switchCmdSuccess(context);
    return 1;
}

int32_t switchCmdDeleteTrunk(cmdContextT *context, const utlCmdRecordT *)
{
    switchTrunkT *trunk = portsTrunk_f(context);
    if (trunk == nullptr)
        return 0;
    switchPortMapT ports{};
    if (switchCmd_g.allPorts != 0) {
        switchPortMapCopy(&trunk->memberMap, &ports);
    } else {
        const bool members = switchCmdEachPort([context, trunk](absPortNumT, const switchPortT *record) {
            if (record->trunkMember != 0 && strcasecmp(record->trunkName, trunk->name) == 0)
                return true;
            switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_NOT_MEMBER, record->displayNum);
            return false;
        });
        if (!members)
            return 0;
        switchPortMapCopy(&switchCmd_g.portMap, &ports);
    }
    // A ring port's trunk changes only with the ring.
    if (zoltApiTrunkHasRingPort(trunk) != 0) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_RING_TRUNK);
        return 0;
    }
    switchTrunkDeletePorts(&ports, trunk);
    if (trunk->hwMemberCount == 0) {
        for (switchInstanceT *&instance : trunk->hwInstances)
            instance = nullptr;
    }
    switchCmdSuccess(context);
    return 1;
}

int32_t switchCmdDestroyTrunk(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    switchTrunkT *trunk = changeable_f(context);
    if (trunk == nullptr)
        return 0;
    if (trunk->numPorts != 0) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_NOT_EMPTY);
        return 0;
    }
    switchTrunkListRemove(trunk->name);
    switchTrunkDestroy(trunk);
    switchCmdSuccess(context);
    return 1;
}

int32_t switchCmdShowTrunk(cmdContextT *context, const utlCmdRecordT *)
{
    const switchTrunkT *named = nullptr;
    if (switchCmdValued(SWITCH_P_TRUNK)) {
        named = switchTrunkFindByName(name_f());
        if (named == nullptr) {
            switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_NOT_EXIST, "TRUNK");
            return 0;
        }
    }
    const utlPrintHandleT handle = handle_f(context);
    utlPrint(handle, "\r\n Switch Trunk Groups\r\n%r\r\n", '-', RULE);
    if (named != nullptr) {
        switchTrunkShow(named, context->handle);
    } else if (switchTrunkList_g == nullptr || utlListCountGet(switchTrunkList_g) == 0) {
        utlPrint(handle, " No trunk groups configured\r\n");
    } else {
        utlListIterT walk{};
        utlListIterInit(&walk, switchTrunkList_g);
        bool first = true;
        while (utlListIterValid(&walk)) {
            const auto *trunk = reinterpret_cast<const switchTrunkT *>(utlListIterNext(&walk));
            if (trunk == nullptr)
                continue;
            if (!first)
                utlPrint(handle, "\r\n");
            first = false;
            switchTrunkShow(trunk, context->handle);
        }
    }
    utlPrint(handle, "%r\r\n", '-', RULE);
    return 1;
}
