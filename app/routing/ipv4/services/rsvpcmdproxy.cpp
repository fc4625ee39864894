// The proxy agent's commands: CREATE, SET, DESTROY and RESET RSVP PROXY,
// and the PROXY forms of ENABLE and DISABLE RSVP, with the checks of each
// in their order. The agent keeps the entries; these fill them.
#include <algorithm>

#include "rsvpcmd.h"

namespace {

constexpr uint32_t MASK_ALL_f = 0xFFFFFFFF;

bool required_f(const cmdContextT *context, const rsvpCmdParamsT *params, uint32_t number, const char *name)
{
    if (rsvpCmdGiven(params, number))
        return true;
    rsvpCmdMessage(context, RSVP_CMSG_REQUIRED, name);
    return false;
}

// TYPE=... needs each of `needed` and takes none of `refused`.
struct typeRulesT {
    const char *type;
    uint8_t needed[3];
    const char *neededNames[3];
    uint8_t refused[3];
    const char *refusedText;
};
constexpr uint8_t NONE_f = RSVP_CMD_SLOTS;
constexpr typeRulesT PATH_RULES_f{"TYPE=PATH",
                                  {RSVP_P_PATH, RSVP_P_TSPEC, NONE_f},
                                  {"PATH", "TSPEC", nullptr},
                                  {RSVP_P_STYLE, RSVP_P_FLOWSPEC, NONE_f},
                                  "TYPE=PATH and STYLE and/or FLOWSPEC"};
constexpr typeRulesT RESV_RULES_f{"TYPE=RESV",
                                  {RSVP_P_INTERFACE, RSVP_P_STYLE, RSVP_P_FLOWSPEC},
                                  {"INTERFACE", "STYLE", "FLOWSPEC"},
                                  {RSVP_P_PATH, RSVP_P_TSPEC, RSVP_P_TIMEOUT},
                                  "TYPE=RESV and PATH, TSPEC and TIMEOUT"};

bool typeRulesKept_f(const cmdContextT *context, const rsvpCmdParamsT *params, const typeRulesT &rules)
{
    for (uint32_t k = 0; k < 3; ++k) {
        if (rules.needed[k] != NONE_f && !rsvpCmdGiven(params, rules.needed[k])) {
            rsvpCmdMessage(context, RSVP_CMSG_NEEDS, rules.type, rules.neededNames[k]);
            return false;
        }
    }
    for (uint8_t number : rules.refused) {
        if (number != NONE_f && rsvpCmdGiven(params, number)) {
            rsvpCmdMessage(context, RSVP_CMSG_EXCLUSIVE, rules.refusedText);
            return false;
        }
    }
    return true;
}

// The given parameters over the entry's values (SET), or over the
// defaults (CREATE).
void valuesApply_f(const rsvpCmdParamsT *params, rsvpProxyEntryT *entry)
{
    if (rsvpCmdGiven(params, RSVP_P_SESSION)) {
        entry->sessionProtocol = static_cast<uint8_t>(params->session.protocol);
        entry->sessionAddress = params->session.address;
        entry->sessionPortLow = static_cast<uint16_t>(params->session.portLow);
        entry->sessionPortHigh = static_cast<uint16_t>(params->session.portHigh);
    }
    if (rsvpCmdGiven(params, RSVP_P_SMASK))
        entry->sessionMask = params->sessionMask;
    if (rsvpCmdGiven(params, RSVP_P_PATH)) {
        entry->senderAddress = params->sender.address;
        entry->senderPortLow = static_cast<uint16_t>(params->sender.portLow);
        entry->senderPortHigh = static_cast<uint16_t>(params->sender.portHigh);
    }
    if (rsvpCmdGiven(params, RSVP_P_PMASK))
        entry->senderMask = params->senderMask;
    if (rsvpCmdGiven(params, RSVP_P_TSPEC))
        for (uint32_t k = 0; k < 5; ++k)
            entry->tspec[k] = params->tspec.values[k];
    if (rsvpCmdGiven(params, RSVP_P_TIMEOUT))
        entry->timeout = params->timeout;
    if (rsvpCmdGiven(params, RSVP_P_FLOWSPEC)) {
        entry->flowService = static_cast<uint8_t>(params->flowspec.service);
        for (uint32_t k = 0; k < 5; ++k)
            entry->flowspec[k] = params->flowspec.values[k];
    }
}

// A new entry of the line's values: 1, or 0 after "Invalid interface" for
// a RESV entry on DYNAMIC, which is no interface a receiver sits behind.
bool entryFill_f(const cmdContextT *context, const rsvpCmdParamsT *params, rsvpProxyEntryT *entry)
{
    *entry = rsvpProxyEntryT{};
    std::copy(params->proxy, params->proxy + sizeof entry->name, entry->name);
    entry->type = params->type;
    entry->sessionMask = MASK_ALL_f;
    entry->senderMask = MASK_ALL_f;
    entry->timeout = RSVP_PROXY_TIMEOUT_DEFAULT;
    if (params->type == RSVP_PROXY_TYPE_RESV) {
        if (!rsvpCmdValued(params, RSVP_P_INTERFACE) || params->interface.mibIfIndex == RSVP_IF_DYNAMIC) {
            rsvpCmdMessage(context, RSVP_CMSG_INVALID_INTERFACE);
            return false;
        }
        entry->ifId = params->interface.ifId;
        entry->logicalNumber = params->interface.logical;
        entry->ifCode = rsvpIfCode(params->interface.ipIntIndex, params->interface.logical, 0);
        entry->style = static_cast<uint8_t>(params->style);
    }
    valuesApply_f(params, entry);
    return true;
}

// The entry PROXY named, or nullptr after message 59 when PROXY is missing.
rsvpProxyEntryT *named_f(const cmdContextT *context, const rsvpCmdParamsT *params)
{
    if (!required_f(context, params, RSVP_P_PROXY, "PROXY"))
        return nullptr;
    return params->entry;
}

}  // namespace

int32_t rsvpCmdCreate(cmdContextT *context, const utlCmdRecordT *)
{
    const rsvpCmdParamsT *params = rsvpCmdParams(context);
    if (!required_f(context, params, RSVP_P_PROXY, "PROXY") || !required_f(context, params, RSVP_P_TYPE, "TYPE") ||
        !required_f(context, params, RSVP_P_SESSION, "SESSION"))
        return 0;
    const typeRulesT &rules = params->type == RSVP_PROXY_TYPE_PATH ? PATH_RULES_f : RESV_RULES_f;
    if (!typeRulesKept_f(context, params, rules))
        return 0;
    if (rsvpProxyEntryFind(params->proxy) != nullptr) {
        rsvpCmdMessage(context, RSVP_CMSG_EXISTS, RSVP_TEXT_PROXY_ENTRY);
        return 0;
    }
    rsvpProxyEntryT entry;
    if (!entryFill_f(context, params, &entry))
        return 0;
    switch (rsvpProxyEntryCreate(&entry)) {
    case 0: return rsvpCmdDone(context);
    case 1: rsvpCmdMessage(context, RSVP_CMSG_EXISTS, RSVP_TEXT_PROXY_ENTRY); return 0;
    default: rsvpCmdMessage(context, RSVP_CMSG_INTERNAL); return 0;
    }
}

int32_t rsvpCmdProxySet(cmdContextT *context, const rsvpCmdParamsT *params)
{
    rsvpProxyEntryT *entry = named_f(context, params);
    if (entry == nullptr)
        return 0;
    const bool pathParams = rsvpCmdGiven(params, RSVP_P_PATH) || rsvpCmdGiven(params, RSVP_P_TSPEC) ||
                            rsvpCmdGiven(params, RSVP_P_TIMEOUT);
    if (entry->type == RSVP_PROXY_TYPE_RESV && pathParams) {
        rsvpCmdMessage(context, RSVP_MSG_PROXY_TYPE, "PATH, TSPEC and TIMEOUT", "RESV");
        return 0;
    }
    if (entry->type == RSVP_PROXY_TYPE_PATH && rsvpCmdGiven(params, RSVP_P_FLOWSPEC)) {
        rsvpCmdMessage(context, RSVP_MSG_PROXY_TYPE, "FLOWSPEC", "PATH");
        return 0;
    }
    rsvpProxyEntryT values = *entry;
    valuesApply_f(params, &values);
    rsvpProxyEntryUpdate(entry, &values);
    return rsvpCmdDone(context);
}

int32_t rsvpCmdProxyEnable(cmdContextT *context, const rsvpCmdParamsT *params, uint32_t on)
{
    if (params->entry == nullptr) {
        if (on != 0)
            rsvpProxyEnable();
        else
            rsvpProxyDisable();
    } else if (on != 0) {
        rsvpProxyEntryEnable(params->entry);
    } else {
        rsvpProxyEntryDisable(params->entry);
    }
    return rsvpCmdDone(context);
}

int32_t rsvpCmdDestroy(cmdContextT *context, const utlCmdRecordT *)
{
    const rsvpCmdParamsT *params = rsvpCmdParams(context);
    rsvpProxyEntryT *entry = named_f(context, params);
    if (entry == nullptr)
        return 0;
    rsvpProxyEntryDestroy(entry);
    return rsvpCmdDone(context);
}

int32_t rsvpCmdReset(cmdContextT *context, const utlCmdRecordT *)
{
    const rsvpCmdParamsT *params = rsvpCmdParams(context);
    if (!required_f(context, params, RSVP_P_PROXY, "PROXY"))
        return 0;
    rsvpProxyReset(params->entry != nullptr ? params->entry->name : nullptr);
    return rsvpCmdDone(context);
}
