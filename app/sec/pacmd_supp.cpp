// SET PORTAUTH PORT SUPPLICANTMAC: settings kept for one supplicant MAC
// of a multi-supplicant port, and how they reach its attached record; the
// questions about authenticated supplicants the port commands ask.
#include "pacmdint.h"
#include "pamacint.h"
#include "vlan.h"

namespace {

// The settings a supplicant MAC may keep: the parameter, its slot in the record.
struct cfgSlotT {
    uint8_t id;
    uint8_t slot;
};
constexpr cfgSlotT CFG_SLOTS_f[] = {
    {PA_P_CONTROL, PA_CFG_CONTROL},
    {PA_P_QUIETPERIOD, PA_CFG_QUIET_PERIOD},
    {PA_P_TXPERIOD, PA_CFG_TX_PERIOD},
    {PA_P_SUPPTIMEOUT, PA_CFG_SUPP_TIMEOUT},
    {PA_P_SERVERTIMEOUT, PA_CFG_SERVER_TIMEOUT},
    {PA_P_MAXREQ, PA_CFG_MAX_REQ},
    {PA_P_REAUTHPERIOD, PA_CFG_REAUTH_PERIOD},
    {PA_P_REAUTHENABLED, PA_CFG_REAUTH_ENABLED},
    {PA_P_REAUTHMAX, PA_CFG_REAUTH_MAX},
    {PA_P_VLANASSIGNMENT, PA_CFG_VLAN_ASSIGNMENT},
    {PA_P_SECUREVLAN, PA_CFG_SECURE_VLAN},
    {PA_P_MIBRESET, PA_CFG_MIB_RESET},
    {PA_P_TRAP, PA_CFG_TRAP},
};

bool anySetting_f(const paCmdParamsT *block)
{
    for (const cfgSlotT &entry : CFG_SLOTS_f) {
        if (paCmdGiven(block, entry.id))
            return true;
    }
    return false;
}

uint32_t *field_f(paAttachedSuppT *attached, uint32_t slot)
{
    uint32_t *const fields[PA_CFG_VALUES] = {
        &attached->portControl,  &attached->quietPeriod,    &attached->txPeriod,    &attached->suppTimeout,
        &attached->serverTimeout, &attached->maxReq,        &attached->reAuthPeriod, &attached->reAuthEnabled,
        &attached->reAuthMax,    &attached->vlanAssignment, &attached->secureVlan,  &attached->mibReset,
        &attached->trap,
    };
    return fields[slot];
}

bool assignOn_f(const paCmdParamsT *block)
{
    return paCmdGiven(block, PA_P_VLANASSIGNMENT) && paCmdValue(block, PA_P_VLANASSIGNMENT) != PA_OFF;
}

bool supplicantCheck_f(const cmdContextT *context, const paCmdParamsT *block, uint32_t ifIndex, const paPortT *port,
                       uint32_t *added)
{
    if (port == nullptr) {
        paCmdError(context, PA_CMN_BAD_RANGE, "PORT");
        return false;
    }
    if (port->role == PA_ROLE_NONE) {
        if (block->allGiven != 0)
            return true;
        paCmdError(context, PA_CMN_NONE_CONFIGURED, "PORT");
        return false;
    }
    if (port->role == PA_ROLE_SUPPLICANT) {
        paCmdError(context, PA_CMN_NONE_CONFIGURED, "Multi port mode");
        return false;
    }
    if (port->mode != PA_MODE_MULTI) {
        paCmdError(context, PA_CMN_NOT_FOUND, "Multi authenticator port");
        return false;
    }
    absPortNumT switchPort = 0;
    if (paCmdIsSwitchPort(ifIndex, &switchPort)) {
        if (assignOn_f(block) && port->vlanAssignEnabledByPa == 0 &&
            vlanAssignPortCheckEnable(switchPort, context->handle) == 0)
            return false;
    } else {
        for (const uint8_t id : {PA_P_VLANASSIGNMENT, PA_P_SECUREVLAN}) {
            if (paCmdGiven(block, id)) {
                paCmdError(context, PA_MSG_VLAN_PORTS_ONLY, id == PA_P_VLANASSIGNMENT ? "VLANASSIGNMENT" : "SECUREVLAN");
                return false;
            }
        }
    }
    if (paAttachedSuppFind(ifIndex, block->suppMac) == nullptr) {
        if (paCmdGiven(block, PA_P_DEFAULT)) {
            paCmdError(context, PA_MSG_NOT_SPECIFIED, "SUPPLICANTMAC");
            return false;
        }
        ++*added;
    }
    return true;
}

bool anyAuthorised_f(const paPortT *port)
{
    bool authorised = false;
    paCmdEachAttached(port, [&](paAttachedSuppT *attached) {
        authorised = authorised || attached->portStatus == PA_STATUS_AUTHORISED;
    });
    return authorised;
}

// Port authentication gives VLAN port assignment back when nothing on the
// port needs it.
void assignRelease_f(paPortT *port, absPortNumT switchPort)
{
    if (port->vlanAssignEnabledByPa == 0 || port->vlanAssignment != PA_OFF || paPortSuppVpaCount(port) != 0 ||
        anyAuthorised_f(port))
        return;
    vlanAssignPortDisable(switchPort);
    port->vlanAssignEnabledByPa = 0;
}

// A command's settings onto the supplicant and, with their set marks, into its configuration.
void paramsApply_f(const paCmdParamsT *block, paAttachedSuppT *attached, paSuppMacCfgT *config)
{
    const uint32_t control = attached->portControl;
    paSuppParamsApplyAttached(attached, block);
    for (const cfgSlotT &entry : CFG_SLOTS_f) {
        if (!paCmdGiven(block, entry.id))
            continue;
        config->value[entry.slot] = paCmdValue(block, entry.id);
        config->set[entry.slot] = 1;
    }
    if (!paCmdGiven(block, PA_P_CONTROL) && attached->configuredControl == PA_CONTROL_NEVER_SET) {
        attached->configuredControl = control;
        config->value[PA_CFG_CONTROL] = control;
    }
}

void supplicantApply_f(const paCmdParamsT *block, paPortT *port)
{
    absPortNumT switchPort = 0;
    const bool isSwitch = paCmdIsSwitchPort(port->ifIndex, &switchPort);
    paAttachedSuppT *attached = paAttachedSuppFind(port->ifIndex, block->suppMac);
    if (paCmdGiven(block, PA_P_DEFAULT)) {
        if (paSuppMacCfgT *config = paSuppMacCfgFind(port->ifIndex, block->suppMac); config != nullptr)
            paSuppMacCfgDestroy(config);
        if (paCmdAttachedAuthenticated(attached)) {
            paSuppCopyPortSettings(port, attached);
            paAttachedSuppMachinesRun(port, attached);
        } else {
            paAttachedSuppDestroy(attached);
        }
        if (isSwitch)
            assignRelease_f(port, switchPort);
        return;
    }
    if (attached == nullptr) {
        attached = paAttachedSuppCreate(port->ifIndex, block->suppMac);
        if (attached == nullptr)
            return;
    }
    paSuppMacCfgT *config = paSuppMacCfgFind(port->ifIndex, block->suppMac);
    if (config == nullptr)
        config = paSuppMacCfgCreate(port->ifEntry, block->suppMac, port->portNumber);
    paSuppCopyPortSettings(port, attached);
    if (config != nullptr) {
        paramsApply_f(block, attached, config);
        paSuppMacCfgApply(config, attached);
    }
    if (isSwitch && assignOn_f(block) && port->vlanAssignEnabledByPa == 0) {
        vlanAssignPortEnable(switchPort);
        port->vlanAssignEnabledByPa = 1;
    } else if (isSwitch && paCmdGiven(block, PA_P_VLANASSIGNMENT) && !assignOn_f(block)) {
        assignRelease_f(port, switchPort);
    }
    paAttachedSuppMachinesRun(port, attached);
}

}  // namespace

bool paCmdPortAuthenticated(const paPortT *port)
{
    return port->authPaeState == PA_AUTH_PAE_AUTHENTICATED;
}

bool paCmdAttachedAuthenticated(const paAttachedSuppT *attached)
{
    return attached != nullptr && attached->authPaeState == PA_AUTH_PAE_AUTHENTICATED;
}

bool paCmdAnyAttachedAuthenticated(const paPortT *port)
{
    bool any = false;
    paCmdEachAttached(port, [&](paAttachedSuppT *attached) { any = any || paCmdAttachedAuthenticated(attached); });
    return any;
}

bool paCmdPortHasSuppConfig(uint32_t ifIndex)
{
    for (const paSuppMacCfgT *config = paSuppMacCfgNext(nullptr); config != nullptr; config = paSuppMacCfgNext(config)) {
        if (config->ifIndex == ifIndex)
            return true;
    }
    return false;
}

void paCmdSuppConfigsRemove(uint32_t ifIndex)
{
    paSuppMacCfgT *config = paSuppMacCfgNext(nullptr);
    while (config != nullptr) {
        paSuppMacCfgT *next = paSuppMacCfgNext(config);
        if (config->ifIndex == ifIndex)
            paSuppMacCfgDestroy(config);
        config = next;
    }
}

void paSuppCopyPortSettings(const paPortT *port, paAttachedSuppT *attached)
{
    attached->portControl = port->configuredControl;
    attached->maxReq = port->maxReq;
    attached->mode = port->mode;
    attached->quietPeriod = port->quietPeriod;
    attached->reAuthEnabled = port->reAuthEnabled;
    attached->reAuthMax = port->reAuthMax;
    attached->reAuthPeriod = port->reAuthPeriod;
    attached->serverTimeout = port->serverTimeout;
    attached->suppTimeout = port->suppTimeout;
    attached->role = port->role;
    attached->txPeriod = port->txPeriod;
    attached->mibReset = port->mibReset;
    attached->trap = port->trap;
    attached->secureVlan = port->secureVlan;
    attached->vlanAssignment = port->vlanAssignment;
}

void paSuppMacCfgApply(const paSuppMacCfgT *config, paAttachedSuppT *attached)
{
    for (uint32_t slot = 0; slot < PA_CFG_VALUES; ++slot) {
        if (config->set[slot] != 0)
            *field_f(attached, slot) = config->value[slot];
    }
}

uint32_t paCmdSetPortSupplicant(cmdContextT *context, paCmdParamsT *block)
{
    if (paCmdMacBased(block))
        return pamacCmdSetSupplicant(context, block);
    const bool byDefault = paCmdGiven(block, PA_P_DEFAULT);
    if (byDefault && anySetting_f(block)) {
        paCmdError(context, PA_MSG_COMBINATION);
        return 0;
    }
    if (!paCmdGiven(block, PA_P_SUPPLICANTMAC) || (!byDefault && !anySetting_f(block))) {
        paCmdError(context, PA_CMN_MISSING);
        return 0;
    }
    uint32_t added = 0;
    if (!paCmdEachPort(block, [&](uint32_t ifIndex, paPortT *port) {
            return supplicantCheck_f(context, block, ifIndex, port, &added);
        }))
        return 0;
    if (paModule_g.attachedSuppCount + added > PA_ATTACHED_SUPP_MAX) {
        paCmdMsg(context->handle, UTL_MSG_SEVERITY_ERROR, PA_MSG_SUPPLICANTS_MAX, "802.1X", PA_ATTACHED_SUPP_MAX);
        return 0;
    }
    if (!paCmdPortRequired(context, block))
        return 0;
    if (block->checkOnly != 0)
        return 1;
    bool created = true;
    paCmdEachPort(block, [&](uint32_t, paPortT *port) {
        if (port->role == PA_ROLE_NONE)
            return true;
        const bool known = paAttachedSuppFind(port->ifIndex, block->suppMac) != nullptr;
        supplicantApply_f(block, port);
        created = known || byDefault || paAttachedSuppFind(port->ifIndex, block->suppMac) != nullptr;
        return created;
    });
    if (!created) {
        paCmdError(context, PA_CMN_INTERNAL);
        return 0;
    }
    paCmdSuccess(context);
    return 1;
}
