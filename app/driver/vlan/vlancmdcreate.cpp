// CREATE VLAN (plain, or with a first protocol or subnet rule) and DESTROY
// VLAN, with the checks of a new VLAN's name and VID and of a VLAN about to go.
#include <cctype>
#include <cstring>

#include "user.h"
#include "utlmsg.h"
#include "utlstr.h"
#include "vlancmdint.h"
#include "vlancmdparam.h"
#include "zolt.h"

namespace {

// The number after "VLAN" in a name such as "vlan12", or false when the
// rest is not a number of 1 to 10 digits.
bool nameNumber_f(const char *name, uint32_t *number)
{
    const size_t length = std::strlen(name);
    if (length <= 4 || utlStrNCaseCmp(name, "VLAN", 4) != 0 || length - 4 > 10)
        return false;
    uint64_t value = 0;
    for (size_t i = 4; i < length; ++i) {
        if (std::isdigit(static_cast<unsigned char>(name[i])) == 0)
            return false;
        value = value * 10 + static_cast<uint32_t>(name[i] - '0');
    }
    *number = value > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(value);
    return true;
}

// The GARP protocol (802.2 SAP 0x42) attaches to every VLAN and goes with
// it: only the Bridge module's attachment of it counts as a user.
bool isUser_f(const vlanAttachmentT *slot)
{
    constexpr uint32_t BRIDGE_MODULE_ID = 27;
    constexpr uint8_t GARP_SAP = 0x42;
    const char *garp = vlanProtocolDisplayName(0, VLAN_ENCAP_SAP, &GARP_SAP);
    return slot->moduleId == BRIDGE_MODULE_ID || slot->displayName == nullptr || garp == nullptr ||
           std::strcmp(slot->displayName, garp) != 0;
}

bool hasRules_f(const vlanRecordT *vlan)
{
    return vlan->protocolRules != nullptr || vlan->subnetRules != nullptr || vlan->macRules != nullptr ||
           vlan->limitedProtocolRules != nullptr;
}

}  // namespace

uint32_t vlanCmdCreateCheck(const vlanKeyT *key, uint32_t refuseGarpNames, uint32_t print, uint32_t out)
{
    if (key->vid > VLAN_VID_MAX) {
        vlanMsg(out, UTL_MSG_SEVERITY_ERROR, VLAN_MSG_VALUE_HIGH, "VID", VLAN_VID_MAX);
        return 0;
    }
    uint32_t number = 0;
    uint32_t message = 0;
    const char *text = nullptr;
    if (vlanListFind(key) != nullptr) {
        message = VLAN_MSG_EXISTS;
    } else if (utlStringCaseCompare(key->name, "ALL") == 0 || utlStringCaseCompare(key->name, "ANY") == 0) {
        message = VLAN_MSG_BAD_NAME;
        text = utlStringCaseCompare(key->name, "ALL") == 0 ? "ALL" : "ANY";
    } else if (vlanListCount() >= switchVlanGetMaxNumVlans()) {
        message = VLAN_MSG_MAX_VLANS;
    } else if (nameNumber_f(key->name, &number) && number != key->vid) {
        if (print != 0)
            vlanMsg(out, UTL_MSG_SEVERITY_ERROR, VLAN_MSG_NAME_NUMBER, number, key->name);
        return 0;
    } else if (refuseGarpNames != 0 && std::strlen(key->name) >= 4 &&
               (utlStrNCaseCmp(key->name, "gmrp", 4) == 0 || utlStrNCaseCmp(key->name, "gvrp", 4) == 0)) {
        message = VLAN_MSG_GARP_NAME;
        text = utlStrNCaseCmp(key->name, "gmrp", 4) == 0 ? "\"gmrp\"" : "\"gvrp\"";
    }
    if (message == 0)
        return 1;
    if (print != 0)
        vlanMsg(out, UTL_MSG_SEVERITY_ERROR, message, text);
    return 0;
}

uint32_t vlanCmdDestroyCheck(const vlanRecordT *vlan, uint32_t print, uint32_t out)
{
    uint32_t message = 0;
    const char *kind = nullptr;
    if (switchPortMapIsEmpty(&vlan->untaggedPorts) == 0) {
        switchPortMapT configured = vlan->untaggedPorts;
        vlanAssignPortConfiguredMap(vlan->vid, &configured);
        message = VLAN_MSG_HAS_PORTS;
        kind = switchPortMapIsEmpty(&configured) == 0 ? "untagged" : "dynamically assigned";
    } else if (switchPortMapIsEmpty(&vlan->taggedPorts) == 0) {
        message = VLAN_MSG_HAS_PORTS;
        kind = "tagged";
    } else if (hasRules_f(vlan)) {
        message = VLAN_MSG_RULES_LEFT;
    } else {
        for (const vlanAttachmentT *slot : vlan->protocolSlots) {
            if (slot != nullptr && isUser_f(slot))
                message = VLAN_MSG_USERS;
        }
    }
    if (message == 0 && zoltApiIsDataVlan(vlan->vid) != 0) {
        if (print != 0)
            vlanMsg(out, UTL_MSG_SEVERITY_ERROR, VLAN_MSG_RING_DATA, vlan->vid);
        return 0;
    }
    if (message == 0)
        return 1;
    if (print != 0)
        vlanMsg(out, UTL_MSG_SEVERITY_ERROR, message, vlan->name, kind);
    return 0;
}

int32_t vlanCmdCreate(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const uint32_t out = vlanCmdOut(context);
    const vlanKeyT &key = vlanCmdParams_g.key;
    if (!vlanCmdGiven(VLAN_PAR_VLAN) || !vlanCmdGiven(VLAN_PAR_VID)) {
        vlanMsg(out, UTL_MSG_SEVERITY_ERROR, VLAN_CMSG_REQUIRED, vlanCmdGiven(VLAN_PAR_VLAN) ? "VID" : "VLAN");
        return 0;
    }
    // A rule's value is checked before the VLAN exists; once the VLAN is
    // made, a refused rule leaves it in place.
    const bool rule = vlanCmdRuleGiven();
    if (rule && (vlanCmdRulePairCheck(out, false) == 0 || vlanCmdRuleValueCheck(out) == 0))
        return 0;
    if (vlanCmdCreateCheck(&key, 1, 1, out) == 0)
        return 0;
    int32_t status = 0;
    vlanRecordT *vlan = vlanCreate(&key, 1, VLAN_TYPE_MULTIPLE, &status);
    if (vlan == nullptr) {
        vlanMsg(out, UTL_MSG_SEVERITY_ERROR, VLAN_MSG_NOT_CREATED,
                status == VLAN_ERR_HW_REFUSED ? "- no space in FDB for VLAN\r\nentry" : "");
        return 0;
    }
    vlanListAdd(vlan);
    if (vlanCmdGiven(VLAN_PAR_PRIVATE))
        vlan->isPrivate = 1;
    if (vlanCmdGiven(VLAN_PAR_NESTED))
        vlan->isNested = 1;
    return rule ? vlanCmdAddRule(context, vlan) : vlanCmdSuccess(context);
}

int32_t vlanCmdDestroy(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const uint32_t out = vlanCmdOut(context);
    const vlanKeyT &key = vlanCmdParams_g.key;
    const bool all = utlStringCaseCompare(key.name, "ALL") == 0;
    if (!all && (utlStringCaseCompare(key.name, "default") == 0 || key.vid == VLAN_DEFAULT_VID)) {
        vlanMsg(out, UTL_MSG_SEVERITY_ERROR, VLAN_MSG_DEFAULT, "destroy");
        return 0;
    }
    if (!all) {
        vlanRecordT *vlan = vlanListFind(&key);
        if (vlan == nullptr) {
            vlanMsg(out, UTL_MSG_SEVERITY_ERROR, VLAN_MSG_NO_VLAN);
            return 0;
        }
        if (vlan->isStatic == 0) {
            vlanMsg(out, UTL_MSG_SEVERITY_ERROR, VLAN_MSG_GARP_VLAN);
            return 0;
        }
        if (vlanCmdDestroyCheck(vlan, 1, out) == 0)
            return 0;
        const vlanKeyT own = vlanKeyOf(vlan);
        vlanListFindRemove(&own);
        vlanDestroy(vlan);
        return vlanCmdSuccess(context);
    }
    if (vlanListCount() <= 1) {
        vlanMsg(out, UTL_MSG_SEVERITY_INFO, VLAN_MSG_NONE_TO_DESTROY);
        return 0;
    }
    // Every static VLAN must pass before any goes.
    for (const vlanRecordT *vlan = vlanListFirst(); vlan != nullptr; vlan = vlan->listNext) {
        if (vlan->vid != VLAN_DEFAULT_VID && vlan->isStatic != 0 && vlanCmdDestroyCheck(vlan, 1, out) == 0)
            return 0;
    }
    vlanRecordT *vlan = vlanListFirst();
    while (vlan != nullptr) {
        vlanRecordT *next = vlan->listNext;
        if (vlan->vid != VLAN_DEFAULT_VID && vlan->isStatic != 0) {
            const vlanKeyT own = vlanKeyOf(vlan);
            vlanListFindRemove(&own);
            vlanDestroy(vlan);
        }
        vlan = next;
    }
    return vlanCmdSuccess(context);
}
