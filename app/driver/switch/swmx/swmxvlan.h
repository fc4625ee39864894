// The chip layer's VLAN operations: VLANs and their member ports, the
// association rules with the protocol and subnet classification entries,
// private and nested VLANs; the driver-table slots and the helpers the
// rest of the chip layer calls.
#pragma once

#include <cstdint>

#include "swmxmain.h"
#include "switrace.h"
#include "vlan.h"

// Results of the VLAN operations beyond the shared ones.
inline constexpr int32_t SWMX_ERR_PRESENT = -193;
inline constexpr int32_t SWMX_ERR_PRIVATE_EDGE = -197;
inline constexpr int32_t SWMX_ERR_NOT_FOUND = -199;
inline constexpr int32_t SWMX_ERR_NO_ROOM = -298;
inline constexpr int32_t SWMX_ERR_VLAN_KIT = -300;
inline constexpr int32_t SWMX_ERR_CLASS_FULL = -449;
inline constexpr int32_t SWMX_ERR_VLAN_STATE = -450;

inline constexpr uint32_t SWMX_MAX_VLANS = 4094;

// The VLAN layer's services these operations call, in a table so that the
// tests play the VLAN layer; the VLAN module's own by default.
struct swmxVlanLayerT {
    // Creates the VLAN's rule list of a kind (3 protocol, 4 subnet).
    void (*assocListCreate)(const vlanKeyT *key, uint32_t kind);
    // Sets the default VLAN's classification type (the layer refuses while
    // the default VLAN still holds rules).
    void (*setType)(uint32_t type);
    // The VLANs a port belongs to, into vids (4094 at most); their number.
    uint32_t (*vidsOfPort)(absPortNumT port, uint32_t *vids);
    // The VLAN's name; null when there is no such VLAN.
    const char *(*vlanName)(uint32_t vid);
    // "name (vid) " or "(vid)" into a buffer of `width` bytes.
    void (*nameFormat)(uint32_t vid, uint32_t width, char *buffer);
    // 1 when the port is in the VLAN's port map: the switch layer has not
    // taken it out of the VLAN.
    uint32_t (*portIsMember)(absPortNumT port, uint32_t vid);
};
extern swmxVlanLayerT swmxVlanLayer_g;

// The chip layer's record of one association rule in the instance's rule
// table, kept in descending sort key (subnets by prefix length, protocols
// level with /16 subnets, port-based rules last).
inline constexpr uint32_t SWMX_ENTRY_NONE = 0xFFFFFFFF;
inline constexpr uint32_t SWMX_SORT_PORT = 10;
inline constexpr uint32_t SWMX_SORT_PROTOCOL = 64;
inline constexpr uint32_t SWMX_SORT_SUBNET = 48;
struct swmxVlanAssocRuleT {
    uint32_t vid;
    uint32_t type;
    switchPortMapT portMap;  // a port-based rule's ports
    uint32_t entryIndex;     // the classification entry of a protocol or subnet rule
    uint32_t ruleIndex;
    uint32_t sortKey;
    // Protocol rules.
    uint32_t encapsulation;
    uint16_t ethType;
    std::array<uint32_t, 3> encap;
    uint32_t partnerEntry;  // the NetBIOS partner entry (0xF0F1), SWMX_ENTRY_NONE without
    // Subnet rules.
    uint32_t subnet;
    uint32_t mask;
    // A protocol or subnet rule's ports.
    switchPortMapT rulePortMap;
};

// The VLAN part of the device initialisation: an empty rule table and no
// classification entry in use; 0, or -200 when the table cannot be made.
int32_t swmxVlanDeviceInitialise(swmxDynT *dyn);

// Slots 64 to 79 and their helpers.
int32_t swmxVlanCreate(switchInstanceT *instance, const vlanKeyT *key, uint32_t type, uint32_t noLists);
int32_t swmxVlanDestroy(switchInstanceT *instance, const vlanKeyT *key, uint32_t type);
int32_t swmxVlanSetStp(switchInstanceT *instance, uint32_t vid, uint32_t stpId);
int32_t swmxVlanSetPortMap(switchInstanceT *instance, const vlanKeyT *key, const switchPortMapT *untagged,
                           const switchPortMapT *tagged);
int32_t swmxVlanPortSetTagging(switchInstanceT *instance, uint32_t vid, uint32_t word2, uint32_t word3);
int32_t swmxVlanGetMaxNumVlans(switchInstanceT *instance);
int32_t swmxVlanGetHighestVlanId(switchInstanceT *instance);
int32_t swmxVlanGetBitmaps(switchInstanceT *instance, uint32_t vid);
// The four flags a VLAN's entry hands the kit, as a new VLAN gets them.
void swmxVlanKitFlagsSet(swmxVlanEntryT *entry);

int32_t swmxVlanAddAssoc(switchInstanceT *instance, const vlanKeyT *key, const vlanAssocT *rule);
int32_t swmxVlanDeleteAssoc(switchInstanceT *instance, const vlanKeyT *key, const vlanAssocT *rule);
int32_t swmxVlanCheckAddAssoc(switchInstanceT *instance, const vlanAssocT *rule, absPortNumT port);
// The protocol value and encapsulation flags of a protocol rule (either
// output may be null): 0; 2 for another rule type; -194 no rule; -198 an
// unknown encapsulation.
int32_t swmxVlanAssocSetEthertype(const vlanAssocT *rule, uint16_t *ethType, std::array<uint32_t, 3> *encap);

int32_t swmxVlanPrivateSetPorts(switchInstanceT *instance, const switchPortMapT *privateMap,
                                const switchPortMapT *uplinkMap, uint32_t enable);
int32_t swmxVlanPrivateSetPrivatePort(const switchPortT *privatePort, const switchPortT *uplink, uint32_t enable);
int32_t swmxVlanNestedEnable(switchInstanceT *instance, uint32_t on);
int32_t swmxVlanSetEtherType(switchInstanceT *instance, uint32_t etherType);
int32_t swmxVlanAddNestedPort(switchInstanceT *instance, switchPortT *port, uint32_t role);
int32_t swmxVlanDeleteNestedPort(switchInstanceT *instance, switchPortT *port);
// Clears the port's two nested-VLAN bits of its port control register: 0,
// 1 without a record or for a port the device lacks, else the kit's status.
uint32_t swmxVlanNestedPortReset(const swmxDynT *dyn, uint32_t portOnDevice);

// The protocol and subnet steps of the rule add and delete: the add runs
// with the record already made (VID, type, rule index) and the previous
// version of the rule, if any, taken out of the table; *joined tells
// whether the new record went into the table (when not, the previous
// version stays the rule's record). The delete runs with the record taken
// out. Each answers 0 or the operation's result.
int32_t swmxVlanProtocolAdd(switchInstanceT *instance, swmxDynT *dyn, const vlanAssocT *rule,
                            swmxVlanAssocRuleT *record, const swmxVlanAssocRuleT *previous, bool *joined);
int32_t swmxVlanSubnetAdd(switchInstanceT *instance, swmxDynT *dyn, const vlanAssocT *rule,
                          swmxVlanAssocRuleT *record, const swmxVlanAssocRuleT *previous, bool *joined);
int32_t swmxVlanProtocolDelete(switchInstanceT *instance, swmxDynT *dyn, const vlanAssocT *rule,
                               const swmxVlanAssocRuleT *record);
int32_t swmxVlanSubnetDelete(switchInstanceT *instance, swmxDynT *dyn, const vlanAssocT *rule,
                             const swmxVlanAssocRuleT *record);
// The rule's port map; null without a data record or for another type.
const switchPortMapT *swmxVlanRulePortMap(const vlanAssocT *rule);
// The device's port count as the kit's record of it says (0 without one).
uint32_t swmxDevPortCount(const swmxDynT *dyn);

// Walks the device's ports in index order with their records: visit(k,
// record) answers 0 to go on or a result that ends the walk; a port
// without a record ends it with -198 after the operation's error line.
template <typename visitT>
int32_t swmxVlanDevicePortWalk(const switchInstanceT *instance, const swmxDynT *dyn, const char *operation,
                               visitT visit)
{
    const uint32_t ports = swmxDevPortCount(dyn);
    for (uint32_t k = 0; k < ports; ++k) {
        const absPortNumT port = instance->absPort[k];
        switchPortT *record = switchPortGet(port);
        if (record == nullptr) {
            switchTraceError("(%u) %s(%u) - could not find port %P", 1, operation, __LINE__,
                             switchPortGetDisplayNum(port));
            return SWITCH_ERR_BAD_CONFIG;
        }
        const int32_t result = visit(k, *record);
        if (result != SWITCH_OK)
            return result;
    }
    return SWITCH_OK;
}

// Fills the driver-table slots of the VLAN operations.
void swmxVlanSlotsFill(switchDriverFuncsT *funcs);
