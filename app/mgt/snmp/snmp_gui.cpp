// The SNMP pages' objects: the agent's settings, the communities with
// their managers and trap hosts, the counters and engine identity, and the
// rows of the SNMPv3 tables, each as a GUI object of numbered fields.
#include "snmp_gui.h"

#include <cstring>

#include "gui.h"
#include "guiobject.h"
#include "snmp_agent.h"
#include "snmp_cmd_v3.h"
#include "snmp_community.h"
#include "snmp_engine.h"
#include "snmp_names.h"
#include "snmp_stats.h"
#include "snmp_usm.h"
#include "snmp_v3.h"
#include "utldtmsg.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t MODULE_f = 59;
constexpr uint32_t POSITION_f = 69;
constexpr char BREAK_f[] = "<br>";

uint32_t len_f(const char *text)
{
    return static_cast<uint32_t>(std::strlen(text));
}

void start_f(uint32_t type)
{
    guiStartObject(MODULE_f, type);
}

// Ends a list's object and lets the page engine yield.
void endListed_f()
{
    guiEndObject();
    guiYieldCheck();
}

const char *enabled_f(uint32_t on)
{
    return on != 0 ? "Enabled" : "Disabled";
}

// The four octets of an address, most significant first.
void octets_f(uint32_t first, uint32_t address)
{
    for (uint32_t i = 0; i < 4; ++i)
        guiAddNumberByte(first + i, address >> (24 - 8 * i) & 0xFF);
}

// The addresses joined by "<br>" as one data message; nothing when the
// list is empty.
template <typename addressOfT>
void addressList_f(uint32_t field, utlListT list, addressOfT addressOf)
{
    if (utlListCountGet(list) == 0)
        return;
    utlDtmsgT *message = utlDtmsgCreate();
    if (message == nullptr)
        return;
    bool first = true;
    for (uintptr_t item = utlListGetFirst(list); item != 0; item = utlListGetNext(list)) {
        char text[16];
        utlSnprint(text, sizeof text, "%I", addressOf(item), 0u);
        if (!first)
            utlDtmsgStringPut(message, BREAK_f);
        utlDtmsgStringPut(message, text);
        first = false;
    }
    if (utlDtmsgLengthGet(message) != 0)
        guiAddField(field, utlDtmsgLengthGet(message), GUI_FIELD_DATA_MESSAGE, message, 0);
    utlDtmsgFree(message);
}

uint32_t hostOf_f(uintptr_t item)
{
    return static_cast<uint32_t>(item);
}

uint32_t managerOf_f(uintptr_t item)
{
    return reinterpret_cast<const snmpManagerT *>(item)->address;
}

void agent_f()
{
    start_f(1);
    guiAddFlag(1, snmpAgent_g.enabled != 0);
    guiAddFlag(2, snmpCounters_g.snmpEnableAuthenTraps == SNMP_AUTHEN_TRAPS_ENABLED);
    const uint32_t versions[] = {SNMP_VERSION_1, SNMP_VERSION_2C, SNMP_VERSION_3};
    for (uint32_t i = 0; i < 3; ++i) {
        char text[12] = "None";
        if (snmpSourceInterfaceIsSet(versions[i]) != 0)
            utlSnprint(text, sizeof text, "%u", snmpSourceInterfaceLocalGet(versions[i]));
        guiAddText(3 + i, text);
    }
    guiEndObject();
}

void communities_f()
{
    for (uint32_t slot = 0; slot < SNMP_COMMUNITY_SLOTS; ++slot) {
        const snmpCommunityT *community = snmpCommunityAtSlot(slot);
        if (community == nullptr)
            continue;
        start_f(2);
        guiAddText(10, community->name);
        guiAddText(11, snmpAccessName(community->access));
        guiAddText(12, enabled_f(community->status));
        guiAddText(13, enabled_f(community->traps));
        guiAddText(14, community->open != 0 ? "Yes" : "No");
        addressList_f(15, community->managers, managerOf_f);
        addressList_f(16, community->trapHosts, hostOf_f);
        endListed_f();
    }
}

// One object per address of each community's list (type 4 the SNMPv1
// trap hosts, fields 52..56; type 5 the managers, fields 47..51).
template <typename addressOfT>
void members_f(uint32_t type, uint32_t addressField, utlListT snmpCommunityT::*list, addressOfT addressOf)
{
    for (uint32_t slot = 0; slot < SNMP_COMMUNITY_SLOTS; ++slot) {
        const snmpCommunityT *community = snmpCommunityAtSlot(slot);
        if (community == nullptr)
            continue;
        const utlListT members = community->*list;
        for (uintptr_t item = utlListGetFirst(members); item != 0; item = utlListGetNext(members)) {
            const uint32_t address = addressOf(item);
            start_f(type);
            guiAddText(10, community->name);
            guiAddAddress(addressField, address);
            octets_f(addressField + 1, address);
            guiEndObject();
        }
    }
}

void counters_f()
{
    const snmpCountersT &c = snmpCounters_g;
    // Fields 20..46 in the order the pages number them.
    const uint32_t group[] = {
        c.snmpInPkts,          c.snmpOutPkts,         c.snmpInBadVersions,  c.snmpOutTooBigs,
        c.snmpInBadCommunityNames, c.snmpOutNoSuchNames, c.snmpInBadCommunityUses, c.snmpOutBadValues,
        c.snmpInASNParseErrs,  c.snmpOutGenErrs,      c.snmpInTooBigs,      c.snmpOutGetRequests,
        c.snmpInNoSuchNames,   c.snmpOutGetNexts,     c.snmpInBadValues,    c.snmpOutSetRequests,
        c.snmpInReadOnlys,     c.snmpOutGetResponses, c.snmpInGenErrs,      c.snmpOutTraps,
        c.snmpInTotalReqVars,  c.snmpInTotalSetVars,  c.snmpInGetRequests,  c.snmpInGetNexts,
        c.snmpInSetRequests,   c.snmpInGetResponses,  c.snmpInTraps,
    };
    static_assert(sizeof group / sizeof group[0] == 27);
    const uint32_t v3[] = {
        snmpUnknownSecurityModelsGet(), snmpInvalidMsgsGet(), snmpUnknownPduHandlersGet(),
        usmStats_g.unsupportedSecLevels, usmStats_g.notInTimeWindows, usmStats_g.unknownUserNames,
        usmStats_g.unknownEngineIds, usmStats_g.wrongDigests, usmStats_g.decryptionErrors,
    };
    start_f(3);
    for (uint32_t i = 0; i < 27; ++i)
        guiAddNumber(20 + i, group[i]);
    for (uint32_t i = 0; i < 9; ++i)
        guiAddNumber(57 + i, v3[i]);
    const uint8_t *id = nullptr;
    uint32_t length = 0;
    char hex[2 * SNMP_ENGINE_ID_MAX + 1] = "corrupt value";
    if (snmpEngineIdGet(&id, &length) == 0 && id != nullptr && length != 0 && length <= SNMP_ENGINE_ID_MAX)
        utlSnprint(hex, sizeof hex, "%h", reinterpret_cast<uintptr_t>(id), length);
    guiAddText(66, hex);
    guiAddNumber(67, snmpEngineBootsGet());
    guiAddNumber(68, snmpEngineTimeGet());
    guiEndObject();
}

void accessEntries_f()
{
    uint32_t position = 0;
    for (const vacmAccessT *access = vacmAccessFirst(); access != nullptr;
         access = vacmAccessNextByIndex(access->row.index, access->row.indexLength)) {
        start_f(6);
        guiAddNumber(POSITION_f, position++);
        guiAddText(70, access->groupName);
        guiAddText(71, snmpV3LevelName(access->securityLevel));
        guiAddText(72, snmpNameShown(access->readView));
        guiAddText(73, snmpNameShown(access->writeView));
        guiAddText(74, snmpNameShown(access->notifyView));
        guiAddText(75, snmpRowStatusName(access->row.status));
        endListed_f();
    }
}

void users_f()
{
    uint32_t position = 0;
    for (const usmUserT *user = usmUserFirst(); user != nullptr;
         user = usmUserNextByName(user->name, len_f(user->name))) {
        start_f(7);
        guiAddNumber(POSITION_f, position++);
        guiAddText(80, user->name);
        guiAddText(70, snmpUserGroupName(user));
        guiAddText(81, snmpAuthProtocolName(user->authProtocol));
        guiAddText(83, snmpPrivProtocolName(user->privProtocol));
        guiAddText(75, snmpRowStatusName(user->row.status));
        endListed_f();
    }
}

void viewNames_f()
{
    uint32_t position = 0;
    for (const vacmViewTreeFamilyT *family = vacmViewTreeFamilyFirst(); family != nullptr;
         family = vacmViewNextByName(family->viewName, len_f(family->viewName))) {
        start_f(8);
        guiAddNumber(POSITION_f, position++);
        guiAddText(90, family->viewName);
        endListed_f();
    }
}

void viewFamilies_f()
{
    uint32_t position = 0;
    for (const vacmViewTreeFamilyT *family = vacmViewTreeFamilyFirst(); family != nullptr;
         family = vacmViewTreeFamilyNextByIndex(family->row.index, family->row.indexLength)) {
        char subtree[SNMP_OID_TEXT_MAX];
        if (snmpOidFormat(family->subtree.subIds, family->subtree.count, subtree) != 0)
            std::strcpy(subtree, "-");
        const char *mib = snmpMibSubtreeName(&family->subtree);
        start_f(9);
        guiAddNumber(POSITION_f, position++);
        guiAddText(90, family->viewName);
        guiAddText(91, subtree);
        guiAddText(92, mib != nullptr ? mib : "-");
        guiAddText(93, snmpViewTypeName(family->type));
        guiAddText(75, snmpRowStatusName(family->row.status));
        endListed_f();
    }
}

void mibNames_f()
{
    for (uint32_t index = 0; const char *name = snmpMibNameAt(index); ++index) {
        start_f(10);
        guiAddNumber(POSITION_f, index);
        guiAddText(92, name);
        guiEndObject();
    }
}

// Field 106 is the whole UDP port, 1..65535, as a 4-octet number.
void targetAddresses_f()
{
    uint32_t position = 0;
    for (const snmpTargetAddrT *target = snmpTargetAddrFirst(); target != nullptr;
         target = snmpTargetAddrNextByName(target->name, len_f(target->name))) {
        start_f(11);
        guiAddNumber(POSITION_f, position++);
        guiAddText(100, target->name);
        if (target->tAddressLength == sizeof target->tAddress) {
            const uint32_t address = snmpTargetAddrIpGet(target);
            guiAddAddress(101, address);
            octets_f(102, address);
            guiAddNumber(106, snmpTargetAddrPortGet(target));
        } else {
            guiAddText(101, "-");
            guiAddText(106, "-");
        }
        guiAddText(107, snmpNameShown(target->paramsName));
        guiAddText(75, snmpRowStatusName(target->row.status));
        endListed_f();
    }
}

void targetParams_f()
{
    uint32_t position = 0;
    for (const snmpTargetParamsT *params = snmpTargetParamsFirst(); params != nullptr;
         params = snmpTargetParamsNextByName(params->name, len_f(params->name))) {
        start_f(12);
        guiAddNumber(POSITION_f, position++);
        guiAddText(110, params->name);
        guiAddText(71, snmpV3LevelName(params->securityLevel));
        guiAddText(80, snmpNameShown(params->securityName));
        guiAddText(75, snmpRowStatusName(params->row.status));
        endListed_f();
    }
}

void groupNames_f()
{
    uint32_t position = 0;
    for (const vacmAccessT *access = vacmAccessFirst(); access != nullptr;
         access = vacmGroupNextByName(access->groupName, len_f(access->groupName))) {
        start_f(13);
        guiAddNumber(POSITION_f, position++);
        guiAddText(70, access->groupName);
        endListed_f();
    }
}

}  // namespace

uint32_t snmpGuiObjectsGet(uint8_t type)
{
    switch (type) {
    case 1:
        agent_f();
        return 1;
    case 2:
        communities_f();
        return 1;
    case 3:
        counters_f();
        return 1;
    case 4:
        members_f(4, 52, &snmpCommunityT::trapHosts, hostOf_f);
        return 1;
    case 5:
        members_f(5, 47, &snmpCommunityT::managers, managerOf_f);
        return 1;
    case 6:
        accessEntries_f();
        return 1;
    case 7:
        users_f();
        return 1;
    case 8:
        viewNames_f();
        return 1;
    case 9:
        viewFamilies_f();
        return 1;
    case 10:
        mibNames_f();
        return 1;
    case 11:
        targetAddresses_f();
        return 1;
    case 12:
        targetParams_f();
        return 1;
    case 13:
        groupNames_f();
        return 1;
    default:
        return 0;
    }
}
