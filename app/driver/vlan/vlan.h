// The least of the VLAN module: the look-ups of the command line and the
// receive demultiplexer; no VLAN exists yet, so each answers "none".
#pragma once

#include <cstdint>

inline constexpr uint32_t VLAN_VID_LIMIT = 4095;
inline constexpr uint32_t VLAN_NAME_MAX = 32;

// The VID of the VLAN named `name`, 0 when there is none.
uint32_t vlanGetVidByName(const char *name);
// 1 and the MIB ifIndex of the VLAN's interface, or 0 when it has none.
uint32_t vlanGetIfIndex(uint32_t vid, uint32_t *ifIndex);

// A VLAN's record: its IP attachment (first word read by the interface reader).
struct vlanEntryT {
    void *ipAttachment;
};
extern vlanEntryT *vlanTable_g[VLAN_VID_LIMIT];

// The VLAN key the VLAN layer hands the switch layers: the name, then the VID.
inline constexpr uint32_t VLAN_KEY_NAME_SIZE = 36;
struct vlanKeyT {
    char name[VLAN_KEY_NAME_SIZE];
    uint32_t vid;
};

// A VLAN's classification type, and the type of an association rule.
inline constexpr uint32_t VLAN_TYPE_PORT = 0;
inline constexpr uint32_t VLAN_TYPE_LIMITED_PROTOCOL = 1;
inline constexpr uint32_t VLAN_TYPE_MAC = 2;
inline constexpr uint32_t VLAN_TYPE_PROTOCOL = 3;
inline constexpr uint32_t VLAN_TYPE_SUBNET = 4;
inline constexpr uint32_t VLAN_TYPE_MULTIPLE = 5;

// The encapsulation kinds of a protocol rule.
inline constexpr uint32_t VLAN_ENCAP_ETHII = 0;
inline constexpr uint32_t VLAN_ENCAP_SAP = 1;
inline constexpr uint32_t VLAN_ENCAP_SNAP = 2;
inline constexpr uint32_t VLAN_ENCAP_NETWARERAW = 3;

struct switchPortMapT;
// The data records of the rule types the hardware classifies by.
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
// An association rule: its type and the type's data record.
struct vlanAssocT {
    uint32_t type;
    void *data;
};

// The VLAN module's numbered messages the switch layers print.
inline constexpr uint32_t VLAN_MODULE_ID = 89;
inline constexpr uint32_t VLAN_MSG_PORT_ASSOCIATED = 318;  // "Port %P is already associated with %s rule"

struct switchPktT;
// The receive demultiplexer: takes a chain of received switch packets
// (linked through next); no VLAN takes frames yet, so the chain is freed.
void vlanRxPkt(uint32_t instIndex, switchPktT *chain);
