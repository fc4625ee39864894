// The commands that act on the switch chips themselves: the hash modes, the
// built-in self test, register writes and displays, the reset of every
// counter, the device configuration display and the chip table displays.
#include "swicmd.h"
#include "swiportop.h"
#include "swmxdevcmd.h"
#include "swmxmain.h"
#include "user.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t MSG_REQUIRED = 59;
constexpr uint32_t MSG_UNAVAILABLE = 79;
constexpr uint32_t MSG_NOT_EXIST = 259;
constexpr uint32_t MSG_NEED_INSTANCE = 314;
constexpr uint32_t MSG_NOT_SUPPORTED = 402;
constexpr uint32_t HASH_L2 = 1;
constexpr uint32_t HASH_ENABLE = SWMX_HASH_ENABLE;
constexpr uint32_t HASH_DISABLE = 1;
constexpr uint32_t PORT_RESET_KIND = 3;
// The hash layers in the order they are set: the HASH bit and the chips' mode.
struct hashLayerT {
    uint32_t bit;
    uint32_t mode;
};
constexpr hashLayerT HASH_LAYERS[] = {{1, SWMX_HASH_L2}, {2, SWMX_HASH_L3}, {4, SWMX_HASH_L4}};

utlPrintHandleT handle_f(const cmdContextT *context) { return static_cast<utlPrintHandleT>(context->handle); }

int32_t hash_f(cmdContextT *context, uint32_t operation)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    if (!switchCmdValued(SWITCH_P_HASH)) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_REQUIRED, "HASH");
        return 0;
    }
    const uint32_t layers = switchCmd_g.value[SWITCH_P_HASH];
    if (operation == HASH_DISABLE && (layers & HASH_L2) != 0) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_UNAVAILABLE, "Disabling L2 Hashing is");
        return 0;
    }
    for (const hashLayerT &layer : HASH_LAYERS) {
        if ((layers & layer.bit) == 0)
            continue;
        for (switchInstanceT *instance : switchInstTable_g) {
            if (instance != nullptr && instance->rtn.deviceSetHashMode != nullptr)
                instance->rtn.deviceSetHashMode(instance, operation, layer.mode);
        }
    }
    switchCmdSuccess(context);
    return 1;
}

// INSTANCE, when given, must name an instance: false after message 259.
bool instanceGivenValid_f(const cmdContextT *context)
{
    if (switchCmdValued(SWITCH_P_INSTANCE) && !switchCmdInstanceValid(switchCmd_g.value[SWITCH_P_INSTANCE])) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_NOT_EXIST, "INSTANCE");
        return false;
    }
    return true;
}

// The instances a register command acts on, in index order: the one
// INSTANCE names, else all.
template <typename actionT>
uint32_t eachRegisterInstance_f(const cmdContextT *context, actionT action)
{
    uint32_t done = 0;
    for (uint32_t index = 0; index < SWITCH_INST_MAX; ++index) {
        switchInstanceT *instance = switchInstTable_g[index];
        if (instance == nullptr)
            continue;
        if (switchCmdValued(SWITCH_P_INSTANCE) && switchCmd_g.value[SWITCH_P_INSTANCE] != index)
            continue;
        if (instance->chipKind != SWITCH_CHIP_KIND_6) {
            switchCmdMsg(context, UTL_MSG_SEVERITY_INFO, MSG_NOT_SUPPORTED, "REGISTER COMMAND");
            continue;
        }
        done |= action(instance);
    }
    return done;
}

}  // namespace

int32_t switchCmdEnableHash(cmdContextT *context, const utlCmdRecordT *) { return hash_f(context, HASH_ENABLE); }

int32_t switchCmdDisableHash(cmdContextT *context, const utlCmdRecordT *) { return hash_f(context, HASH_DISABLE); }

int32_t switchCmdEnableBist(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    if (!switchCmdValued(SWITCH_P_INSTANCE) && switchCmdInstanceCount() > 1) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_NEED_INSTANCE, "INSTANCE");
        return 0;
    }
    if (!instanceGivenValid_f(context))
        return 0;
    switchInstanceT *instance = switchInstTable_g[switchCmd_g.value[SWITCH_P_INSTANCE]];
    if (instance != nullptr && instance->rtn.deviceActivateBist != nullptr)
        instance->rtn.deviceActivateBist(instance, switchCmdGiven(SWITCH_P_FULL) ? 1 : 0);
    return 1;
}

int32_t switchCmdSetRegister(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    if (!instanceGivenValid_f(context))
        return 0;
    const char *missing = !switchCmdValued(SWITCH_P_REGISTER)                                 ? "REGISTER"
                          : !switchCmdValued(SWITCH_P_REGVALUE)                               ? "REGVALUE"
                          : !switchCmdValued(SWITCH_P_INSTANCE) && switchCmdInstanceCount() > 1 ? "INSTANCE"
                                                                                              : nullptr;
    if (missing != nullptr) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_REQUIRED, missing);
        return 0;
    }
    const uint32_t value = switchCmd_g.value[SWITCH_P_REGVALUE];
    const uint32_t written = eachRegisterInstance_f(context, [context, value](switchInstanceT *instance) {
        return swmxRegisterAccess(context->handle, instance, switchCmd_g.registerName, value, SWMX_REGISTER_SET);
    });
    if (written != 0)
        switchCmdSuccess(context);
    return written != 0 ? 1 : 0;
}

int32_t switchCmdShowRegister(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    if (!instanceGivenValid_f(context))
        return 0;
    if (!switchCmdValued(SWITCH_P_INSTANCE) && switchCmdInstanceCount() > 1) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_REQUIRED, "INSTANCE");
        return 0;
    }
    const uint32_t shown = eachRegisterInstance_f(context, [context](switchInstanceT *instance) {
        return swmxRegisterAccess(context->handle, instance, switchCmd_g.registerName, 0, SWMX_REGISTER_SHOW);
    });
    return shown != 0 ? 1 : 0;
}

int32_t switchCmdReset(cmdContextT *context, const utlCmdRecordT *)
{
    for (switchInstanceT *instance : switchInstTable_g) {
        if (instance != nullptr && instance->rtn.deviceResetCounters != nullptr)
            instance->rtn.deviceResetCounters(instance);
    }
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0)
        switchPortReset(port, PORT_RESET_KIND);
    switchCmdSuccess(context);
    return 1;
}

int32_t switchCmdShow(cmdContextT *context, const utlCmdRecordT *)
{
    switchInstanceT *instance = switchInstTable_g[0];
    if (instance != nullptr && instance->rtn.deviceShowConfig != nullptr)
        instance->rtn.deviceShowConfig(instance, context->handle);
    return 1;
}

int32_t switchCmdShowTable(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    // Below SWITCH_INST_MAX only: the dormant table lies right behind the active one.
    const uint32_t index = switchCmd_g.value[SWITCH_P_INSTANCE];
    if (!switchCmdInstanceValid(index)) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_NOT_EXIST, "INSTANCE");
        return 0;
    }
    switchInstanceT *instance = switchInstTable_g[index];
    if (instance->chipKind == SWITCH_CHIP_KIND_6)
        swmxShowSwitchTable(handle_f(context), instance, switchCmd_g.value[SWITCH_P_TABLE],
                            switchCmd_g.value[SWITCH_P_ENTRY], switchCmd_g.value[SWITCH_P_NUMBER],
                            switchCmd_g.value[SWITCH_P_INTMEMORY]);
    return 1;
}

int32_t switchCmdShowSwTable(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    if (!switchCmdValued(SWITCH_P_INSTANCE) && switchCmdInstanceCount() > 1) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_REQUIRED, "INSTANCE");
        return 0;
    }
    return instanceGivenValid_f(context) ? 1 : 0;
}

int32_t switchCmdShowBist(cmdContextT *, const utlCmdRecordT *) { return 1; }
