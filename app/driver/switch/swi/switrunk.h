// The trunk group record and the list of all trunk groups.
#pragma once

#include <cstdint>

#include "swi.h"
#include "utllist.h"
#include "utltimer.h"

inline constexpr uint32_t SWITCH_TRUNK_NAME_SIZE = 16;
inline constexpr uint32_t SWITCH_TRUNK_PORTS_MAX = 16;
inline constexpr uint32_t SWITCH_TRUNK_TGID_NONE = 0xFFFF;

struct ifRecordT;

struct switchTrunkT {
    char name[SWITCH_TRUNK_NAME_SIZE];
    uint32_t hwMemberCount;  // ports in the hardware trunk groups
    uint32_t numPorts;       // ports added and not yet deleted
    uint32_t speed;
    uint32_t speedByCommand;
    uint32_t selection;
    uint32_t groupId;  // the hardware trunk group
    uint16_t tgid16;   // the trunk key as a 16-bit value
    uint32_t tgid;     // the trunk key; SWITCH_TRUNK_TGID_NONE while there is none
    switchInstanceT *hwInstances[SWITCH_INST_MAX];
    switchPortMapT memberMap;
    absPortNumT activeMembers[SWITCH_TRUNK_PORTS_MAX];
    uint32_t activeCount;
    int32_t qosPolicy;
    ifRecordT *ifEntry;
    void *memberSnapshots[SWITCH_TRUNK_PORTS_MAX];
    uint32_t thrashing;
    uint8_t thrashAction;
    uint32_t thrashTimeout;
    utlTimerT thrashTimer;
    uint8_t *thrashPerVlan;
};

// Every trunk group, walked from the first; null until the first trunk.
extern utlListT switchTrunkList_g;
