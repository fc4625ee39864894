// The VLAN module (module 89): the VLAN records and their table, the
// membership engine, the look-ups other modules read, protocol attachment,
// the receive demultiplexer behind the switch layer, transmit through it,
// and the state of each VLAN's interface.
#pragma once

#include <cstdint>

#include "swi.h"
#include "utltimer.h"

struct ifRecordT;
struct igmpSnoopVlanT;

inline constexpr uint32_t VLAN_MODULE_ID = 89;
inline constexpr uint32_t VLAN_VID_LIMIT = 4095;  // table entries 0..4094
inline constexpr uint32_t VLAN_VID_MAX = 4094;
inline constexpr uint32_t VLAN_NAME_MAX = 32;
inline constexpr uint32_t VLAN_NAME_SIZE = 36;
inline constexpr uint32_t VLAN_KEY_NAME_SIZE = VLAN_NAME_SIZE;
inline constexpr uint32_t VLAN_STP_NAME_SIZE = 16;
inline constexpr uint32_t VLAN_SLOT_COUNT = 12;
inline constexpr uint32_t VLAN_DEFAULT_VID = 1;
inline constexpr uint32_t VLAN_STP_INDEX_NONE = 257;
inline constexpr uint32_t VLAN_CONSOLE = 16;
inline constexpr uint32_t VLAN_MTU_DEFAULT = 1500;
inline constexpr uint32_t VLAN_MTU_MIN = 256;

// Status codes of the module.
inline constexpr int32_t VLAN_OK = 0;
inline constexpr int32_t VLAN_ERR_PARAMETER = -195;
inline constexpr int32_t VLAN_ERR_NO_RECORD = -198;
inline constexpr int32_t VLAN_ERR_NOT_FOUND = -199;
inline constexpr int32_t VLAN_ERR_FAILED = -200;
inline constexpr int32_t VLAN_ERR_HW_REFUSED = -300;
inline constexpr int32_t VLAN_SWITCH_REFUSED = -298;  // the switch layer's own refusal

// Classification kinds (and VLAN types; 5 is a VLAN of several kinds).
inline constexpr uint32_t VLAN_TYPE_PORT = 0;
inline constexpr uint32_t VLAN_TYPE_LIMITED_PROTOCOL = 1;
inline constexpr uint32_t VLAN_TYPE_MAC = 2;
inline constexpr uint32_t VLAN_TYPE_PROTOCOL = 3;
inline constexpr uint32_t VLAN_TYPE_SUBNET = 4;
inline constexpr uint32_t VLAN_TYPE_MULTIPLE = 5;
inline constexpr uint32_t VLAN_TYPE_COUNT = 6;

// Encapsulations of an attachment and of a protocol rule.
inline constexpr uint32_t VLAN_ENCAP_ETHII = 0;
inline constexpr uint32_t VLAN_ENCAP_SAP = 1;  // 802.2 LLC
inline constexpr uint32_t VLAN_ENCAP_SNAP = 2;
inline constexpr uint32_t VLAN_ENCAP_NETWARERAW = 3;

// The VLAN module's numbered messages the switch layers print.
inline constexpr uint32_t VLAN_MSG_PORT_ASSOCIATED = 318;  // "Port %P is already associated with %s rule"

// Debug flags.
inline constexpr uint32_t VLAN_DEBUG_PKT = 1;
inline constexpr uint32_t VLAN_DEBUG_MISC = 8;

// The key by which other modules name a VLAN: by name (ignoring case) or by VID.
struct vlanKeyT {
    char name[VLAN_NAME_SIZE];
    uint32_t vid;
};

// The association rules handed to the switch layers: the rule type and the
// type's data record. A port rule is {port map, rule index}; the rule
// indexes of all rules of all VLANs come from one counter.
struct vlanAssocPortT {
    switchPortMapT *portMap;
    uint32_t ruleIndex;
};
// The value bytes: two for Ethernet II and raw NetWare, the SAP byte, or
// the organisation code and the 16-bit protocol id of SNAP.
inline constexpr uint32_t VLAN_PROTOCOL_VALUE_SIZE = 5;
struct vlanAssocProtocolT {
    char name[VLAN_NAME_MAX];
    uint32_t encapsulation;
    uint8_t value[VLAN_PROTOCOL_VALUE_SIZE];
    switchPortMapT *portMap;
    uint32_t ruleIndex;
};
struct vlanAssocSubnetT {
    uint32_t subnet;
    uint32_t mask;
    switchPortMapT *portMap;
    uint32_t ruleIndex;
};
struct vlanAssocT {
    uint32_t type;
    void *data;
};

// A subnet rule of a VLAN (the rule commands make them); the receive
// demultiplexer reads them for ARP.
struct vlanSubnetRuleT {
    vlanAssocSubnetT rule;
    vlanSubnetRuleT *next;
};
// A protocol rule of a VLAN (the rule commands make them).
struct vlanProtocolRuleT {
    vlanAssocProtocolT rule;
    vlanProtocolRuleT *next;
};

// One protocol value a discriminator knows, and the slot that took it.
struct vlanDiscrimEntryT {
    uint32_t slot;
    uint32_t hits;
    uint32_t kind;   // VLAN_ENCAP_ETHII, _LLC or _SNAP
    uint32_t value;  // type, SAP, or (SNAP) the OUI in the low 24 bits
    uint16_t protocolId;
    uint8_t used;
};
struct vlanDiscrimT {
    uint32_t allFlag;
    uint32_t allSlot;
    vlanDiscrimEntryT entries[VLAN_SLOT_COUNT];
    vlanDiscrimEntryT *lastMatch;
};

// A reference-counted receive address, kept in address order.
inline constexpr uint16_t VLAN_ADDR_UNICAST = 1;
inline constexpr uint16_t VLAN_ADDR_MULTICAST = 2;
inline constexpr uint16_t VLAN_ADDR_BROADCAST = 3;
struct vlanRxAddrT {
    uint32_t refCount;
    uint8_t mac[6];
    uint16_t kind;
    uint32_t classWord;
    vlanRxAddrT *next;
};

struct vlanAttachmentT;

struct vlanRecordT {
    char name[VLAN_NAME_SIZE];
    uint32_t vid;
    char stpName[VLAN_STP_NAME_SIZE];
    uint32_t stpIndex;
    uint32_t type;
    uint8_t assocPresent[VLAN_TYPE_COUNT];
    switchPortMapT *portAssocMap;
    uint32_t portAssocRuleId;
    void *limitedProtocolRules;  // never made
    void *macRules;              // never made
    // The rules in list order (nullptr: none); a kind's list exists once
    // assocPresent marks it.
    vlanProtocolRuleT *protocolRules;
    vlanSubnetRuleT *subnetRules;
    vlanAttachmentT *protocolSlots[VLAN_SLOT_COUNT];
    vlanDiscrimT ethIIDiscrim;
    vlanDiscrimT llcDiscrim;
    vlanDiscrimT snapDiscrim;
    uint32_t rawAllFlag;
    uint8_t rawSlot;
    vlanRxAddrT *rxAddrList;
    uint32_t mcastFilter[8];
    uint8_t macAddress[6];
    switchPortMapT untaggedPorts;
    switchPortMapT taggedPorts;
    switchPortMapT dynUntaggedPorts;
    switchPortMapT dynTaggedPorts;
    uint32_t acceptAllMcast;  // VLAN_MCAST_USER_* bits
    uint32_t isStatic;
    uint32_t debugFlags;
    uint32_t debugOutput;
    uint32_t debugTimeout;
    utlTimerT debugTimer;
    ifRecordT *ifEntry;
    uint32_t createTime;
    uint32_t lastChangeTime;
    uint32_t isPrivate;
    switchPortMapT uplinkPorts;
    switchPortMapT privatePorts;
    uint8_t isNested;
    switchPortMapT corePorts;
    switchPortMapT customerPorts;
    uint32_t ifHighSpeed;      // the interface's speed in Mbit/s
    vlanRecordT *listNext;     // the ordered VLAN list
    uint8_t listed;            // 1 while in the ordered list
    // IGMP snooping's record (null when none), its enabled flag and the
    // fast-leave flag (SET IGMPSNOOPING FASTLEAVE).
    igmpSnoopVlanT *igmpSnoop;
    uint32_t igmpSnoopEnabled;
    uint32_t igmpFastLeave;
};

// ---------------------------------------------------------------- records

extern vlanRecordT *vlanTable_g[VLAN_VID_LIMIT];
extern uint32_t vlanRuleIdCounter_g;
extern uint32_t vlanHwClassifyReady_g;
extern uint32_t vlanDeleteCount_g;

void vlanInit();
vlanRecordT *vlanCreate(const vlanKeyT *key, uint32_t isStatic, uint32_t type, int32_t *status);
void vlanDestroy(vlanRecordT *vlan);
uint32_t vlanFindByVid(uint32_t vid, vlanRecordT **record);
uint32_t vlanListOrderByVid(const vlanRecordT *a, const vlanRecordT *b);
uint32_t vlanListMatchKey(const vlanRecordT *vlan, const vlanKeyT *key);
// The ordered VLAN list: the first VLAN, add in VID order, remove; a
// matching key finds by name or VID.
vlanRecordT *vlanListFirst();
void vlanListAdd(vlanRecordT *vlan);
vlanRecordT *vlanListFindRemove(const vlanKeyT *key);
vlanRecordT *vlanListFind(const vlanKeyT *key);
uint32_t vlanListCount();
vlanKeyT vlanKeyOf(const vlanRecordT *vlan);

// ---------------------------------------------------------------- queries

vlanRecordT *vlanGetVlanPt(uint32_t vid);
vlanRecordT *vlanGetValidVlanPt(uint32_t vid);
vlanRecordT *vlanGetVlanPtByKey(const vlanKeyT *key);
uint32_t vlanIsValidVid(uint32_t vid);
uint32_t vlanExists(const vlanKeyT *key);
uint32_t vlanIsStatic(const vlanKeyT *key);
uint32_t vlanGetIfIndex(uint32_t vid, uint32_t *ifIndex);
uint32_t vlanGetStpIndex(uint32_t vid);
uint32_t vlanGetUntaggedPortMap(uint32_t vid, switchPortMapT *map);
uint32_t vlanIsPortUntagged(uint32_t vid, absPortNumT port);
uint32_t vlanIsPortTagged(uint32_t vid, absPortNumT port);
uint32_t vlanGetUntaggedPorts(const vlanKeyT *key, switchPortMapT *map);
uint32_t vlanGetTaggedPorts(const vlanKeyT *key, switchPortMapT *map);
uint32_t vlanGetAllPorts(const vlanKeyT *key, switchPortMapT *map);
uint32_t vlanHasPortInMap(const vlanKeyT *key, const switchPortMapT *ports);
uint32_t vlanHasModuleAttached(const vlanKeyT *key, uint32_t moduleId);
uint32_t vlanHasAssocRules(const vlanKeyT *key, uint32_t kind);
uint32_t vlanIsAnyPortUp(const vlanKeyT *key);
uint32_t vlanGetVidByName(const char *name);
uint32_t vlanGetVidByNameOrId(const char *text);
uint32_t vlanGetVidByIfIndex(uint32_t ifIndex, uint32_t *vid);
uint32_t vlanGetVidsOfPort(absPortNumT port, uint32_t *vids);
uint32_t vlanGetTaggedVidsOfPort(absPortNumT port, uint32_t *vids);
uint32_t vlanCountVlansOfPort(absPortNumT port);
uint32_t vlanGetPortUntaggedVid(absPortNumT port, uint32_t *vid);
uint32_t vlanGetAllVids(uint32_t *vids);
uint32_t vlanPortIsDefaultOnly(absPortNumT port);
// Writes the VLAN's label in exactly `width` characters (and a terminator).
void vlanNameFormat(uint32_t vid, uint32_t width, char *out);
void vlanMacIncrement(const uint8_t *mac, uint8_t *out);
void vlanMacIncrementInPlace(uint8_t *mac);
uint32_t vlanTableIsFull();
void vlanSetStp(const char *stpName, const vlanKeyT *key, uint32_t stpIndex);
void vlanAssocListCreate(const vlanKeyT *key, uint32_t kind);

// ---------------------------------------------------------------- membership

uint32_t vlanAddPorts(vlanRecordT *vlan, const switchPortMapT *ports, uint32_t tagged, uint32_t uplink,
                      uint32_t out, uint32_t notifyGarp, uint32_t skipAssignCheck);
uint32_t vlanDeletePorts(vlanRecordT *vlan, const switchPortMapT *ports, uint32_t out, uint32_t notifyGarp,
                         uint32_t skipAssignCheck);
uint32_t vlanPortAssocAdd(vlanRecordT *vlan, const switchPortMapT *ports, uint32_t out);
uint32_t vlanUntaggedPortsRemove(vlanRecordT *vlan, const switchPortMapT *ports, uint32_t out,
                                 uint32_t notifyGarp, uint32_t alsoMembership);
int32_t vlanPortAcceptableFramesUpdate(absPortNumT port);
void vlanProtocolsLinkNotify(vlanRecordT *vlan, uint32_t state);
uint32_t vlanPortInOtherStp(const char *stpName, const switchPortMapT *ports, uint32_t countDefault,
                            absPortNumT *port);
uint32_t vlanPortIsNestedMember(absPortNumT port);
uint32_t vlanPortIsPrivateMember(absPortNumT port);
int32_t vlanPrivateNestedLeaveDefault(vlanRecordT *vlan, const switchPortMapT *ports, uint32_t skipAssignCheck,
                                      uint32_t out);
void vlanNestedPortsClear(vlanRecordT *vlan, const switchPortMapT *ports, uint32_t out);
// Ports into a nested VLAN's roles (type 0 customer, 1 core) and the hardware:
// 1 when the chips took the role, else 0.
uint32_t vlanNestedPortsAdd(vlanRecordT *vlan, const switchPortMapT *ports, uint32_t nestedType, uint32_t out);
// A port's nested handling reset in the hardware: 1 when the chips took it, else 0.
uint32_t vlanNestedPortReset(absPortNumT port, uint32_t out);
// Port assignment: removes from the map the ports it controls for the VID.

// ---------------------------------------------------------------- port assignment

// Port authentication's assignment of a port to a VLAN. Every switch port
// gets its record at start-up: assignment off, configured in VLAN 1, not
// assigned. The queries answer 0 for a port without a record.
void vlanAssignPortInit();
uint32_t vlanAssignPortIsEnabled(absPortNumT port);
uint32_t vlanAssignPortGetAssignedVlan(absPortNumT port);
// The VLAN the port is configured in.
uint32_t vlanAssignPortGetDefaultVlan(absPortNumT port);
// The VLAN the port is in now: the assigned one while enabled and assigned.
uint32_t vlanAssignPortGetVlan(absPortNumT port);
// The configured view of VLAN vid's map, in place: without the ports
// assigned anywhere, with those configured in vid and assigned elsewhere.
void vlanAssignPortConfiguredMap(uint32_t vid, switchPortMapT *map);
// Enable (after vlanAssignPortCheckEnable) and disable (reverting first).
void vlanAssignPortEnable(absPortNumT port);
void vlanAssignPortDisable(absPortNumT port);
// Moves an enabled port into VLAN vid, and back to its configured VLAN: 1
// done, 0 refused or failed.
uint32_t vlanAssignPortAssign(absPortNumT port, uint32_t vid);
uint32_t vlanAssignPortRevert(absPortNumT port);
// Membership of the ports in VLAN vid is being changed by configuration:
// their configured VLAN becomes vid, and the assigned ones are taken out of
// the map (message 404 names them).
void vlanAssignPortConfigure(uint32_t vid, switchPortMapT *ports, uint32_t out);
// 1 when assignment may be enabled on the port; else 0 after message 406.
uint32_t vlanAssignPortCheckEnable(absPortNumT port, uint32_t out);
// 1 when the VLAN exists and classifies by port only.
uint32_t vlanIsPortClassificationOnly(uint32_t vid);

// ---------------------------------------------------------------- attachment

// The attach request; result and slot (and a zero macAddress) are written back.
using vlanReceiveFnT = void (*)(switchPktT *packet, absPortNumT port);
using vlanLinkChangeFnT = void (*)(uint32_t userData, uint32_t status);
struct vlanProtocolAttachT {
    uint32_t moduleId;
    uint32_t userData;
    uint32_t vid;
    uint8_t encapsulation;
    uint32_t allTypes;
    const void *typeValue;
    uint8_t chainDelivery;
    uint8_t macAddress[6];
    uint32_t promiscuous;
    uint32_t ownSourceAddress;
    uint32_t buildHeader;
    vlanReceiveFnT receive;
    vlanLinkChangeFnT linkChange;
    uint32_t result;
    uint32_t slot;
};
inline constexpr uint32_t VLAN_ATTACH_NO_VLAN = 1;
inline constexpr uint32_t VLAN_ATTACH_BAD_ENCAP = 2;
inline constexpr uint32_t VLAN_ATTACH_RESERVED = 3;
inline constexpr uint32_t VLAN_ATTACH_TAKEN = 4;
inline constexpr uint32_t VLAN_ATTACH_FULL = 5;
inline constexpr uint32_t VLAN_ATTACH_DYNAMIC = 6;
inline constexpr uint32_t VLAN_ATTACH_DONE = 7;

// A secondary station address of an attachment.
struct vlanAttachMacT {
    vlanAttachMacT *next;
    uint8_t mac[6];
    uint8_t active;
    uint8_t own;
};

struct vlanAttachmentT {
    uint32_t moduleId;
    uint32_t userData;
    uint32_t slot;
    uint8_t encapsulation;
    uint32_t allTypes;
    vlanDiscrimEntryT *discrimEntry;
    const char *displayName;
    uint8_t chainDelivery;
    uint8_t macAddress[6];
    vlanAttachMacT *secondaryAddrs;  // the own address's entry last; nullptr while none
    uint32_t promiscuous;
    uint32_t ownSourceAddress;
    uint32_t buildHeader;
    vlanReceiveFnT receive;
    vlanLinkChangeFnT linkChange;
    void (*membershipChange)(uint32_t userData, uint32_t a, uint32_t joined);
};

void vlanProtocolAttach(vlanProtocolAttachT *request);
void vlanProtocolDetach(uint32_t slot, uint32_t vid);
void vlanMulticastAddressAdd(const uint8_t *mac, uint32_t vid);
void vlanMulticastAddressDelete(const uint8_t *mac, uint32_t vid);
// Every IPv4 and IPv6 multicast frame of the VLAN goes up while any user
// (a VLAN_MCAST_USER_* bit) has asked for it.
inline constexpr uint32_t VLAN_MCAST_USER_IGMP = 0x1;
inline constexpr uint32_t VLAN_MCAST_USER_PIM = 0x2;
inline constexpr uint32_t VLAN_MCAST_USER_RSVP = 0x4;
void vlanMcastAllEnable(uint32_t vid, uint32_t user);
void vlanMcastAllDisable(uint32_t vid, uint32_t user);
uint32_t vlanAttachMacAdd(const uint8_t *mac, uint32_t vid, uint32_t slot);
uint32_t vlanAttachMacDelete(const uint8_t *mac, uint32_t vid, uint32_t slot);

// ---------------------------------------------------------------- discriminators, addresses, names

vlanDiscrimEntryT *vlanDiscrimAdd(uint32_t slot, uint32_t all, uint8_t encapsulation, const void *value,
                                  vlanRecordT *vlan);
void vlanDiscrimRemove(uint32_t slot, uint32_t all, uint8_t encapsulation, vlanRecordT *vlan);
uint32_t vlanDiscrimIsTaken(const vlanProtocolAttachT *request, const vlanRecordT *vlan);
void vlanRxAddrAdd(const uint8_t *mac, vlanRecordT *vlan);
void vlanRxAddrRemove(const uint8_t *mac, vlanRecordT *vlan);
const char *vlanProtocolDisplayName(uint32_t all, uint8_t encapsulation, const void *value);

// ---------------------------------------------------------------- receive and transmit

// Takes the chain of packets the switch idle entry kept in one pass.
void vlanRxPkt(uint32_t instIndex, switchPktT *chain);
uint32_t vlanRxDiscriminate(vlanRecordT *vlan, switchPktT *packet, uint32_t *slot, uint32_t *headerLength);
void vlanRxFloodInVlan(switchPktT *packet, absPortNumT port);
void vlanTxPkt(switchPktT *packet, absPortNumT port);
void vlanTxPktToPortMap(switchPktT *packet, uint32_t vid, uint32_t slot, const switchPortMapT *untagged,
                        const switchPortMapT *ports);
void vlanTxPktOnPorts(switchPktT *packet, uint32_t vid, absPortNumT ingress, const switchPortMapT *untagged,
                      const switchPortMapT *ports, const uint8_t *srcMac, const uint8_t *dstMac, uint16_t type);

// ---------------------------------------------------------------- interface state and services

int32_t vlanPortLinkStateChange(absPortNumT port, uint32_t state);
// When start-up completes: every VLAN that gained a member with link before
// it, while no interface-up event could be raised, comes up now.
void vlanStartupInterfacesUp();
uint32_t vlanPortMibIfSpeedCalc(uint32_t ifIndex);
// 0 set; 1 not a VLAN interface; 2 out of range (min and max written);
// 3 the chips refused the routes' new MTU (the MTU is unchanged).
uint32_t vlanMtuSet(ifRecordT *entry, uint32_t mtu, uint32_t *min, uint32_t *max);
uint32_t vlanDynamicCreate(const vlanKeyT *key, uint32_t isStatic, uint32_t print, uint32_t output);
uint32_t vlanDynamicDestroy(const vlanKeyT *key, uint32_t force, uint32_t print, uint32_t output);
uint32_t vlanTestVlanCreate(absPortNumT port);
uint32_t vlanTestVlanDelete(absPortNumT port);
void vlanDebugOutputClose(uint32_t output);
// The interface id of a VLAN: type 0x80 in bits 8-15 and the VID above.
inline constexpr uint32_t vlanInterfaceId(uint32_t vid)
{
    return vid << 16 | 0x8000;
}

// ---------------------------------------------------------------- debug

void vlanDebugPktDump(const vlanRecordT *vlan, const switchPktT *packet, uint32_t direction);
uint32_t vlanDebugShow(uint32_t handle);
void vlanDebugDisableAll();
void vlanDebugTimerExpired(uintptr_t argument);
void vlanMtuConfigWrite(uint32_t out);

// ---------------------------------------------------------------- services of other modules

uint32_t vlanExternalAddPort(const vlanKeyT *key, absPortNumT port, uint32_t tagged, uint32_t dynamic,
                             uint32_t verbose, uint32_t output);
uint32_t vlanExternalDeletePort(const vlanKeyT *key, absPortNumT port, uint32_t flag, uint32_t output);
void vlanAssocRulesClear(const vlanKeyT *key, uint32_t kind);
void vlanSetType(uint32_t type);
// The mirror port's moves: ports given as 0xFF are skipped.
void vlanDefaultVlanPortSwap(absPortNumT leaving, absPortNumT joining);
void vlanPortsTaggingChange(vlanRecordT *vlan, const switchPortMapT *ports, uint32_t toTagged, uint32_t out);
uint32_t vlanDefaultPortAssocGet(const switchPortMapT *ports, switchPortMapT *result);
uint32_t vlanPortsNestedRoleConsistent(const switchPortMapT *ports);
uint32_t vlanPortsHaveSameConfig(const switchPortMapT *ports);
void vlanShowPortVlans(absPortNumT port, uint32_t output);
