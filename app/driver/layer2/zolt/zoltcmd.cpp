// The handlers of CREATE, DESTROY, PURGE, ADD and DELETE ZOLT. Each first
// asks for security-officer rights, prints one numbered message for its
// outcome and changes nothing when it refuses.
#include "user.h"
#include "utlstr.h"
#include "vlan.h"
#include "zoltcmdint.h"

namespace {

// The domains of the list, in list order, into out; their number.
uint32_t listed_f(zoltDomainT **out)
{
    uint32_t count = 0;
    utlListIterT iterator{};
    utlListIterInit(&iterator, zoltDomainList_f);
    while (utlListIterValid(&iterator) && count < ZOLT_DOMAINS)
        out[count++] = reinterpret_cast<zoltDomainT *>(utlListIterNext(&iterator));
    return count;
}

void unlist_f(zoltDomainT *domain)
{
    utlListFindRemove(zoltDomainList_f, reinterpret_cast<uintptr_t>(domain->name));
}

// The hello time must be at most half the failover time; which of the two
// the message blames depends on which one the line gave.
bool timesAgree_f(const cmdContextT *context, const zoltCmdParamsT *params)
{
    if (zoltCmdValue(params, ZOLT_ITEM_HELLOTIME) * 2 <= zoltCmdValue(params, ZOLT_ITEM_FAILOVERTIME))
        return true;
    if (zoltCmdSeen(params, ZOLT_ITEM_HELLOTIME))
        zoltCmdError(context, ZOLT_CMSG_RELATION, "HELLOTIME", "less than or equal to half", "FAILOVERTIME");
    else
        zoltCmdError(context, ZOLT_CMSG_RELATION, "FAILOVERTIME", "at least twice", "HELLOTIME");
    return false;
}

// A transit node takes no ring port and no times.
bool transitItemsRefused_f(const cmdContextT *context, const zoltCmdParamsT *params)
{
    const struct {
        uint32_t item;
        const char *name;
    } masterOnly[] = {{ZOLT_ITEM_PORT, "PRIMARYPORT"},
                      {ZOLT_ITEM_HELLOTIME, "HELLOTIME"},
                      {ZOLT_ITEM_FAILOVERTIME, "FAILOVERTIME"},
                      {ZOLT_ITEM_RINGFLAPTIME, "RINGFLAPTIME"}};
    for (const auto &entry : masterOnly)
        if (zoltCmdSeen(params, entry.item)) {
            zoltCmdError(context, ZOLT_MSG_NOT_FOR_TRANSIT, entry.name);
            return true;
        }
    return false;
}

int32_t create_f(cmdContextT *context, const zoltCmdParamsT *params)
{
    if (!zoltCmdSeen(params, ZOLT_ITEM_VLAN))
        return zoltCmdError(context, ZOLT_MSG_REQUIRED, "CONTROLVLAN");
    if (zoltDomainFind(params->name) != nullptr)
        return zoltCmdError(context, ZOLT_MSG_EXISTS);
    if (utlStringCaseCompare(params->name, "ALL") == 0)
        return zoltCmdError(context, ZOLT_MSG_NAME_ALL);
    if (utlListCountGet(zoltDomainList_f) >= ZOLT_DOMAINS)
        return zoltCmdError(context, ZOLT_MSG_DOMAINS_FULL);
    const bool master = zoltCmdValue(params, ZOLT_ITEM_MODE) == ZOLT_MODE_MASTER;
    if (!master && transitItemsRefused_f(context, params))
        return 0;
    if (master && !zoltCmdSeen(params, ZOLT_ITEM_PORT))
        return zoltCmdError(context, ZOLT_MSG_REQUIRED, "PRIMARYPORT");
    zoltCmdRoundedReport(context, params);
    if (!timesAgree_f(context, params))
        return 0;
    if (utlStringCaseCompare(params->vlanName, "ALL") == 0)
        return zoltCmdError(context, ZOLT_MSG_NO_VLAN);
    if (zoltCtrlVlanCheck(params->vid, context->handle) == 0)
        return 0;
    absPortNumT ports[2] = {};
    if (zoltRingPortsFind(params->vid, master ? &params->ports : nullptr, ports, context->handle) == 0)
        return 0;
    if (zoltRingPortsCheck(context->handle, ports[0], ports[1]) == 0)
        return 0;
    zoltDomainT *domain =
        master ? zoltDomainCreate(params->name, ZOLT_MODE_MASTER, params->vid, ports[0], ports[1],
                                  zoltCmdValue(params, ZOLT_ITEM_HELLOTIME),
                                  zoltCmdValue(params, ZOLT_ITEM_FAILOVERTIME),
                                  zoltCmdValue(params, ZOLT_ITEM_RINGFLAPTIME),
                                  static_cast<uint8_t>(zoltCmdValue(params, ZOLT_ITEM_TRAP)))
               : zoltDomainCreate(params->name, ZOLT_MODE_TRANSIT, params->vid, ports[0], ports[1], 0, 0, 0,
                                  static_cast<uint8_t>(zoltCmdValue(params, ZOLT_ITEM_TRAP)));
    zoltIngressFilterSet(domain, context->handle);
    utlListAppendTail(zoltDomainList_f, reinterpret_cast<uintptr_t>(domain));
    return zoltCmdSuccess(context);
}

// A domain may go only without data VLANs and while disabled.
bool destroyable_f(const cmdContextT *context, const zoltDomainT *domain)
{
    if (utlListCountGet(domain->dataVlans) != 0) {
        zoltCmdError(context, ZOLT_MSG_HAS_DATA_VLANS, domain->name);
        return false;
    }
    if (domain->enabled != 0) {
        zoltCmdError(context, ZOLT_MSG_STILL_ENABLED, domain->name);
        return false;
    }
    return true;
}

int32_t destroy_f(cmdContextT *context, const zoltCmdParamsT *params)
{
    zoltDomainT *domains[ZOLT_DOMAINS];
    const uint32_t count = zoltCmdDomains(context, params, domains);
    if (count == 0)
        return 0;
    for (uint32_t i = 0; i < count; ++i)
        if (!destroyable_f(context, domains[i]))
            return 0;
    for (uint32_t i = 0; i < count; ++i) {
        unlist_f(domains[i]);
        zoltDomainDestroy(domains[i], 0, context->handle);
    }
    return zoltCmdSuccess(context);
}

int32_t purge_f(cmdContextT *context)
{
    for (;;) {
        zoltDomainT *domain = reinterpret_cast<zoltDomainT *>(utlListGetFirst(zoltDomainList_f));
        if (domain == nullptr)
            break;
        // Disabled before it leaves the list, so that a refusal keeps it listed.
        if (domain->enabled != 0 && zoltDomainDisable(domain, context->handle) == 0)
            return 0;
        unlist_f(domain);
        zoltDomainDestroy(domain, 1, context->handle);
    }
    return zoltCmdSuccess(context);
}

// True when the two domains have a ring port (a trunk as all its members) in common.
bool shareRingPort_f(const zoltDomainT *a, const zoltDomainT *b)
{
    switchPortMapT first{};
    switchPortMapT second{};
    switchPortMapT both{};
    zoltRingPortMapGet(a->ringPort[0], a->ringPort[1], &first);
    zoltRingPortMapGet(b->ringPort[0], b->ringPort[1], &second);
    switchPortMapAnd(&both, &first, &second);
    return switchPortMapIsEmpty(&both) == 0;
}

bool dataVlanElsewhereShared_f(const zoltDomainT *domain, const zoltCmdParamsT *params)
{
    zoltDomainT *domains[ZOLT_DOMAINS];
    const uint32_t count = listed_f(domains);
    for (uint32_t i = 0; i < count; ++i)
        if (domains[i] != domain && zoltDataVlanFind(domains[i], params->vlanName, params->vid) != nullptr &&
            shareRingPort_f(domain, domains[i]))
            return true;
    return false;
}

int32_t add_f(cmdContextT *context, const zoltCmdParamsT *params)
{
    if (zoltCmdSeen(params, ZOLT_ITEM_VLAN) && utlStringCaseCompare(params->vlanName, "ALL") == 0)
        return zoltCmdError(context, ZOLT_MSG_NO_VLAN);
    if (!zoltCmdSeen(params, ZOLT_ITEM_VLAN))
        return zoltCmdError(context, ZOLT_CMSG_MISSING);
    zoltDomainT *domain = zoltDomainFind(params->name);
    if (domain == nullptr)
        return zoltCmdError(context, ZOLT_MSG_NO_DOMAIN);
    vlanKeyT key{};
    key.vid = params->vid;
    utlStrNCpy(key.name, params->vlanName, sizeof key.name - 1);
    if (vlanIsStatic(&key) == 0)
        return zoltCmdError(context, ZOLT_MSG_DYNAMIC_VLAN, params->vlanName);
    if (utlListCountGet(domain->dataVlans) >= ZOLT_DATA_VLANS)
        return zoltCmdError(context, ZOLT_MSG_DATA_VLANS_FULL);
    if (zoltApiIsControlVlan(params->vid) != 0)
        return zoltCmdError(context, ZOLT_MSG_IS_CONTROL_VLAN);
    if (zoltDataVlanFind(domain, params->vlanName, params->vid) != nullptr)
        return zoltCmdError(context, ZOLT_MSG_IS_OWN_DATA_VLAN);
    if (dataVlanElsewhereShared_f(domain, params))
        return zoltCmdError(context, ZOLT_MSG_SHARED_RING_PORT);
    zoltDataVlanAdd(domain, &key);
    return zoltCmdSuccess(context);
}

int32_t delete_f(cmdContextT *context, const zoltCmdParamsT *params)
{
    if (!zoltCmdSeen(params, ZOLT_ITEM_VLAN))
        return zoltCmdError(context, ZOLT_CMSG_MISSING);
    zoltDomainT *domain = zoltDomainFind(params->name);
    if (domain == nullptr)
        return zoltCmdError(context, ZOLT_MSG_NO_DOMAIN);
    if (utlStringCaseCompare(params->vlanName, "ALL") == 0) {
        while (zoltDataVlanT *record = reinterpret_cast<zoltDataVlanT *>(utlListGetFirst(domain->dataVlans)))
            zoltDataVlanDelete(domain, record);
        return zoltCmdSuccess(context);
    }
    zoltDataVlanT *record = zoltDataVlanFind(domain, params->vlanName, params->vid);
    if (record == nullptr)
        return zoltCmdError(context, ZOLT_MSG_NOT_DATA_VLAN);
    zoltDataVlanDelete(domain, record);
    return zoltCmdSuccess(context);
}

}  // namespace

uint32_t zoltCmdDomains(const cmdContextT *context, const zoltCmdParamsT *params, zoltDomainT **out)
{
    if (zoltCmdAllNamed(params)) {
        const uint32_t count = listed_f(out);
        if (count == 0)
            zoltCmdInfo(context, ZOLT_MSG_NO_DOMAINS);
        return count;
    }
    out[0] = zoltDomainFind(params->name);
    if (out[0] == nullptr) {
        zoltCmdError(context, ZOLT_MSG_NO_DOMAIN);
        return 0;
    }
    return 1;
}

int32_t zoltCmdCreate(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    return create_f(context, zoltCmdParams(context));
}

int32_t zoltCmdDestroy(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    return destroy_f(context, zoltCmdParams(context));
}

int32_t zoltCmdPurge(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    return purge_f(context);
}

int32_t zoltCmdAddDataVlan(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    return add_f(context, zoltCmdParams(context));
}

int32_t zoltCmdDeleteDataVlan(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    return delete_f(context, zoltCmdParams(context));
}
