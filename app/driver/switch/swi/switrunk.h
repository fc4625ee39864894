// The trunk group record, the list of all trunk groups and the trunk
// operations: creating and destroying trunks, the checks ports pass before
// they join, adding and removing members in the records and the hardware,
// the active members, the master, the speed and the accessors.
#pragma once

#include <cstdint>

#include "swi.h"
#include "utllist.h"
#include "utltimer.h"

inline constexpr uint32_t SWITCH_TRUNK_NAME_SIZE = 16;
inline constexpr uint32_t SWITCH_TRUNK_PORTS_MAX = 16;
inline constexpr uint32_t SWITCH_TRUNK_TGID_NONE = 0xFFFF;
inline constexpr int32_t SWITCH_TRUNK_POLICY_NONE = -1;
inline constexpr int32_t SWITCH_TRUNK_NOT_FOUND = -199;
inline constexpr uint32_t SWITCH_TRUNK_SELECT_MACBOTH = 3;
inline constexpr uint32_t SWITCH_TRUNK_THRASH_LEARNDISABLE = 1;

struct ifRecordT;
struct switchTrunkSnapshotT;

struct switchTrunkT {
    char name[SWITCH_TRUNK_NAME_SIZE];
    uint32_t hwMemberCount;  // ports in the hardware trunk groups
    uint32_t numPorts;       // ports added and not yet deleted
    uint32_t speed;          // 0 none, SWITCH_SPEED_*
    uint32_t speedByCommand;
    uint32_t selection;  // 1 MACSRC .. 6 IPBOTH
    uint32_t groupId;    // the hardware trunk group
    uint16_t tgid16;     // the trunk key as a 16-bit value
    uint32_t tgid;       // the trunk key; SWITCH_TRUNK_TGID_NONE while there is none
    switchInstanceT *hwInstances[SWITCH_INST_MAX];
    switchPortMapT memberMap;
    absPortNumT activeMembers[SWITCH_TRUNK_PORTS_MAX];  // ascending, -1 in the free places
    uint32_t activeCount;
    int32_t qosPolicy;
    ifRecordT *ifEntry;
    switchTrunkSnapshotT *memberSnapshots[SWITCH_TRUNK_PORTS_MAX];
    uint32_t thrashing;
    uint8_t thrashAction;
    uint32_t thrashTimeout;
    utlTimerT thrashTimer;
    uint8_t *thrashPerVlan;
};

// The QoS module told that a port joined (event 0) or left (event 2) a
// trunk (negative failed), and storm protection's update (0 done,
// negative failed).
struct switchTrunkJoinCallsT {
    int32_t (*policyUpdate)(absPortNumT port, uint32_t event);
    int32_t (*queueProfileAdd)(absPortNumT port, const switchPortMapT *members);
};
extern switchTrunkJoinCallsT switchTrunkJoinCalls_g;

// Every trunk group, walked from the first; null until the switch starts.
extern utlListT switchTrunkList_g;
// Non-zero: the trunk debug lines go to the console.
extern uint32_t switchTrunkDebug_g;
// Creates the trunk list and the record stores (at switch initialisation).
void switchTrunkInitialise();

// A new record (not on the list) through *result, null when none can be had.
void switchTrunkCreate(const char *name, uint32_t speed, uint32_t selection, uint32_t thrashAction,
                       uint32_t thrashTimeout, switchTrunkT **result, uint32_t handle);
// Releases a record the caller took off the list.
void switchTrunkDestroy(switchTrunkT *trunk);
void switchTrunkListAdd(switchTrunkT *trunk);
void switchTrunkListRemove(const char *name);
switchTrunkT *switchTrunkFindByName(const char *name);
switchTrunkT *switchTrunkFindByTgid(uint32_t tgid);
switchTrunkT *switchTrunkFindByGroupId(uint32_t groupId);
// 1 for a trunk that link aggregation made (its name begins with "lacp").
uint32_t switchTrunkIsLacp(const char *name);

// 1 when the ports may join the trunk, else 0 after a message.
uint32_t switchTrunkCheckPorts(const switchPortMapT *map, uint32_t handle, const switchPortMapT *members,
                               uint32_t hwMemberCount, uint32_t speed, const char *name);
uint32_t switchTrunkPortsOnOneInstance(const switchPortMapT *map, const switchTrunkT *trunk);
// 1; 0 when a QoS or queue-profile update failed (the ports of this call
// are taken out again).
uint32_t switchTrunkAddPorts(const switchPortMapT *map, switchTrunkT *trunk);
void switchTrunkDeletePorts(const switchPortMapT *map, switchTrunkT *trunk);
// 1 when every member supports the speed and every hardware group took it.
uint32_t switchTrunkSetSpeed(switchTrunkT *trunk, uint32_t speed);
void switchTrunkPortSetActive(absPortNumT port, uint32_t active);
void switchTrunkUpdateStp(switchTrunkT *trunk);

switchTrunkT *switchPortGetTrunk(absPortNumT port);
uint32_t switchPortGetTrunkMasterPort(absPortNumT port, absPortNumT *master);
uint32_t switchPortGetTrunkFirstPort(absPortNumT port, absPortNumT *first);
int32_t switchPortGetTrunkTgid(absPortNumT port, uint32_t *tgid);
// kbit/s: the port's speed outside a trunk, the trunk's otherwise.
uint32_t switchPortGetTrunkBandwidth(absPortNumT port);
uint32_t switchTrunkGetPortMap(const char *name, switchPortMapT *map);
int32_t switchTrunkGetGroupId(uint32_t tgid, uint32_t *groupId);
int32_t switchTrunkGetActiveCount(uint32_t tgid, uint32_t *count);
int32_t switchTrunkGetName(uint32_t tgid, char *name);
int32_t switchTrunkSetQosPolicy(uint32_t tgid, int32_t policy);
int32_t switchTrunkGetQosPolicy(uint32_t tgid, int32_t *policy);
// The same accessors under the names the QoS module uses: 0, or -199 when
// there is no trunk with the id; policy -1 is none.
inline int32_t switchTrunkNameGet(uint32_t tgid, char *name)
{
    return switchTrunkGetName(tgid, name);
}
inline int32_t switchTrunkPolicySet(uint32_t tgid, int32_t policy)
{
    return switchTrunkSetQosPolicy(tgid, policy);
}
inline int32_t switchTrunkPolicyGet(uint32_t tgid, int32_t *policy)
{
    return switchTrunkGetQosPolicy(tgid, policy);
}
// 1 when every port of the member map (the trunk's own members when the
// map is null) carries the same QoS port group in its port record, else 0.
uint32_t switchTrunkMembersSameGroup(const switchPortMapT *members, const switchTrunkT *trunk);
// The learnt addresses of the port's trunk (the port enabled and a member).
void switchMacDeleteAllByTrunk(absPortNumT port, uint32_t flag);
// The first trunk whose interface has the index, or null.
switchTrunkT *switchTrunkFindByIfIndex(uint32_t ifIndex);
// 1 when a member is an uplink port of a private VLAN.
uint32_t switchTrunkHasUplinkPort(const switchTrunkT *trunk);
// 1 and the key of the master of the port's trunk, else 0.
uint32_t switchTrunkGetMasterHwKey(const switchPortT *port, uint32_t *key);
// Slot 61's operation 4 with the value on every hardware instance; 1 when all took it.
uint32_t switchTrunkGroupOp4(switchTrunkT *trunk, uint32_t value);
// Adds to result, for each trunk member in the map, its trunk's members
// that the map leaves out.
void switchTrunkGetPortsInTrunks(const switchPortMapT *map, switchPortMapT *result);
// Link aggregation's thrash action and timeout (seconds, 0 none) for every
// trunk it made.
void switchTrunkLacpSetThrashAction(uint32_t action);
void switchTrunkLacpSetThrashTimeout(uint32_t seconds);
// An instance taken out and put back at an index: the trunks on the record
// that stood there lose their keys, then their hardware places (a trunk on
// no other instance is destroyed); the new instance takes the places back
// and its member ports join again. 1, or 0 without the records (an error
// trace) or when a join is refused.
uint32_t switchTrunkSwapOutTrunkConfig(uint32_t index);
uint32_t switchDestroyTrunkConfig(uint32_t index);
uint32_t switchRestoreTrunkConfig(uint32_t index);

// ---------------------------------------------------------------- display, configuration and interface

void switchTrunkShow(const switchTrunkT *trunk, uint32_t handle);
void switchTrunkMakeConfigCmd(const switchTrunkT *trunk, uint32_t handle);
void switchTrunkIfEntryInit(switchTrunkT *trunk);
void switchTrunkIfOperStatusUpdate(switchTrunkT *trunk);
// Takes the port out of the trunk's active members (the later ones move up
// a place); nothing when it is not one of them.
void switchTrunkActiveMemberRemove(switchTrunkT *trunk, absPortNumT port);
// A member's counters when it joins (in the trunk's first free place; none
// when there is no place or no record).
void switchTrunkMemberSnapshotTake(switchTrunkT *trunk, const ifRecordT *member);
// Adds a leaving member's growth to the trunk and gives its snapshot back.
void switchTrunkMemberSnapshotRelease(switchTrunkT *trunk, const ifRecordT *member);
// Every trunk's members' growth since the last pass added to the trunk;
// the counters pass of the idle entry runs it, often enough that no
// 32-bit counter wraps twice in between.
void switchTrunkCountersSample();
// For a member whose counters are about to start from 0: its growth is
// added and its snapshot starts from 0.
void switchTrunkMemberStatsRebase(absPortNumT port);
// One interfaces-MIB column of the trunk's interface brought up to date from
// its members: 20205 ifSpeed (the first member up times the active count),
// 20207 ifAdminStatus, 20208 ifOperStatus, 20215 ifInUnknownProtos (0), and
// the counter columns (the members' growth since their snapshots).
void switchTrunkCalculateInterfaceValue(const char *name, uint32_t column);
inline constexpr uint32_t SWITCH_TRUNK_IF_TYPE = 161;
