// SET SWITCH PORT: speed and duplex, master/slave mode and polarity,
// acceptable frames, description, learn limit and port security, the MAC
// thrash timeout, port mirroring, broadcast limit, loopback and VLAN status
// traps. Every check over the whole list runs before any port changes.
#include <cstring>

#include "swicmd.h"
#include "swiportlink.h"
#include "swiportop.h"
#include "swiportrate.h"
#include "swiportvlan.h"
#include "swiprim.h"
#include "swmxmirror.h"
#include "swmxthrashport.h"
#include "user.h"
#include "utlmsg.h"
#include "vlan.h"

namespace {

constexpr uint32_t MSG_ROUNDED = 80;
constexpr uint32_t MSG_DEPRECATED_USE = 107;
constexpr uint32_t MSG_CANNOT_WHILE = 114;
constexpr uint32_t MSG_DEPRECATED = 117;
constexpr uint32_t MSG_FAILED = 288;
constexpr uint32_t MSG_NOT_UNTAGGED = 290;
constexpr uint32_t MSG_MORE_NEEDED = 295;
constexpr uint32_t MSG_TRUNK_SPEED = 296;
constexpr uint32_t MSG_MIRROR_PORT = 302;
constexpr uint32_t MSG_MIRRORED_PORTS = 300;
constexpr uint32_t MSG_LEARNING_OFF = 313;
constexpr uint32_t MSG_AUTO_AT_SPEED = 319;
constexpr uint32_t MSG_MIRROR_LEARN = 373;
constexpr uint32_t MSG_10GE_PORT = 383;
constexpr uint32_t MSG_AUTO_MDI_MODE = 392;
constexpr uint32_t MSG_MDI_FIXED = 395;
constexpr uint32_t MSG_LOOPBACK = 400;
constexpr uint32_t MSG_MIRROR_MAX = 405;
constexpr uint32_t BOARD_10GE = 216;
constexpr uint32_t MIRROR_LIMIT = 8;
constexpr uint32_t MIRRORED_PORTS_WARN = 4;
constexpr uint32_t THRASH_LEARN_DISABLE = 1;
constexpr uint32_t BC_STEP = 100;
constexpr uint32_t NO_CHANGE = 0xFFFFFFFF;
constexpr uint32_t TICKS_PER_SECOND = 10;
constexpr uint32_t ACCEPTABLE_ALL = 1;

// The parameters that make a SET SWITCH PORT command do something.
constexpr uint8_t SETTINGS[] = {
    SWITCH_P_SPEED,         SWITCH_P_MODE,          SWITCH_P_POLARITY,         SWITCH_P_ACCEPTABLE,
    SWITCH_P_DESCRIPTION,   SWITCH_P_LEARNLIMIT,    SWITCH_P_RELEARN,          SWITCH_P_INTRUSIONACTION,
    SWITCH_P_PORT_THRASHLIMIT, SWITCH_P_THRASHREFILL, SWITCH_P_THRASHACTION, SWITCH_P_THRASHTIMEOUT,
    SWITCH_P_PORT_MIRROR, SWITCH_P_INFILTERING,
    SWITCH_P_VLANSTATUSTRAP, SWITCH_P_LOOPBACK,     SWITCH_P_BCLIMIT,       SWITCH_P_EGRESSLIMIT,
    SWITCH_P_MULTICASTMODE,
};

// The SPEED keyword's value split into its parts.
struct speedT {
    uint32_t autoneg;
    uint32_t speedClass;  // 0 any, SWITCH_SPEED_*
    uint32_t duplex;      // 0 any, 1 half, 2 full
    uint32_t autoAtSpeed;
};
constexpr uint32_t DUPLEX_HALF = 1;
constexpr uint32_t DUPLEX_FULL = 2;

speedT speedDecode_f(uint32_t value)
{
    speedT speed{};
    speed.autoAtSpeed = (value & SWITCH_CMD_SPEED_AUTO_AT) != 0 ? 1 : 0;
    speed.autoneg = value == 0 || speed.autoAtSpeed != 0 ? 1 : 0;
    speed.speedClass = (value & SWITCH_CMD_SPEED_10) != 0     ? SWITCH_SPEED_10
                       : (value & SWITCH_CMD_SPEED_100) != 0  ? SWITCH_SPEED_100
                       : (value & SWITCH_CMD_SPEED_1000) != 0 ? SWITCH_SPEED_1000
                                                   : 0;
    if (value != 0)
        speed.duplex = (value & SWITCH_CMD_SPEED_EITHER_DUPLEX) != 0 ? 0
                       : (value & SWITCH_CMD_SPEED_FULL) != 0        ? DUPLEX_FULL
                                                                     : DUPLEX_HALF;
    return speed;
}

bool anySetting_f()
{
    for (const uint8_t id : SETTINGS) {
        if (switchCmdValued(id))
            return true;
    }
    return false;
}

uint32_t value_f(uint32_t id) { return switchCmd_g.value[id]; }

// The speed, mode and polarity requests: the port layer tests each port;
// the ports that will autonegotiate at the requested speed are collected.
bool speedCheck_f(const cmdContextT *context, switchPortMapT *autoAtSpeed)
{
    if (!switchCmdValued(SWITCH_P_SPEED) && !switchCmdValued(SWITCH_P_MODE) && !switchCmdValued(SWITCH_P_POLARITY))
        return true;
    const speedT speed = speedDecode_f(value_f(SWITCH_P_SPEED));
    const bool speedGiven = switchCmdValued(SWITCH_P_SPEED);
    return switchCmdEachPort([&](absPortNumT port, const switchPortT *record) {
        const uint32_t mode = switchCmdValued(SWITCH_P_MODE) ? value_f(SWITCH_P_MODE) : 0;
        const uint32_t mdi = switchCmdValued(SWITCH_P_POLARITY) ? value_f(SWITCH_P_POLARITY) : 0;
        if (switchPortCheckSpeedModeRequest(port, context->handle, speedGiven ? speed.autoneg : record->autoneg,
                                            speedGiven ? speed.speedClass : record->cfgSpeed,
                                            speedGiven ? speed.duplex : record->cfgDuplex, mode,
                                            speedGiven ? speed.autoAtSpeed : record->autonegAtSpeed, mdi) == 0)
            return false;
        if (speedGiven && speed.autoAtSpeed != 0)
            switchPortMapAddPort(autoAtSpeed, port);
        if (speedGiven && record->trunkMember != 0)
            switchCmdMsg(context, UTL_MSG_SEVERITY_INFO, MSG_TRUNK_SPEED, record->displayNum);
        return true;
    });
}

// Ingress and egress mirroring may hold at most 8 ports each.
bool mirrorCheck_f(const cmdContextT *context)
{
    const uint32_t direction = value_f(SWITCH_P_PORT_MIRROR);
    uint32_t ingress = 0;
    uint32_t egress = 0;
    bool counted = false;
    const bool ok = switchCmdEachPort([&](absPortNumT port, const switchPortT *record) {
        if (record->switchInstPt != nullptr && record->switchInstPt->mirrorPort == port) {
            switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_MIRROR_PORT, record->displayNum);
            return false;
        }
        if (!counted) {
            swmxMirrorIngressPortCount(record, &ingress);
            swmxMirrorEgressPortCount(record, &egress);
            counted = true;
        }
        if ((direction & SWITCH_MIRROR_RX) != 0 && (record->mirroring & SWITCH_MIRROR_RX) == 0)
            ++ingress;
        if ((direction & SWITCH_MIRROR_TX) != 0 && (record->mirroring & SWITCH_MIRROR_TX) == 0)
            ++egress;
        return true;
    });
    if (!ok)
        return false;
    if (ingress > MIRROR_LIMIT || egress > MIRROR_LIMIT) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_MIRROR_MAX);
        return false;
    }
    return true;
}

// The checks over the whole list; false after the refusal's message.
bool listCheck_f(const cmdContextT *context, switchPortMapT *autoAtSpeed)
{
    if (switchCmdValued(SWITCH_P_INFILTERING) && value_f(SWITCH_P_INFILTERING) == 0 &&
        !switchCmdEachPort([context](absPortNumT port, const switchPortT *) {
            return switchPortIngressFilterCanDisable(port, context->handle, 0) != 0;
        }))
        return false;
    if (!speedCheck_f(context, autoAtSpeed))
        return false;
    if (switchCmdValued(SWITCH_P_ACCEPTABLE) && value_f(SWITCH_P_ACCEPTABLE) == ACCEPTABLE_ALL &&
        !switchCmdEachPort([context](absPortNumT port, const switchPortT *record) {
            uint32_t vid = 0;
            if (vlanGetPortUntaggedVid(port, &vid) != 0)
                return true;
            switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_NOT_UNTAGGED, record->displayNum);
            return false;
        }))
        return false;
    if (switchCmdValued(SWITCH_P_PORT_MIRROR) && !mirrorCheck_f(context))
        return false;
    if (switchCmdValued(SWITCH_P_LEARNLIMIT) && value_f(SWITCH_P_LEARNLIMIT) != 0 &&
        switchSettings_g.learningEnabled == 0)
        switchCmdMsg(context, UTL_MSG_SEVERITY_INFO, MSG_LEARNING_OFF);
    // THRASHTIMEOUT=NONE needs a thrash action other than LEARNDISABLE: the one given, else each port's.
    const bool actionGiven = switchCmdValued(SWITCH_P_THRASHACTION);
    if (switchCmdValued(SWITCH_P_THRASHTIMEOUT) && value_f(SWITCH_P_THRASHTIMEOUT) == 0 &&
        (actionGiven ? value_f(SWITCH_P_THRASHACTION) == THRASH_LEARN_DISABLE
                     : !switchCmdEachPort([](absPortNumT, const switchPortT *record) {
                           return record->thrashAction[0] != THRASH_LEARN_DISABLE;
                       }))) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_CANNOT_WHILE, "The THRASHTIMEOUT parameter", "set to NONE",
                     "THRASHACTION is LEARNDISABLE");
        return false;
    }
    if (!anySetting_f()) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_MORE_NEEDED);
        return false;
    }
    return true;
}

// A forced speed below gigabit on a fixed port takes automatic MDI/MDI-X
// off (mdiOff set for message 395); autonegotiation puts it back.
bool speedApply_f(absPortNumT port, switchPortT *record, const switchPortMapT &autoAtSpeed, bool *mdiOff)
{
    const speedT speed = speedDecode_f(value_f(SWITCH_P_SPEED));
    const bool collected = switchPortMapIsMember(&autoAtSpeed, port) != 0;
    record->autoneg = collected ? 1 : speed.autoneg;
    record->autonegAtSpeed = collected ? 1 : speed.autoAtSpeed;
    const bool plainAutoneg = speed.autoneg != 0 && speed.autoAtSpeed == 0;
    record->cfgSpeed = plainAutoneg ? 0 : speed.speedClass;
    record->cfgDuplex = plainAutoneg ? 0 : speed.duplex;
    if (record->trunkMember == 0 && record->gbicPort == 0 && speed.speedClass < SWITCH_SPEED_1000 &&
        (record->capability & SWITCH_CMD_CAP_AUTO_MDI) != 0) {
        const bool autoMdiOn = switchPortIsAutoMdiOff(port) == 0;
        if (speed.autoneg == 0 && autoMdiOn) {
            if (switchPortSetAutoMdi(port, 0, 0) == 0)
                return false;
            *mdiOff = true;
        } else if (speed.autoneg != 0 && !autoMdiOn) {
            switchPortSetAutoMdi(port, 1, 0);
        }
    }
    switchPortSetSpeedMode(port, record->autoneg, record->cfgSpeed, record->cfgDuplex, record->autonegAtSpeed);
    switchPortIfSpeedUpdate(record);
    // The chips take a new mode with the link up: a port that is out of
    // service stays so, its link as its LINK mode says (a boot script sets
    // speeds after it disabled ports).
    switchInstanceT *instance = record->switchInstPt;
    if (record->enabled == 0 && instance != nullptr && instance->rtn.portSetOperation != nullptr)
        instance->rtn.portSetOperation(instance, record, 0);
    return true;
}

// One port's settings in the order they are made; false stops the command.
bool portApply_f(const cmdContextT *context, absPortNumT port, switchPortT *record,
                 const switchPortMapT &autoAtSpeed, bool *mdiOff, bool *egressRounded)
{
    const switchInstanceT *instance = record->switchInstPt;
    if (switchCmdValued(SWITCH_P_LEARNLIMIT) && value_f(SWITCH_P_LEARNLIMIT) != 0 && instance != nullptr &&
        instance->mirrorPort == port) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_MIRROR_LEARN, record->displayNum);
        return false;
    }
    if (switchCmdValued(SWITCH_P_ACCEPTABLE))
        switchPortSetAcceptable(port, value_f(SWITCH_P_ACCEPTABLE), context->handle);
    if (switchCmdGiven(SWITCH_P_DESCRIPTION))
        std::strncpy(record->description, switchCmd_g.description, sizeof record->description - 1);
    if (switchCmdValued(SWITCH_P_LEARNLIMIT))
        switchPortSetLearnLimit(port, value_f(SWITCH_P_LEARNLIMIT));
    if (switchCmdValued(SWITCH_P_RELEARN))
        switchPortSetRelearn(port, value_f(SWITCH_P_RELEARN));
    if (switchCmdValued(SWITCH_P_INFILTERING))
        switchPortSetIngressFilter(port, value_f(SWITCH_P_INFILTERING), 0, 1);
    if (switchCmdValued(SWITCH_P_INTRUSIONACTION))
        switchPortSetIntrusionAction(port, value_f(SWITCH_P_INTRUSIONACTION));
    if (switchCmdValued(SWITCH_P_THRASHACTION) &&
        swmxPortThrashActionSet(record, value_f(SWITCH_P_THRASHACTION), context->handle) == 0) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_FAILED);
        return false;
    }
    if (switchCmdValued(SWITCH_P_THRASHTIMEOUT)) {
        record->thrashTimeout = value_f(SWITCH_P_THRASHTIMEOUT);
        utlTimerStop(&record->thrashTimer);
        if (record->thrashTimeout != 0 && swmxPortThrashDisabledGet(record) != 0) {
            utlTimerTimeoutSet(&record->thrashTimer, record->thrashTimeout * TICKS_PER_SECOND);
            utlTimerStart(&record->thrashTimer);
        }
    }
    if (switchCmdValued(SWITCH_P_EGRESSLIMIT)) {
        if (switchPortSetEgressLimit(port, value_f(SWITCH_P_EGRESSLIMIT)) == 0) {
            switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_FAILED);
            return false;
        }
        if (record->egressRateLimit != value_f(SWITCH_P_EGRESSLIMIT))
            *egressRounded = true;
    }
    if (switchCmdValued(SWITCH_P_PORT_MIRROR)) {
        if (instance != nullptr && instance->boardType == BOARD_10GE) {
            if (value_f(SWITCH_P_PORT_MIRROR) != 0)
                switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_10GE_PORT);
            return false;
        }
        switchPortSetMirroring(port, value_f(SWITCH_P_PORT_MIRROR));
    }
    if (switchCmdValued(SWITCH_P_MULTICASTMODE))
        switchPortSetMulticastMode(port, value_f(SWITCH_P_MULTICASTMODE));
    if (switchCmdValued(SWITCH_P_MODE)) {
        record->masterSlave = value_f(SWITCH_P_MODE);
        switchPortSetMasterSlave(port, record->masterSlave);
    }
    if (switchCmdValued(SWITCH_P_POLARITY)) {
        if (switchPortIsAutoMdiOff(port) == 0) {
            switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_AUTO_MDI_MODE);
            return false;
        }
        if (switchPortSetMdiPolarity(port, value_f(SWITCH_P_POLARITY)) == 0)
            return false;
    }
    if (switchCmdValued(SWITCH_P_SPEED) && !speedApply_f(port, record, autoAtSpeed, mdiOff))
        return false;
    if (switchCmdValued(SWITCH_P_LOOPBACK) && switchPortSetLoopback(port, value_f(SWITCH_P_LOOPBACK)) < 0) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_FAILED);
        return false;
    }
    if (switchCmdValued(SWITCH_P_VLANSTATUSTRAP))
        record->vlanStatusTrap = static_cast<uint8_t>(value_f(SWITCH_P_VLANSTATUSTRAP));
    return true;
}

// The broadcast limit, raised to the next multiple of 100, on the listed
// ports of each instance; false when an instance refused.
bool bcLimit_f(const cmdContextT *context)
{
    const uint32_t asked = value_f(SWITCH_P_BCLIMIT);
    const uint32_t limit = (asked + BC_STEP - 1) / BC_STEP * BC_STEP;
    for (switchInstanceT *instance : switchInstTable_g) {
        if (instance == nullptr || instance->rtn.bcscRateLimitsSetAll == nullptr ||
            switchPortMapInstanceHasPorts(instance->index, &switchCmd_g.portMap) == 0)
            continue;
        const uint32_t pair[2] = {switchCmd_g.portMap.word[2 * instance->index],
                                  switchCmd_g.portMap.word[2 * instance->index + 1]};
        const int32_t result = instance->rtn.bcscRateLimitsSetAll(instance, pair, limit, NO_CHANGE, NO_CHANGE, 0);
        if (result != 0)
            switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_FAILED);
        if (result < 0)
            return false;
    }
    if (limit != asked)
        switchCmdMsg(context, UTL_MSG_SEVERITY_INFO, MSG_ROUNDED, "BCLIMIT", limit);
    return true;
}

// Message 319 for the ports that autonegotiate at the requested speed.
void autoAtSpeedReport_f(const cmdContextT *context, const switchPortMapT &collected)
{
    const uint32_t count = switchPortMapCountPorts(&collected);
    if (count == 0)
        return;
    if (switchPortMapEqual(&collected, &switchCmd_g.portMap) != 0) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_INFO, MSG_AUTO_AT_SPEED,
                     switchPortMapCountPorts(&switchCmd_g.portMap) > 1 ? "Specified ports have" : "Specified port has",
                     "", "");
        return;
    }
    char list[SWITCH_PORT_STRING_LIMIT];
    switchMakePortString(&collected, list, sizeof list);
    switchCmdMsg(context, UTL_MSG_SEVERITY_INFO, MSG_AUTO_AT_SPEED, "Port ", list, count > 1 ? " have" : " has");
}

}  // namespace

int32_t switchCmdSetPort(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    switchPortMapT autoAtSpeed{};
    if (!listCheck_f(context, &autoAtSpeed))
        return 0;
    bool mdiOff = false;
    bool egressRounded = false;
    uint32_t egressLimit = 0;
    if (!switchCmdEachPort([&](absPortNumT port, switchPortT *record) {
            if (!portApply_f(context, port, record, autoAtSpeed, &mdiOff, &egressRounded))
                return false;
            egressLimit = record->egressRateLimit;
            return true;
        }))
        return 0;
    // A rounded egress limit is reported; the settings after it are still made.
    if (egressRounded)
        switchCmdMsg(context, UTL_MSG_SEVERITY_INFO, MSG_ROUNDED, "EGRESSLIMIT", egressLimit);
    if (switchCmdValued(SWITCH_P_PORT_THRASHLIMIT))
        switchCmdMsg(context, UTL_MSG_SEVERITY_WARNING, MSG_DEPRECATED_USE, "SET SWITCH PORT THRASHLIMIT",
                     "SET SWITCH THRASHLIMIT");
    if (switchCmdValued(SWITCH_P_THRASHREFILL))
        switchCmdMsg(context, UTL_MSG_SEVERITY_WARNING, MSG_DEPRECATED, "THRASHREFILL");
    if (switchCmdValued(SWITCH_P_BCLIMIT) && !bcLimit_f(context))
        return 0;
    if (switchCmdValued(SWITCH_P_PORT_MIRROR) && switchCmdMirroredPortCount() >= MIRRORED_PORTS_WARN)
        switchCmdMsg(context, UTL_MSG_SEVERITY_WARNING, MSG_MIRRORED_PORTS);
    if (switchCmdValued(SWITCH_P_LOOPBACK))
        switchCmdMsg(context, UTL_MSG_SEVERITY_INFO, MSG_LOOPBACK);
    if (mdiOff)
        switchCmdMsg(context, UTL_MSG_SEVERITY_INFO, MSG_MDI_FIXED);
    autoAtSpeedReport_f(context, autoAtSpeed);
    switchCmdSuccess(context);
    return 1;
}
